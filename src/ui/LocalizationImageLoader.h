#pragma once
// The variant of an asset for the current language: "LocalizationSprite/"
// + code + "/" + name, falling back to English, then to the plain asset.
// While translation is off the Chinese variant stands first. Each missing
// variant logs an error and falls through; only a missing plain asset
// gives none.
#include <string>
#include <type_traits>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "res/BXResources.h"
#include "ui/Lang.h"

namespace bx {

class LocalizationImageLoader {
public:
    static constexpr const char* LocalizationPath = "LocalizationSprite/";

    static engine::Ref<engine::Sprite> LoadLocalizationSprite(const std::string& spriteName) {
        return LoadLocalization<engine::Sprite>(spriteName);
    }
    // A clone of the template variant, at the scene root or under `parent`
    // (keeping the template's local placement). No template at all throws
    // a null-reference exception.
    static engine::GameObject* LoadLocalizationInstance(const std::string& pfbName, engine::GameObject* parent = nullptr);
    // Under `parent`, keeping the template's world placement when
    // `worldPositionStays`.
    static engine::GameObject* LoadLocalizationInstance(const std::string& pfbName, engine::GameObject* parent,
                                                         bool worldPositionStays);
    // T: a sprite, or a scene object for an object template.
    template <class T>
    static engine::Ref<T> LoadLocalization(const std::string& assetName);
    // "LocalizationSprite/" + langCode + "/" + assetName.
    static std::string GetAssetPath(const std::string& assetName, const std::string& langCode) {
        return std::string(LocalizationPath) + langCode + "/" + assetName;
    }
};

namespace detail {
// An object template's prototype by name: from the bundles, else built in.
engine::Ref<engine::GameObject> LoadTemplateByName(const std::string& name);
template <class T>
engine::Ref<T> LoadByName(const std::string& name) {
    if constexpr (std::is_same_v<T, engine::GameObject>) return LoadTemplateByName(name);
    else return BXResources::Load<T>(name);
}
}  // namespace detail

template <class T>
engine::Ref<T> LocalizationImageLoader::LoadLocalization(const std::string& assetName) {
    std::string type;
    if constexpr (std::is_same_v<T, engine::GameObject>) type = "GameObject";
    else type = T::StaticType().name();
    auto variant = [&](const std::string& code) { return detail::LoadByName<T>(GetAssetPath(assetName, code)); };
    if (Lang::Enabled()) {
        std::string path = GetAssetPath(assetName, Lang::CurrentLangCode());
        if (auto found = detail::LoadByName<T>(path)) return found;
        engine::Debug::LogError("Load Localization " + type + " failed, fullPath = " + path);
        if (auto found = variant(LangCode::En)) return found;
        engine::Debug::LogError("Load En " + type + " failed, fullPath = " + GetAssetPath(assetName, LangCode::En));
    } else {
        if (auto found = variant(LangCode::Zh)) return found;
        engine::Debug::LogError("Load Zh " + type + " failed, fullPath = " + GetAssetPath(assetName, LangCode::Zh));
    }
    return detail::LoadByName<T>(assetName);
}

}  // namespace bx
