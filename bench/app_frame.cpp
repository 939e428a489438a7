// Frames of the application object, each figure beside its peer:
//   BM_ApplicationFrame   the application object's frame step (seven
//                         services, 100 Updater callbacks)  vs  BM_PlainLoop100,
//                         a plain loop over the same 100 callbacks
//   BM_SteadyFrame/<level> one whole engine frame of the first scene at the
//                         Release or Dev level (application object, seven services,
//                         one socket connected to a loopback game server,
//                         nothing sent or received); its figure is its
//                         allocations
// "allocs/frame" counts the heap allocations of the main thread per frame,
// "process_allocs/frame" those of every thread (the loopback server's too).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

#include "alloc_count.h"
#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "devserver/GameServer.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "support/QuietCheck.h"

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

// The first scene on an engine of its own, in a folder of this process
// that is removed at exit.
struct AppRun {
    AppRun() : dir(std::filesystem::temp_directory_path() / ("bx-bench-app-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
        ShipFrameworkBundles(dir / "r");
        engine::EngineOptions o;
        o.writableFolder = (dir / "w").string();
        o.readOnlyFolder = (dir / "r").string();
        eng = std::make_unique<engine::Engine>(o);
        bx::FirstSceneOptions options;
        options.gameplayEntry = false;  // the framework alone
        options.debugLevel = bx::DebugLevel::Release;
        bx::PrepareRun(options);
        bxtest::QuietVersionCheck(options);
        engine::SceneManager::LoadSceneImmediate(options.sceneName);
        for (int i = 0; i < 3; ++i) eng->Step(1.0f / 60);
        port = server.Start(0);
        server.SetRecording(false);
        Connect();
    }
    // A new connection of the default socket: its idle time starts at 0.
    void Connect() {
        bool connected = false;
        bx::BXSocketManager::Instance().DefaultSocket()->Connect("127.0.0.1", port, [&] { connected = true; },
                                                                 [](const std::string&) {});
        while (!connected) {
            eng->Step(1.0f / 60);
            std::this_thread::yield();
        }
    }
    ~AppRun() {
        eng.reset();
        server.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    bxdev::GameServer server;
    int port = 0;
    std::unique_ptr<engine::Engine> eng;
};
AppRun& Run() {
    static AppRun run;
    return run;
}

// Allocations of the main thread (the frame's), and of the whole process
// (the game server's threads included), per frame.
struct FrameAllocs {
    long own = allocs::Own(), total = allocs::Total();
    void Report(benchmark::State& state) const {
        state.counters["allocs/frame"] = double(allocs::Own() - own) / double(state.iterations());
        state.counters["process_allocs/frame"] = double(allocs::Total() - total) / double(state.iterations());
    }
};

void BM_ApplicationFrame(benchmark::State& state) {
    Run();
    auto& app = bx::BXApplication::Instance();
    std::vector<engine::Delegate<void()>> added;
    for (int i = 0; i < 100; ++i) added.emplace_back([] { ++g_sink; });
    for (auto& d : added) app.updater().Add(d);
    app.FrameStep();
    FrameAllocs counted;
    for (auto _ : state) app.FrameStep();
    counted.Report(state);
    for (auto& d : added) app.updater().Remove(d);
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

// 1500 frames of 1/60 s: 25 s without traffic, short of the idle time that
// sends a heartbeat (30 s), on a connection made just before; at the Release
// level (0) or the Dev level (1), which shows the frame counter.
void BM_SteadyFrame(benchmark::State& state) {
    auto& run = Run();
    bx::BXApplication::Instance().set_debugLevel(state.range(0) ? bx::DebugLevel::Dev : bx::DebugLevel::Release);
    run.Connect();
    for (int i = 0; i < 60; ++i) {  // the old connection's threads end meanwhile
        run.eng->Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!bx::BXSocketManager::Instance().DefaultSocket()->IsConnected()) state.SkipWithError("socket not connected");
    FrameAllocs counted;
    allocs::Trace(true);
    for (auto _ : state) run.eng->Step(1.0f / 60);
    allocs::Trace(false);
    counted.Report(state);
}
BENCHMARK(BM_SteadyFrame)->Arg(0)->Arg(1)->Iterations(1500);

}  // namespace

BENCHMARK_MAIN();
