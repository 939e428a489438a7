#pragma once
// Wires a run (the composition above the services): the first scene, the built-in templates and the process-level
// state. bx-player and the test fixtures both start through here.
#include <string>

#include "app/DebugLevel.h"

namespace bx {

struct FirstSceneOptions {
    std::string sceneName = "Launch";
    // Editor-set values of the scene.
    std::string version = "9.9.9.9";
    DebugLevel debugLevel = DebugLevel::Dev;
    AppMode appMode = AppMode::None;
    // A scene may lack these; the application object then fails to start.
    bool withUiAdapterCamera = true;
    bool withLogConsole = true;
    // False for a run of the framework alone (tests): no gameplay assembly
    // is entered when the version check has finished.
    bool gameplayEntry = true;
};

// Forgets process-level state of an earlier run in this process, registers
// the built-in templates and the first scene (build index 0). The running
// engine's folders and settings are used.
void PrepareRun(const FirstSceneOptions& options);

// The first scene as the editor lays it out: "BXApplication" with the
// application object, its child "UiAdapterCamera" (a camera adapted to the
// screen's aspect class) and its child "EventSystem", and the log console.
void BuildFirstScene(const FirstSceneOptions& options);

}  // namespace bx
