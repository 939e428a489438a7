#pragma once
// A running application object: a fresh engine, the first scene loaded and
// one frame stepped (wake and start done).
#include <gtest/gtest.h>

#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "engine/Application.h"
#include "engine/Desktop.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "support/QuietCheck.h"
#include "support/TestEngine.h"

namespace bxtest {

class AppRunFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::UrlOpener::Clear();
        engine::SystemInfo::OverrideDeviceUniqueIdentifier("");
        sceneOptions.gameplayEntry = false;  // the framework alone: no gameplay assembly here
        bx::PrepareRun(sceneOptions);
    }
    // Loads the first scene and steps one frame.
    void StartApp() {
        QuietVersionCheck(sceneOptions);
        engine::SceneManager::LoadSceneImmediate(sceneOptions.sceneName);
        Frames(1);
    }
    bx::FirstSceneOptions sceneOptions;
};

}  // namespace bxtest
