// bx-player: boots the first scene and runs frames, headless.
//   bx-player [--manual] [--frames N] [--dt S] [--seconds S]
//             [--writable DIR] [--readonly DIR] [--version V] [--release]
//             [--press-alerts] [--lang CODE] [--platform local|android|ios] [--java-classpath DIR]
//             [--quit-after-entry] [--kill-at-update-step N]
// Real clock at 60 frames per second by default; --manual steps the manual
// clock as fast as it can. Exits 0 once the application has quit.
// The text of a download panel is logged whenever it changes ("player:
// progress ..."), and so is the text of each loading alert ("player:
// loading ..."); --press-alerts stands for a player who presses the top
// alert's own button (OK, or No of a two-button alert) once it has been
// open for 30 frames, logging its text and the one-button alert's caption.
// --lang turns translation on in that language, as the debug tool's
// language switches of the local platform do. --platform picks the platform
// SDK (local by default); android runs the Java bridge class found on
// --java-classpath, and since the Java machine and the IL runtime are kept
// to processes of their own, such a run enters no gameplay assembly.
// --quit-after-entry quits 30 frames after the game was entered.
// --kill-at-update-step N (for the tests of interrupted updates) kills the
// process with SIGKILL at step N of a hot update's commit, logging the step
// first.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "boot/Boot.h"
#include "hotfix/CodeLoader.h"
#include "engine/AndroidJava.h"
#include "platform/PlatformSdk.h"
#include "engine/GameObject.h"
#include "res/BXResources.h"
#include "res/Downloader.h"
#include "res/StagedUpdate.h"
#include "ui/Alert.h"
#include "engine/Application.h"
#include "ui/AlertLoading.h"
#include "ui/AlertOkN.h"
#include "ui/BXLangLocalConfig.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"

namespace {
void Usage() {
    std::cerr << "usage: bx-player [--manual] [--frames N] [--dt S] [--seconds S] [--writable DIR] [--readonly DIR]"
                 " [--version V] [--release] [--press-alerts] [--lang CODE] [--platform local|android|ios]"
                 " [--java-classpath DIR] [--quit-after-entry] [--kill-at-update-step N]\n";
}
}  // namespace

int main(int argc, char** argv) {
    engine::EngineOptions options;
    options.manualClock = false;
    options.writableFolder = "writable";
    options.readOnlyFolder = "readonly";
    engine::RunLimits limits;
    bx::FirstSceneOptions scene;
    // The shipped scene runs the gameplay assembly of the bundles in its own domain.
    scene.appMode = bx::AppMode::InterpreterHotFix;
    bool pressAlerts = false;
    bx::PlatformType platform = bx::PlatformType::Local;  // a desktop build
    std::string javaClassPath;
    bool quitAfterEntry = false;
    int killAtStep = 0;
    std::string lang;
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
        else if (arg == "--press-alerts") pressAlerts = true;
        else if (arg == "--java-classpath") javaClassPath = value();
        else if (arg == "--platform") {
            std::string kind = value();
            if (kind == "local") platform = bx::PlatformType::Local;
            else if (kind == "android") platform = bx::PlatformType::Android;
            else if (kind == "ios") platform = bx::PlatformType::Ios;
            else {
                Usage();
                return 2;
            }
        }
        else if (arg == "--quit-after-entry") quitAfterEntry = true;
        else if (arg == "--kill-at-update-step") killAtStep = std::atoi(value().c_str());
        else if (arg == "--lang") lang = value();
        else {
            Usage();
            return 2;
        }
    }
    engine::Debug::AddSink(std::make_shared<engine::TerminalLogSink>());
    try {
        engine::Engine eng(options);
        if (platform == bx::PlatformType::Android) {
            scene.gameplayEntry = false;
            engine::AndroidJava::Options java;
            if (!javaClassPath.empty()) java.classPath = javaClassPath;
            else java = engine::AndroidJava::CurrentOptions();
            engine::AndroidJava::Configure(java);
        }
        bx::PrepareRun(scene);
        bx::PlatformSdk::SelectPlatformType(platform);
        if (!lang.empty()) {
            bx::BXLangLocalConfig::set_LangEnabled(true);
            bx::BXLangLocalConfig::set_LocalLangCode(lang);
        }
        engine::SceneManager::LoadSceneImmediate(scene.sceneName);
        if (killAtStep > 0)
            bx::StagedUpdate::SetStepHook([killAtStep](int step, const std::string& what) {
                if (step != killAtStep) return;
                engine::Debug::Log("player: killed at update step " + std::to_string(step) + ": " + what);
                std::raise(SIGKILL);
            });
        int enteredFrames = 0;
        std::string lastProgress;
        engine::Ref<bx::AlertLoading> seenLoading;
        engine::Ref<bx::AlertBase> seenAlert;
        int alertFrames = 0;
        eng.AddFrameSystem([&] {
            for (const char* name : {"pfb_Downloader", "pfb_Downloader(Clone)"}) {
                auto* panel = engine::GameObject::Find(name);
                auto* downloader = panel ? panel->GetComponent<bx::Downloader>() : nullptr;
                if (downloader && downloader->_text && downloader->_text->text != lastProgress) {
                    lastProgress = downloader->_text->text;
                    engine::Debug::Log("player: progress " + lastProgress);
                }
            }
            if (quitAfterEntry && bx::BXResources::HOTUPDATE_FINISHED && ++enteredFrames == 30) engine::Application::Quit();
            auto* root = bx::Alert::Root();
            engine::GameObject* topObject = nullptr;
            if (root && root->transform().childCount() > 0) {
                auto* object = root->transform().GetChild(root->transform().childCount() - 1)->gameObject();
                if (!object->IsDestroyed()) topObject = object;
            }
            auto* loading = topObject ? topObject->GetComponent<bx::AlertLoading>() : nullptr;
            if (loading && seenLoading.Get() != loading) {
                seenLoading = engine::Ref<bx::AlertLoading>(loading);
                engine::Debug::Log("player: loading " + (loading->_alertText ? loading->_alertText->text : std::string()));
            }
            if (!pressAlerts) return;
            bx::AlertBase* top = topObject ? topObject->GetComponent<bx::AlertBase>() : nullptr;
            if (!top) {  // none, or a loading alert (not a modal one)
                seenAlert = nullptr;
                return;
            }
            if (seenAlert.Get() != top) {
                seenAlert = engine::Ref<bx::AlertBase>(top);
                alertFrames = 0;
            }
            if (++alertFrames == 30) {
                std::string caption;
                if (auto* ok = dynamic_cast<bx::AlertOkN*>(top)) caption = " [" + ok->ButtonText() + "]";
                engine::Debug::Log("player: press the alert: " + (top->AlertText() ? top->AlertText()->text : std::string()) +
                                   caption);
                bx::Alert::DestoryTopAlert();
            }
        });
        eng.Run(limits);
        eng.Shutdown();
        // The gameplay domain goes while the engine and the runtime still live.
        bx::CodeLoader::Dispose();
        engine::Debug::Log("player: quit");
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        return 1;
    }
    return 0;
}
