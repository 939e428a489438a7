// Damaged bundle files: open, list and load every entry as every type.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <zlib.h>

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
    // Odd inputs get a correct table checksum, so the fuzzer reaches the
    // table and payload checks behind it.
    if ((size & 1) && bytes.size() >= offset + 24) {
        auto u32 = [&](size_t at) {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
            return v;
        };
        uint64_t tocLength = u32(offset + 16);
        if (tocLength <= bytes.size() - offset - 24) {
            uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + offset + 24),
                                                       static_cast<uInt>(tocLength)));
            for (int i = 0; i < 4; ++i) bytes[offset + 20 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
        }
    }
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
