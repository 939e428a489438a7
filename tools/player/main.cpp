// bx-player: boots the first scene and runs frames, headless.
//   bx-player [--manual] [--frames N] [--dt S] [--seconds S]
//             [--writable DIR] [--readonly DIR] [--version V] [--release]
//             [--press-alerts] [--lang CODE] [--platform local|android|ios] [--java-classpath DIR]
//             [--quit-after-entry] [--kill-at-update-step N] [--screen WxH] [--input FILE]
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
// --screen sets the screen's size in pixels (1334x750 by default); once the
// application has started, the player logs the screen's aspect class and
// the letterbox bars placed for it ("player: screen ...").
// --input feeds the player's input from a script, one event a line,
// "<frame> <event> <arguments>", the event taking effect in that frame:
//   press X Y | release X Y | press-right X Y | release-right X Y | move X Y
//   scroll DY | touch-begin ID X Y | touch-move ID X Y | touch-end ID |
//   touch-cancel ID
// Blank lines and lines starting with "#" are skipped; each event fed is
// logged ("player: input ...").
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
#include "engine/FileSystem.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "ui/ScreenAdapt.h"

namespace {
void Usage() {
    std::cerr << "usage: bx-player [--manual] [--frames N] [--dt S] [--seconds S] [--writable DIR] [--readonly DIR]"
                 " [--version V] [--release] [--press-alerts] [--lang CODE] [--platform local|android|ios]"
                 " [--java-classpath DIR] [--quit-after-entry] [--kill-at-update-step N] [--screen WxH] [--input FILE]\n";
}

bool ParseScreen(const std::string& text, int& width, int& height) {
    std::istringstream in(text);
    char x = 0;
    std::string rest;
    if (!(in >> width >> x >> height) || x != 'x' || (in >> rest) || width <= 0 || height <= 0) return false;
    return true;
}

// One event of the input script.
struct InputEvent {
    int64_t frame = 0;
    std::string line;
    std::function<void()> feed;
};

// Reads the input script; false with `error` set on a line it cannot read.
bool ReadInputScript(const std::string& text, std::vector<InputEvent>& events, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        InputEvent e;
        std::string kind;
        float x = 0, y = 0;
        int id = 0;
        auto fail = [&] {
            error = "input line " + std::to_string(number) + ": " + line;
            return false;
        };
        if (!(in >> e.frame >> kind) || e.frame < 1) return fail();
        if (kind == "press" || kind == "release" || kind == "press-right" || kind == "release-right" || kind == "move") {
            if (!(in >> x >> y)) return fail();
            engine::Vector2 at{x, y};
            int button = kind.ends_with("-right") ? 1 : 0;
            if (kind == "move") e.feed = [at] { engine::InputFeed::MoveMouse(at); };
            else if (kind.starts_with("press")) e.feed = [at, button] { engine::InputFeed::PressMouseAt(at, button); };
            else e.feed = [at, button] { engine::InputFeed::ReleaseMouseAt(at, button); };
        } else if (kind == "scroll") {
            if (!(in >> y)) return fail();
            e.feed = [y] { engine::InputFeed::Scroll({0, y}); };
        } else if (kind == "touch-begin" || kind == "touch-move") {
            if (!(in >> id >> x >> y)) return fail();
            engine::Vector2 at{x, y};
            if (kind == "touch-begin") e.feed = [id, at] { engine::InputFeed::BeginTouch(id, at); };
            else e.feed = [id, at] { engine::InputFeed::MoveTouch(id, at); };
        } else if (kind == "touch-end" || kind == "touch-cancel") {
            if (!(in >> id)) return fail();
            if (kind == "touch-end") e.feed = [id] { engine::InputFeed::EndTouch(id); };
            else e.feed = [id] { engine::InputFeed::CancelTouch(id); };
        } else {
            return fail();
        }
        std::string rest;
        if (in >> rest) return fail();
        e.line = line;
        events.push_back(std::move(e));
    }
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return true;
}

const char* ClassName(bx::AdaptResolution r) {
    switch (r) {
    case bx::AdaptResolution::Horizontal: return "Horizontal";
    case bx::AdaptResolution::Expected: return "Expected";
    case bx::AdaptResolution::Vertical: return "Vertical";
    default: return "Default";
    }
}

// The screen's class and the bars placed for it, once the application has started.
void LogScreen() {
    std::ostringstream out;
    out << "player: screen " << engine::Screen::width() << "x" << engine::Screen::height() << " class "
        << ClassName(bx::ScreenAdapt::Resolution()) << " design aspect " << bx::ScreenAdapt::DesignAspect();
    auto* adapter = engine::GameObject::Find("ScreenAdapter");
    for (const char* bar : {"Top", "Bottom", "left", "right"}) {
        auto* t = adapter ? adapter->transform().Find(bar) : nullptr;
        if (!t || !t->gameObject()->activeSelf()) continue;
        auto* rect = t->gameObject()->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // The part of the bar on the screen, in pixels.
        float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        out << ", bar " << bar << " at (" << rect->anchoredPosition().x << ", " << rect->anchoredPosition().y
            << ") covering x " << std::clamp(corners[0].x, 0.0f, w) << " to " << std::clamp(corners[2].x, 0.0f, w)
            << ", y " << std::clamp(corners[0].y, 0.0f, h) << " to " << std::clamp(corners[2].y, 0.0f, h);
    }
    if (!adapter) out << ", no bars";
    engine::Debug::Log(out.str());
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
    std::string inputScript;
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
        else if (arg == "--screen") {
            if (!ParseScreen(value(), options.screenWidth, options.screenHeight)) {
                Usage();
                return 2;
            }
        } else if (arg == "--input") inputScript = value();
        else {
            Usage();
            return 2;
        }
    }
    engine::Debug::AddSink(std::make_shared<engine::TerminalLogSink>());
    std::vector<InputEvent> input;
    if (!inputScript.empty()) {
        std::string error;
        try {
            if (!ReadInputScript(engine::FileSystem::ReadFile(inputScript), input, error)) {
                std::cerr << "bx-player: " << error << "\n";
                return 2;
            }
        } catch (const std::exception& e) {
            std::cerr << "bx-player: " << e.what() << "\n";
            return 2;
        }
    }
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
        size_t nextInput = 0;
        // Events of a frame are fed during the frame before, so they are
        // latched at its start.
        auto feedInput = [&](int64_t upToFrame) {
            for (; nextInput < input.size() && input[nextInput].frame <= upToFrame; ++nextInput) {
                engine::Debug::Log("player: input " + input[nextInput].line);
                input[nextInput].feed();
            }
        };
        feedInput(1);
        bool screenLogged = false;
        eng.AddFrameSystem([&] {
            feedInput(engine::Time::frameCount() + 1);
            if (!screenLogged && engine::Time::frameCount() >= 2) {
                screenLogged = true;
                LogScreen();
            }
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
