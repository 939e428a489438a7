#pragma once
// The one engine of bench_res (a process runs one engine at a time), made by
// whichever fixture comes first. Its folders lie in a temporary folder of
// this process, removed when the program ends.
#include <filesystem>
#include <memory>

#include "engine/Engine.h"

namespace resbench {

struct ResEngine {
    ResEngine();
    ~ResEngine();
    std::filesystem::path root;  // writable folder root/"w", read-only folder root/"r"
    std::unique_ptr<engine::Engine> eng;
};

ResEngine& Engine();

}  // namespace resbench
