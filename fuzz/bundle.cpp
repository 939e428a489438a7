// Damaged bundle files: open, list and load every entry as every type.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace {
engine::Engine& Running() {
    static engine::Engine* eng = [] {
        engine::EngineOptions o;
        o.writableFolder = std::filesystem::temp_directory_path() / "bx-fuzz-bundle-w";
        o.readOnlyFolder = std::filesystem::temp_directory_path() / "bx-fuzz-bundle-r";
        return new engine::Engine(o);
    }();
    return *eng;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Running();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Bundle files begin with a file-name header: start at the magic when it
    // appears early, so real bundle files make good seeds.
    uint64_t offset = bytes.substr(0, 300).find("BXAB");
    if (offset == std::string::npos) offset = 0;
    auto bundle = engine::AssetBundle::LoadFromMemory(bytes, offset, "fuzz");
    if (!bundle) return 0;
    const char* types[] = {"Object", "GameObject", "TextAsset", "Texture2D", "Sprite", "AudioClip", "Material",
                           "Shader", "Mesh", "ScriptableObject", "Font"};
    for (auto& e : bundle->entries())
        for (auto* t : types)
            if (auto* type = engine::AssetType::Find(t)) {
                auto asset = bundle->LoadAsset(e.name, *type);
                if (auto tpl = std::dynamic_pointer_cast<engine::ObjectTemplate>(asset)) {
                    if (auto* made = tpl->Instantiate()) engine::Object::DestroyImmediate(made);
                }
            }
    bundle->GetAllAssetNames();
    bundle->Unload(true);
    return 0;
}
