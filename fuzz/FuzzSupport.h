#pragma once
// What the file-based targets share: one engine over fuzzing folders of
// this process, and a file written with the input.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"

namespace bxfuzz {

inline std::string Folder(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() / ("bx-fuzz-" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(path);
    return path.string();
}

inline engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.writableFolder = Folder("w");
    o.readOnlyFolder = Folder("r");
    return o;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace bxfuzz
