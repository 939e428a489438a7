#pragma once
// Tests of other areas run the application without an update server: every
// application object the first scene makes gets, before its first frame, a
// version service whose start ends the check at once with nothing to do.
// The wake clean-up of the real service has run by then. The update tests
// run the real check against a loopback update server instead.
#include <memory>

#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "res/BXVersionService.h"

namespace bxtest {
namespace quiet {
// Registered under the real service's class name, so it takes its place.
class BXVersionService final : public bx::IBXService {
public:
    void OnApplicationAwake(bx::BXApplication&) override {}
    void OnApplicationStart(bx::BXApplication&) override {
        engine::Debug::Log("version check: nothing to update");
        if (auto callback = bx::BXVersionService::resultCallback) callback();
    }
    void OnApplicationPause(bool) override {}
    void OnApplicationQuit() override {}
    void Update() override {}
    void Terminate() override {}
};
}  // namespace quiet

// Re-registers the first scene of `options` with the quiet check.
inline void QuietVersionCheck(const bx::FirstSceneOptions& options) {
    engine::SceneManager::RegisterScene(options.sceneName, 0, [options] {
        bx::BuildFirstScene(options);
        auto* app = bx::BXApplication::TryInstance();
        if (app && app->FindService("BXVersionService"))
            app->RegisterService(std::make_shared<quiet::BXVersionService>(), 3);
    });
}

}  // namespace bxtest
