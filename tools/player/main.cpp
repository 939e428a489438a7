// bx-player: boots the first scene and runs frames, headless.
//   bx-player [--manual] [--frames N] [--dt S] [--seconds S]
//             [--writable DIR] [--readonly DIR] [--version V] [--release]
// Real clock at 60 frames per second by default; --manual steps the manual
// clock as fast as it can. Exits 0 once the application has quit.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/Boot.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"

namespace {
void Usage() {
    std::cerr << "usage: bx-player [--manual] [--frames N] [--dt S] [--seconds S] [--writable DIR] [--readonly DIR]"
                 " [--version V] [--release]\n";
}
}  // namespace

int main(int argc, char** argv) {
    engine::EngineOptions options;
    options.manualClock = false;
    options.writableFolder = "writable";
    options.readOnlyFolder = "readonly";
    engine::RunLimits limits;
    bx::FirstSceneOptions scene;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--manual") options.manualClock = true;
        else if (arg == "--frames") limits.frames = std::atoll(value().c_str());
        else if (arg == "--dt") limits.manualDelta = std::strtof(value().c_str(), nullptr);
        else if (arg == "--seconds") limits.seconds = std::strtod(value().c_str(), nullptr);
        else if (arg == "--writable") options.writableFolder = value();
        else if (arg == "--readonly") options.readOnlyFolder = value();
        else if (arg == "--version") scene.version = value();
        else if (arg == "--release") scene.debugLevel = bx::DebugLevel::Release;
        else {
            Usage();
            return 2;
        }
    }
    engine::Debug::AddSink(std::make_shared<engine::TerminalLogSink>());
    try {
        engine::Engine eng(options);
        bx::PrepareRun(scene);
        engine::SceneManager::LoadSceneImmediate(scene.sceneName);
        eng.Run(limits);
        eng.Shutdown();
        engine::Debug::Log("player: quit");
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        return 1;
    }
    return 0;
}
