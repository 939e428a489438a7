#pragma once
// The C# fixtures compiled at build time, found next to the test binary.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "script/Runtime.h"

namespace scripttest {

inline std::filesystem::path CSharpDir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "csharp";
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Starts the runtime once and makes the binding assembly findable.
inline void StartRuntime() {
    script::Runtime::Start();
    script::Runtime::AddSearchPath(CSharpDir().string());
}

}  // namespace scripttest
