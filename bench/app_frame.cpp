// One frame of the application object (seven services, 100 Updater
// callbacks) beside a plain loop over the same 100 callbacks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"

namespace {

int g_sink = 0;

// The framework's own bundles (templates, language source) in a read-only folder.
void ShipFrameworkBundles(const std::filesystem::path& readOnly) {
    for (const char* folder : {"p", "o"}) {
        std::filesystem::create_directories(readOnly / "AssetBundle" / folder);
        std::filesystem::copy(std::filesystem::path(BX_FRAMEWORK_BUNDLES) / folder, readOnly / "AssetBundle" / folder,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
}

struct AppRun {
    AppRun() {
        auto dir = std::filesystem::temp_directory_path() / "bx-bench-app";
        std::filesystem::create_directories(dir);
        ShipFrameworkBundles(dir);
        engine::EngineOptions o;
        o.writableFolder = dir.string();
        o.readOnlyFolder = dir.string();
        eng = std::make_unique<engine::Engine>(o);
        bx::PrepareRun({});
        engine::SceneManager::LoadSceneImmediate("Launch");
        eng->Step(1.0f / 60);
        eng->Step(1.0f / 60);
        for (int i = 0; i < 100; ++i) bx::BXApplication::Instance().updater().Add([] { ++g_sink; });
    }
    std::unique_ptr<engine::Engine> eng;
};

void BM_ApplicationFrame(benchmark::State& state) {
    static AppRun run;
    auto& app = bx::BXApplication::Instance();
    for (auto _ : state) app.FrameStep();
    benchmark::DoNotOptimize(g_sink);
}
BENCHMARK(BM_ApplicationFrame);

void BM_PlainLoop100(benchmark::State& state) {
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < 100; ++i) callbacks.emplace_back([] { ++g_sink; });
    for (auto _ : state)
        for (auto& c : callbacks) c();
    benchmark::DoNotOptimize(g_sink);
}
BENCHMARK(BM_PlainLoop100);

}  // namespace

BENCHMARK_MAIN();
