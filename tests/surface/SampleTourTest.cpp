// The sample gameplay's tour of the framework, end to end in one process:
// its log lines on a loopback game server and the development HTTP services,
// with the shipped bundles, database and key.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "devserver/GameServer.h"
#include "devserver/HttpServer.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "hotfix/BXGameService.h"
#include "hotfix/CodeLoader.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "net/BaseRpc.h"
#include "net/MessageHandler.h"
#include "platform/PlatformSdk.h"
#include "res/VersionManager.h"
#include "support/QuietCheck.h"
#include "support/ScriptTestSupport.h"
#include "support/TestEngine.h"
#include "util/DeploymentSettings.h"
#include "world/GLobalHexGrid.h"
#include "world/AudioManager.h"

namespace {

// Starts a game server and an HTTP server in the test process, points the deployment settings at
// them, loads the launch scene and follows the gameplay through its log lines. Until drives frames
// while the servers' answers arrive; everything logged before that is checked directly.
// Process-wide state is reset on both sides of the test, and the servers have to be up before the
// body hands their port and address to the settings.
class SampleTourTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scripttest::StartRuntime();
        for (const char* f : {"q47.db", "q47.db.key"})
            std::filesystem::copy_file(std::filesystem::path(BX_PLAYER_READONLY) / f, std::filesystem::path(readOnly) / f);
        // The port is known once the server has started, so it is kept for the test body to
        // publish as GameServerPort.
        gamePort = game.Start(0);
        http.Start();
        // These classes hold state for the whole process, so what an earlier test left has to go
        // before the scene loads.
        bx::CodeLoader::Dispose();
        bx::BXGameService::ResetProcessState();
        bx::BXApplication::ResetProcessState();
        bx::VersionManager::SetUpdateVersion(false);
    }
    void TearDown() override {
        bx::BaseRpc::Clear();
        bx::MessageHandler::Clear();
        // TryInstance gives null when there is no socket manager. An existing one is destroyed
        // while the game server still runs, ahead of Stop.
        if (auto* m = bx::BXSocketManager::TryInstance()) engine::Object::DestroyImmediate(m->gameObject());
        game.Stop();
        http.Stop();
        bx::CodeLoader::Dispose();
        bx::DeploymentSettings::Reset();
        EngineFixture::TearDown();
    }
    // Steps frames until the log holds the line, for at most ten seconds of real time. The log is
    // looked at first, so a line that is already there succeeds without a frame. Each turn adds
    // 0.01 s of game time, so one game second takes about a hundred turns, and the short sleep
    // leaves the server threads time to answer.
    bool Until(const std::string& line) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!log->Contains(line)) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1, 0.01f);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // Joins the log for failure messages, with each entry cut to 300 bytes so that a long one
    // cannot bury the others.
    std::string All() const {
        std::string out;
        for (auto& e : log->Entries()) out += e.message.substr(0, 300) + "\n";
        return out;
    }

    bxdev::GameServer game;
    devserver::HttpServer http;
    int gamePort = 0;
};

TEST_F(SampleTourTest, TheSampleToursTheFrameworkAndLogsEachStep) {
    bx::FirstSceneOptions o;
    o.appMode = bx::AppMode::InterpreterHotFix;
    bx::PrepareRun(o);
    bx::DeploymentSettings::Set("GameServerPort", std::to_string(gamePort));
    // All three service addresses lead to the one local HTTP server.
    for (const char* key : {"GsOnlineSerUrl", "OnlineTestSerUrl", "LocalSerUrl"}) bx::DeploymentSettings::Set(key, http.BaseUrl());
    bx::CodeLoader::SetDllProvider([] { return scripttest::ReadFile(scripttest::CSharpDir() / "GamePlay" / "GamePlay.dll"); });
    // The provider above reads the assembly from disk, so there is no loaded asset to release.
    bx::CodeLoader::SetAssetUnloader([](const std::string&) {});
    bxtest::QuietVersionCheck(o);
    engine::SceneManager::LoadSceneImmediate("Launch");
    Frames(4);

    // The checks from here to the button's ready line do not wait, so those lines must be in the
    // log by the time this wait ends.
    ASSERT_TRUE(Until("GamePlay (shipped) awake 2147483647")) << All();
    EXPECT_TRUE(log->Contains("GamePlay platform: " + bx::PlatformSdk::GetInstance().getPlatformName())) << All();
    EXPECT_TRUE(log->Contains("GamePlay data: 3 units")) << All();
    EXPECT_TRUE(log->Contains("GamePlay card: pfb_UnitCard(Clone) shows Spearman")) << All();
    EXPECT_TRUE(log->Contains("GamePlay database: Knight attack 20 speed 3.0")) << All();
    EXPECT_TRUE(log->Contains("GamePlay hint: Welcome, commander")) << All();
    // Four steps of cost 1, around the protected cell 1,1.
    EXPECT_TRUE(log->Contains("GamePlay road to 3,2: 0,0|1,0|2,0|3,1|3,2 (cost 4)")) << All();
    // The map camera of the bundles over cell 3,2: the ground under the centre is the cell's centre.
    engine::Vector3 cell = bx::GLobal::GetWorldPosByMapPos({3, 0, 2});
    // The expected text is built from the native grid's own position, to two decimals, so it
    // follows the grid's geometry and not fixed numbers.
    char ground[96];
    std::snprintf(ground, sizeof ground, "GamePlay map camera over 3,2: ground %.2f,%.2f", cell.x, cell.z);
    EXPECT_TRUE(log->Contains("GamePlay map zoom class 1")) << All();
    EXPECT_TRUE(log->Contains(ground)) << All();
    // The UI tour: the default screen is used whole; the player clicks the
    // menu button through its input.
    EXPECT_TRUE(log->Contains("GamePlay screen: Expected, design aspect 1.7787, game area 1334x750 at 0,0, centre 667.0,375.0"))
        << All();
    EXPECT_TRUE(log->Contains("GamePlay sound: amb/birds on AS_Ambient (ambient scale 0.5)")) << All();
    EXPECT_TRUE(log->Contains("GamePlay localized sprite: gp_flag")) << All();
    EXPECT_TRUE(log->Contains("GamePlay model: press callbacks set")) << All();
    ASSERT_TRUE(log->Contains("GamePlay button: ready at 120,80")) << All();
    engine::InputFeed::PressMouseAt({120, 80});
    // Press and release need a frame between them, or the input would not see them as two separate
    // changes.
    Frames(1, 0.01f);
    engine::InputFeed::ReleaseMouseAt({120, 80});
    EXPECT_TRUE(Until("GamePlay button: clicked")) << All();
    EXPECT_TRUE(log->Contains("GamePlay button: pressed at 120,80")) << All();
    auto* audio = bx::AudioManager::Instace().Get();
    ASSERT_NE(audio, nullptr);
    auto& ambient = *audio->m_audioSourceInfoDIc.at(bx::BXAudioType::AS_Ambient).m_source;
    ASSERT_TRUE(ambient.clip());
    EXPECT_EQ(ambient.clip()->name(), "birds");
    EXPECT_TRUE(ambient.isPlaying());
    // The ambient scale of 0.5 from the log line above multiplies 0.8, which gives 0.4.
    EXPECT_FLOAT_EQ(ambient.volume(), 0.8f * 0.5f);
    EXPECT_EQ(audio->m_audioSourceInfoDIc.at(bx::BXAudioType::AS_Operation).m_source->clip()->name(), "click");
    // Each wait has its own ten seconds and searches the whole log, so these lines may arrive in
    // another order.
    EXPECT_TRUE(Until("GamePlay server list: received")) << All();
    EXPECT_TRUE(Until("GamePlay hint back in its pool (1 free)")) << All();
    EXPECT_TRUE(Until("GamePlay alert: GamePlay (shipped): 3 replies")) << All();
    EXPECT_TRUE(Until("GamePlay clock: 1 s")) << All();
    // Checked last so that the whole tour is covered; warnings that do not mention GamePlay are
    // let through.
    EXPECT_FALSE(log->Contains(engine::LogType::Warning, "GamePlay")) << All();
    EXPECT_FALSE(log->Contains(engine::LogType::Exception, "")) << All();
}

}  // namespace
