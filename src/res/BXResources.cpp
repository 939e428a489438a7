#include "res/BXResources.h"

#include <filesystem>
#include <map>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Strings.h"
#include "res/BXNewAssetLoader.h"
#include "res/BxResData.h"
#include "res/BxResUnit.h"
#include "res/FileStrategy.h"

namespace bx {

bool BXResources::UsingEncrypt = true;
bool BXResources::HOTUPDATE_FINISHED = false;
std::deque<std::shared_ptr<MultiBundleLoader>> BXResources::multiBundleLoaders;

namespace {
std::map<std::string, std::shared_ptr<engine::ObjectTemplate>>& Builtins() {
    static std::map<std::string, std::shared_ptr<engine::ObjectTemplate>> templates;
    return templates;
}

// True when a bundle could hold the template: cached, or its file is there.
bool TemplateBundleExists(const std::string& key) {
    if (BxResData::CachedTemplate.count(key)) return true;
    std::string bundle = "p/" + key;
    if (BxResData::CachedBundle.count(bundle)) return true;
    if (!engine::FileSystem::IsConfined(bundle)) return false;
    std::error_code ec;
    return std::filesystem::exists(BxResData::GetWritePath(bundle), ec) ||
           std::filesystem::exists(BxResData::GetReadPath(bundle), ec);
}
}  // namespace

IResourcesLoader& BXResources::Loader() { return BXNewAssetLoader::Instance(); }

std::shared_ptr<engine::ObjectTemplate> BXResources::LoadTemplate(const std::string& name) {
    std::string key = engine::strings::Lower(name);
    auto builtin = Builtins().find(key);
    if (builtin == Builtins().end() || TemplateBundleExists(key)) {
        auto found = Loader().LoadTemplateObject(name);
        if (auto* o = found.Get()) {
            if (auto* t = engine::ObjectTemplate::Of(o))
                return std::static_pointer_cast<engine::ObjectTemplate>(t->shared_from_this());
            return engine::ObjectTemplate::FromObject(o);
        }
    }
    if (builtin != Builtins().end()) return builtin->second;
    engine::Debug::LogError("BXResources.Load failed: " + name);
    return nullptr;
}

engine::GameObject* BXResources::LoadInstance(const std::string& name) {
    auto objectTemplate = LoadTemplate(name);
    return objectTemplate ? objectTemplate->Instantiate() : nullptr;
}

engine::Ref<engine::GameObject> BXResources::Instantiate(const std::string& assetName, engine::GameObject* parent) {
    return Loader().Instantiate(assetName, parent);
}

std::shared_ptr<MultiBundleLoader> BXResources::LoadSceneAssetBundleAsyn(const std::string& sceneName,
                                                                         std::function<void()> onSceneLoaded) {
    return Loader().LoadSceneAssetBundleAsyn(sceneName, std::move(onSceneLoaded));
}

void BXResources::Update() {
    BxResUnit::Update();
    while (!multiBundleLoaders.empty()) {
        auto loader = multiBundleLoaders.front();
        bool loading = true;
        try {
            loading = loader->MoveNext();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
            loading = false;
        }
        if (loading) break;
        try {
            if (loader->OnAllLoaded) loader->OnAllLoaded();
        } catch (const std::exception& e) {
            // A failing callback must not hold up the loaders behind it.
            engine::Debug::LogException(e);
        }
        if (!multiBundleLoaders.empty() && multiBundleLoaders.front() == loader) multiBundleLoaders.pop_front();
    }
}

int32_t BXResources::GetHeadOffset(const std::string& assetBundleName) {
    return static_cast<int32_t>(BxResData::GetHeadOffset(assetBundleName));
}

engine::Routine BXResources::LoadAssetBundleAnsyc(std::string assetBundleName,
                                                  std::function<void(std::shared_ptr<engine::AssetBundle>)> callback) {
    std::shared_ptr<engine::AssetBundle> bundle;
    if (engine::FileSystem::IsConfined(assetBundleName)) {
        auto request = engine::LoadAssetBundleFromFileAsync(
            FileStrategy::WritableAssetBundleDir() + "/" + assetBundleName, BxResData::GetHeadOffset(assetBundleName));
        // A named wait: a braced temporary inside co_yield is destroyed twice by some compilers.
        engine::Wait opened{engine::Wait::Kind::Nested, 0, request, nullptr};
        co_yield opened;
        bundle = request->assetBundle();
    } else {
        engine::Debug::LogError("bundle null");
        engine::Debug::LogError(assetBundleName + " (the name leaves the bundle folder)");
    }
    if (callback) callback(bundle);
}

void BXResources::RegisterBuiltinTemplate(std::shared_ptr<engine::ObjectTemplate> objectTemplate) {
    Builtins()[engine::strings::Lower(objectTemplate->name())] = std::move(objectTemplate);
}

void BXResources::ClearBuiltinTemplates() { Builtins().clear(); }

}  // namespace bx
