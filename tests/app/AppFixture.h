#pragma once
// An application run per test: the first scene of the player on a fresh
// engine with the manual clock.
#include <functional>
#include <string>
#include <vector>

#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "engine/SceneManager.h"
#include "support/TestEngine.h"
#include "support/Alerts.h"
#include "support/QuietCheck.h"

namespace bxtest {

class AppFixture : public EngineFixture {
protected:
    // `beforeScene` runs after the run is prepared, before the scene loads.
    // The framework runs alone: no gameplay assembly is entered.
    void Boot(bx::FirstSceneOptions options = {}, const std::function<void()>& beforeScene = {}) {
        options.gameplayEntry = false;
        bx::PrepareRun(options);
        if (beforeScene) beforeScene();
        if (quietCheck) QuietVersionCheck(options);
        engine::SceneManager::LoadSceneImmediate(options.sceneName);
    }
    // Off: the real version check runs (the update tests).
    bool quietCheck = true;
    bx::BXApplication& App() { return bx::BXApplication::Instance(); }
    // Index of the first log line containing `text`, -1 when none.
    int Line(const std::string& text, int from = 0) { return log->IndexOf(text, from); }
};

// Records the calls of the services and callbacks of a test, in order.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace bxtest
