#pragma once
// The shipped data templates of the source assets, as built-in templates,
// and the media fixture bundles of the UI and world tests.
#include <filesystem>
#include <string>

#include "engine/FileSystem.h"
#include "engine/Template.h"
#include "res/BXResources.h"

namespace bxtest {

// Registers assets/templates/<name>.json (BX_SOURCE_ASSETS) as the built-in
// template `name`.
inline void UseShippedTemplate(const std::string& name) {
    std::string json = engine::FileSystem::ReadFile(std::string(BX_SOURCE_ASSETS) + "/templates/" + name + ".json");
    bx::BXResources::RegisterBuiltinTemplate(engine::ObjectTemplate::FromJson(name, json));
}

// Ships the media fixture (sounds, sprites and their language variants) in
// the read-only folder `readOnly`.
inline void ShipMedia(const std::string& readOnly) {
    std::filesystem::copy(std::string(BX_UI_FIXTURES) + "/media/AssetBundle", readOnly + "/AssetBundle",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace bxtest
