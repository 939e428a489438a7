/*
 * Clones the current language's variant of an object template into the scene; the header's
 * template search picks the prototype, which is fetched here by name. One form keeps the
 * template's local placement, the other its world placement.
 */
#include "ui/LocalizationImageLoader.h"

#include "engine/Template.h"

namespace bx {

engine::Ref<engine::GameObject> detail::LoadTemplateByName(const std::string& name) {
    return BXResources::Load<engine::GameObject>(name);
}

engine::GameObject* LocalizationImageLoader::LoadLocalizationInstance(const std::string& pfbName, engine::GameObject* parent) {
    auto found = LoadLocalization<engine::GameObject>(pfbName);
    return engine::Instantiate(found.Get(), parent);
}

engine::GameObject* LocalizationImageLoader::LoadLocalizationInstance(const std::string& pfbName, engine::GameObject* parent,
                                                                      bool worldPositionStays) {
    if (!worldPositionStays) return LoadLocalizationInstance(pfbName, parent);
    auto found = LoadLocalization<engine::GameObject>(pfbName);
    // Cloned at the scene root first, so that SetParent can keep the world placement; with a null
    // parent the clone stays there.
    auto* clone = engine::Instantiate(found.Get());
    if (parent) clone->transform().SetParent(&parent->transform(), true);
    return clone;
}

}  // namespace bx
