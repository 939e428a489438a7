/*
 * Runs the application object frame by frame on a manual clock and checks its life from waking
 * through start, entering the game, quitting, destruction and restart. Boot loads the scene and so
 * wakes the application and its services; the first frame then starts them, and the game is
 * entered by the second, which is why many tests step one or two frames before they look. Probes
 * and event callbacks append to the shared Calls() list, whose contents give the order of events,
 * while log lines, stored preferences and open alerts show the rest.
 */
#include <gtest/gtest.h>

#include "app/BXAppConfiguration.h"
#include "app/FpsCounter.h"
#include "util/DeploymentSettings.h"
#include "AppFixture.h"
#include "engine/Application.h"
#include "engine/LogConsole.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "res/BXResources.h"
#include "res/VersionManager.h"
#include "platform/PlatformLocal.h"
#include "platform/PlatformSdk.h"
#include "ui/Alert.h"

using namespace bx;
using bxtest::Calls;
using engine::LogType;

namespace {

// A service that records every call under its label.
template <int N>
class ProbeService final : public IBXService {
public:
    // The number gives each probe a class of its own, because the application keeps one service
    // per class: ProbeService<1> and ProbeService<2> stand side by side, while a second
    // ProbeService<1> replaces the first. The label tells the instances apart in Calls().
    explicit ProbeService(std::string label) : _label(std::move(label)) {}
    void OnApplicationAwake(BXApplication&) override { Note("awake"); }
    void OnApplicationStart(BXApplication&) override { Note("start"); }
    void OnApplicationPause(bool pause) override { Note(pause ? "pause" : "resume"); }
    void OnApplicationQuit() override { Note("quit"); }
    void Update() override { Note("update"); }
    void Terminate() override { Note("terminate"); }

private:
    void Note(const char* what) { Calls().push_back(_label + "." + what); }
    std::string _label;
};

class ApplicationTest : public bxtest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Calls().clear();
    }
};

}  // namespace

// ---- start-up -------------------------------------------------------------------

TEST_F(ApplicationTest, StartUpRunsTheStepsInOrderAndEntersTheGame) {
    // The scene loads inside Boot, so the awake lines are already logged when it returns; the
    // start lines need the first frame.
    Boot();
    std::string entered;
    App().RegisterEvent("OnEnterGame", [&](const std::string& t) { entered = t; });
    const char* awake[] = {"init app config!",
                           "finish BXVersionService 's awake",
                           "finish BXSDKService 's awake",
                           "finish BXResourceService 's awake",
                           "finish BXNetworkService 's awake",
                           "finish BXLangService 's awake",
                           "finish BXScreenAdapterService 's awake",
                           "finish BXGameService 's awake",
                           "app awake success! "};
    int at = 0;
    for (auto* line : awake) {
        // Each search begins at the previous hit, so the lines must occur in this order, with
        // others allowed between them. The assert stops at -1, which must not become the next
        // start index.
        at = Line(line, at);
        ASSERT_GE(at, 0) << line;
    }
    EXPECT_FALSE(BXResources::HOTUPDATE_FINISHED);
    Frames(1);
    const char* start[] = {"init fps!", "tell platform sdk init success! ", "BXVersionService 's start",
                           "BXGameService 's start", "app start success! "};
    for (auto* line : start) {
        at = Line(line, at);
        ASSERT_GE(at, 0) << line;
    }
    EXPECT_EQ(App().ServiceNames(),
              (std::vector<std::string>{"BXVersionService", "BXSDKService", "BXResourceService", "BXNetworkService",
                                        "BXLangService", "BXScreenAdapterService", "BXGameService"}));
    Frames(1);
    EXPECT_TRUE(BXResources::HOTUPDATE_FINISHED);
    EXPECT_EQ(entered, "EnterGame");
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.033f);
    ASSERT_NE(App().uiAdapterCamera(), nullptr);
    EXPECT_NE(App().transform().Find("Managers"), nullptr);
    ASSERT_NE(App().fpsCounter(), nullptr);
    EXPECT_EQ(App().fpsCounter()->transform().parent(), &App().transform());
}

TEST_F(ApplicationTest, ServicesUpdateAndPauseInRegistrationOrder) {
    Boot();
    auto& app = App();
    // Priorities 0, 9 and 0 with the result low, high, low2 show that priority does not sort the
    // calls; registration order alone decides.
    app.RegisterService(std::make_shared<ProbeService<1>>("low"), 0);
    app.RegisterService(std::make_shared<ProbeService<2>>("high"), 9);
    app.RegisterService(std::make_shared<ProbeService<3>>("low2"), 0);
    Frames(1);
    eng->Pause(true);
    eng->Pause(false);
    Calls().clear();
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"low.update", "high.update", "low2.update"}));
    Calls().clear();
    eng->Pause(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"low.pause", "high.pause", "low2.pause"}));
}

TEST_F(ApplicationTest, DestroyingASecondApplicationObjectKeepsTheFirstInTheSlot) {
    Boot();
    auto* first = &App();
    auto* root = engine::GameObject::Create("Second");
    // Kept inactive until the camera child and the reporter are in place, because activation is
    // what wakes the component, and waking without the camera fails.
    root->SetActive(false);
    engine::GameObject::Create("UiAdapterCamera", root)->AddComponent<engine::Camera>();
    auto* second = root->AddComponent<BXApplication>();
    second->_reporter = engine::Ref<engine::GameObject>(root);
    root->SetActive(true);
    EXPECT_EQ(&App(), first);
    engine::Object::DestroyImmediate(root);
    EXPECT_EQ(&App(), first);
}

TEST_F(ApplicationTest, SecondRegistrationOfAClassTerminatesTheFirstAndTakesItsPlace) {
    Boot();
    auto& app = App();
    app.RegisterService(std::make_shared<ProbeService<1>>("first"), 1);
    app.RegisterService(std::make_shared<ProbeService<2>>("other"), 1);
    // Index 7 below is the first place after the seven built-in services: the new instance takes
    // over its predecessor's position rather than joining the end, and brings its own priority, 5
    // instead of 1. Seven services plus two probe classes give the nine names.
    app.RegisterService(std::make_shared<ProbeService<1>>("second"), 5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first.terminate"}));
    auto names = app.ServiceNames();
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[7], "ProbeService<1>");
    EXPECT_EQ(app.FindService("ProbeService<1>")->priority, 5u);
    EXPECT_FALSE(app.RegisterService(nullptr));
}

// ---- events ----------------------------------------------------------------------

TEST_F(ApplicationTest, EventCallbacksAreHeldOncePerKeyAndReRegisteringMovesToTheEnd) {
    Boot();
    auto& app = App();
    // Kept as named objects so the same callback can be handed over twice. Registering a, b, a
    // leaves b, a: the second registration removes the earlier entry and appends, so each callback
    // still runs once per firing.
    BXApplication::EventCallback a([](const std::string& t) { Calls().push_back("A:" + t); });
    BXApplication::EventCallback b([](const std::string& t) { Calls().push_back("B:" + t); });
    EXPECT_TRUE(app.RegisterEvent("OnApplicationPause", a));
    app.RegisterEvent("OnApplicationPause", b);
    app.RegisterEvent("OnApplicationPause", a);
    eng->Pause(true);
    eng->Pause(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B:pause", "A:pause", "B:resume", "A:resume"}));
    EXPECT_THROW(app.RegisterEvent("x", nullptr), engine::ArgumentNullException);
}

TEST_F(ApplicationTest, ThrowingCallbackStopsTheRestOfTheFiring) {
    Boot();
    auto& app = App();
    app.RegisterEvent("e", [](const std::string&) { throw engine::InvalidOperationException("first"); });
    app.RegisterEvent("e", [](const std::string&) { Calls().push_back("second"); });
    // The exception reaches the caller of FireEvent with its type unchanged, and callbacks after
    // the throwing one are not run, so the order of registration decides who is reached.
    EXPECT_THROW(app.FireEvent("e", "x"), engine::InvalidOperationException);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ApplicationTest, SwitchServerAndRefreshFireTheirEvents) {
    Boot();
    auto& app = App();
    app.RegisterEvent("OnSwitchServerListOnOff", [](const std::string& t) { Calls().push_back(t); });
    app.RegisterEvent("OnForceRefreshServerList", [](const std::string& t) { Calls().push_back(t); });
    // On and off fire the same text, so a listener learns of the change from the event but has to
    // read the new state from the stored setting, 1 or 0.
    BXApplication::SwitchServerOnOff(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SwitchServerOnOff"), 1);
    BXApplication::SwitchServerOnOff(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SwitchServerOnOff"), 0);
    BXApplication::FoceRefreshServerList();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"switch server", "switch server", "server list"}));
}

// ---- Updater and delayed calls ----------------------------------------------------

TEST(UpdaterTest, RunsOnTheListAsItStoodAndRemovesTheLastOccurrence) {
    Updater u;
    std::vector<std::string> seen;
    Updater::Callback a([&] { seen.push_back("a"); });
    // Declared before it is assigned because the lambda captures it by reference to remove itself
    // while running.
    Updater::Callback self;
    self = Updater::Callback([&] {
        seen.push_back("self");
        u.Remove(self);
        u.Add(a);
    });
    u.Add(a);
    u.Add(self);
    u.Add(a);
    // The run works through a, self, a even though self edits the list midway; removing self and
    // appending one a leaves three entries.
    u.Update();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "self", "a"}));
    seen.clear();
    u.Update();  // self is gone; the a added during the run runs now
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "a"}));
    u.Remove(Updater::Callback([] {}));  // never added: nothing changes
    EXPECT_EQ(u.Count(), 3u);
    u.Remove(a);
    EXPECT_EQ(u.Count(), 2u);
    u.Clear();
    u.Update();
    EXPECT_EQ(u.Count(), 0u);
}

TEST_F(ApplicationTest, UpdaterRunsEveryFrameBeforeTheServices) {
    Boot();
    App().RegisterService(std::make_shared<ProbeService<1>>("svc"), 0);
    App().updater().Add([] { Calls().push_back("updater"); });
    App().lateUpdater().Add([] { Calls().push_back("late"); });
    // The service was registered before the first frame, so that one frame holds its start as
    // well: start, updater, service update, then the late updater.
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"svc.start", "updater", "svc.update", "late"}));
}

TEST_F(ApplicationTest, DelayedCallsCountScaledTimeAndCanBeStopped) {
    Boot();
    Frames(2);
    int fired = 0, stopped = 0, next = 0;
    BXApplication::PerformWithDelay(1.0f, [&] { ++fired; });
    auto handle = BXApplication::PerformWithDelay(1.0f, [&] { ++stopped; });
    BXApplication::PerformInNextFrame([&] { ++next; });
    EXPECT_EQ(next, 0);
    Frames(1, 0.25f);
    EXPECT_EQ(next, 1);
    BXApplication::Stop(handle);
    // One frame has passed 0.25 s of the 1 s delay. With the scale at zero the next 100 frames add
    // nothing, though 25 s pass unscaled; the four frames afterwards add 1 s and bring the total
    // past the delay.
    engine::Time::set_timeScale(0);
    Frames(100, 0.25f);
    EXPECT_EQ(fired, 0);
    engine::Time::set_timeScale(1);
    Frames(4, 0.25f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(stopped, 0);
}

TEST_F(ApplicationTest, DelayedCallsWithoutAnApplicationFailWithANullReference) {
    // No Boot was called, so there is no application to carry the delay; the call throws at once
    // rather than dropping the callback.
    EXPECT_THROW(BXApplication::PerformInNextFrame([] {}), engine::NullReferenceException);
    try {
        BXApplication::Instance();
        FAIL();
    } catch (const engine::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "application error!");
    }
}

// ---- quit, dispose, destroy, restart ---------------------------------------------------

TEST_F(ApplicationTest, QuitDisposesInOrderAndAsksThePlatformToExit) {
    Boot();
    Frames(2);
    auto& app = App();
    app.RegisterService(std::make_shared<ProbeService<1>>("svc"), 0);
    app.RegisterEvent("OnApplicatonQuit", [](const std::string& t) { Calls().push_back("event:" + t); });
    app.RegisterEvent("OnApplicationPause", [](const std::string& t) { Calls().push_back("pause:" + t); });
    app.updater().Add([] { Calls().push_back("updater"); });
    // A Ref reads as null once its object is destroyed, so it can tell the end of the frame from
    // the Quit call, after which the object still exists.
    engine::Ref<BXApplication> ref(&app);
    int saves = engine::PlayerPrefs::SaveCount();
    BXApplication::Quit();
    EXPECT_TRUE(ref->alreadyQuit());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"event:quit", "svc.quit"}));
    EXPECT_EQ(ref->ServiceCount(), 0u);
    EXPECT_GT(engine::PlayerPrefs::SaveCount(), saves);
    EXPECT_TRUE(engine::Application::isQuitRequested());
    // The updater callback registered above must stay silent in this last frame: the list still
    // holds the same two entries afterwards.
    Frames(1);
    EXPECT_FALSE(ref);  // destroyed at the end of the frame, Terminate not called
    EXPECT_EQ(Calls(), (std::vector<std::string>{"event:quit", "svc.quit"}));
    EXPECT_FALSE(BXApplication::IsFirstEntryGame());
}

TEST_F(ApplicationTest, QuitWithoutAnApplicationStillExits) {
    bx::PrepareRun({});
    BXApplication::Quit();
    EXPECT_TRUE(engine::Application::isQuitRequested());
}

TEST_F(ApplicationTest, EngineQuitDisposesOnce) {
    Boot();
    Frames(2);
    App().RegisterService(std::make_shared<ProbeService<1>>("svc"), 0);
    // Shutting the engine down is another way into the dispose step; a single entry shows that the
    // service is told once and is not terminated on top of it.
    eng->Shutdown();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"svc.quit"}));
}

TEST_F(ApplicationTest, DestructionByTheEngineTerminatesTheServices) {
    Boot();
    Frames(2);
    App().RegisterService(std::make_shared<ProbeService<1>>("svc"), 0);
    App().RegisterSyncTimestamp([](uint64_t) {});
    ASSERT_NE(BXApplication::SynchronizeTimeStamp(), nullptr);
    // Destroyed without Quit, the services get Terminate instead of OnApplicationQuit, and the
    // static state goes with the object: the instance slot, the time callback and the first-entry
    // flag, so a later application does not meet leftovers.
    engine::Object::DestroyImmediate(App().gameObject());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"svc.terminate"}));
    EXPECT_EQ(BXApplication::TryInstance(), nullptr);
    EXPECT_EQ(BXApplication::SynchronizeTimeStamp(), nullptr);
    EXPECT_FALSE(BXApplication::IsFirstEntryGame());
}

// The local platform, counting the calls the application object makes.
class CountingPlatform final : public PlatformLocal {
public:
    void GameInitSuccess() override { ++initSuccess; }
    void OnGameLogout() override { ++logouts; }
    // Static, because the platform object is handed over to PlatformSdk and because the counts
    // have to span both applications of the restart.
    static inline int initSuccess = 0;
    static inline int logouts = 0;
};

TEST_F(ApplicationTest, RestartAfterAnUpdateMakesANewApplicationObject) {
    CountingPlatform::initSuccess = CountingPlatform::logouts = 0;
    Boot({}, [] { PlatformSdk::Install(std::make_unique<CountingPlatform>()); });
    // Set before the first frame, in which the check ends; the flag is what makes it end as an
    // update. It is cleared again below, since the new application would otherwise restart too.
    VersionManager::SetUpdateVersion(true);
    engine::Ref<BXApplication> first(&App());
    Frames(1);  // the check ends with an update: restart
    EXPECT_FALSE(first);
    ASSERT_NE(BXApplication::TryInstance(), nullptr);
    EXPECT_FALSE(BXApplication::IsFirstEntryGame());
    EXPECT_EQ(engine::SceneManager::sceneLoadCount(), 2);
    EXPECT_EQ(CountingPlatform::logouts, 1);
    VersionManager::SetUpdateVersion(false);
    std::string entered;
    App().RegisterEvent("OnEnterGame", [&](const std::string& t) { entered = t; });
    Frames(2);
    EXPECT_EQ(CountingPlatform::initSuccess, 1);  // not told twice
    EXPECT_EQ(entered, "EnterGame");
    EXPECT_TRUE(bxtest::OpenAlerts().empty());
}

// ---- failures ----------------------------------------------------------------------------

TEST_F(ApplicationTest, MissingUiCameraShowsTheInitAlertWithTheVersion) {
    FirstSceneOptions options;
    // Without this camera the wake step hits a null reference, which the application turns into an
    // alert; the version chosen here appears as the prefix of its text.
    options.withUiAdapterCamera = false;
    options.version = "1.2.3";
    Boot(options);
    auto open = bxtest::OpenAlerts();
    ASSERT_EQ(open.size(), 1u);
    auto* alert = dynamic_cast<AlertOkN*>(open[0]);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(bxtest::TextOf(alert),
              "[1.2.3]很抱歉，游戏初始化出错，请重试或联系客服.\n[Object reference not set to an instance of an object]");
    EXPECT_EQ(alert->ButtonText(), "退出游戏");
    EXPECT_TRUE(log->Contains(LogType::Exception, "NullReferenceException"));
    // The cause was logged before the alert was built.
    EXPECT_GE(Line("application error: NullReferenceException"), 0);
    // Frame steps and quit do not fail on the lists that were never made.
    Frames(3);
    alert->OnClick();
    EXPECT_TRUE(engine::Application::isQuitRequested());
    Frames(1);
    EXPECT_EQ(BXApplication::TryInstance(), nullptr);
}

// A service whose start fails.
class FailingStart final : public IBXService {
public:
    void OnApplicationAwake(BXApplication&) override {}
    void OnApplicationStart(BXApplication&) override { throw engine::InvalidOperationException("start broke"); }
    void OnApplicationPause(bool) override {}
    void OnApplicationQuit() override {}
    void Update() override {}
    void Terminate() override {}
};

TEST_F(ApplicationTest, FailingServiceStartFailsTheStart) {
    Boot();
    App().RegisterService(std::make_shared<FailingStart>());
    Frames(1);
    // The log carries the wrapping exception followed by its cause, while the alert shows just the
    // message of the cause.
    EXPECT_TRUE(log->Contains(LogType::Exception, "Exception: Game start failed ---> InvalidOperationException: start broke"));
    ASSERT_EQ(bxtest::OpenAlerts().size(), 1u);
    EXPECT_EQ(bxtest::TextOf(bxtest::OpenAlerts()[0]), "[9.9.9.9]很抱歉，游戏启动出错，请重试或联系客服.\n[start broke]");
}

TEST_F(ApplicationTest, EnterFailureRaisesGameEnterFailedAndKeepsTheFlag) {
    Boot();
    App().RegisterEvent("OnEnterGame", [](const std::string&) { throw engine::InvalidOperationException("no game"); });
    Frames(2);
    // The flag is raised before OnEnterGame fires, so a failing listener does not take it back.
    EXPECT_TRUE(BXResources::HOTUPDATE_FINISHED);
    EXPECT_TRUE(log->Contains(LogType::Exception, "Game enter failed ---> InvalidOperationException: no game"));
    ASSERT_EQ(bxtest::OpenAlerts().size(), 1u);
}

// ---- debug level -----------------------------------------------------------------------------

struct StoredLevelCase {
    const char* stored;  // nullptr: no stored setting
    DebugLevel sceneDefault;
    DebugLevel expected;
    const char* storedAfter;
};

class StoredDebugLevelTest : public bxtest::AppFixture, public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(StoredDebugLevelTest, CreationReadsOrStoresTheLevel) {
    auto c = GetParam();
    // Written before Boot, because the level is read while the application is created.
    if (c.stored) engine::PlayerPrefs::SetString("BXDebugLevel", c.stored);
    FirstSceneOptions options;
    options.debugLevel = c.sceneDefault;
    Boot(options);
    Frames(1);
    EXPECT_EQ(App().debugLevel(), c.expected);
    EXPECT_EQ(engine::PlayerPrefs::GetString("BXDebugLevel"), c.storedAfter);
    bool dev = c.expected == DebugLevel::Dev;
    EXPECT_EQ(App()._reporter->activeSelf(), dev);
    EXPECT_EQ(App().fpsCounter()->IsVisible(), dev);
    EXPECT_EQ(log->Contains("Read DebugLevel is"), c.stored != nullptr);
}

// With nothing stored, the scene's level is used and stored. A stored level beats the scene's. The
// match is case-sensitive, so "dev" gives Release even where the scene says Dev, and the stored
// text stays as it was.
INSTANTIATE_TEST_SUITE_P(Table, StoredDebugLevelTest,
                         ::testing::Values(StoredLevelCase{nullptr, DebugLevel::Release, DebugLevel::Release, "Release"},
                                           StoredLevelCase{nullptr, DebugLevel::Dev, DebugLevel::Dev, "Dev"},
                                           StoredLevelCase{"Dev", DebugLevel::Release, DebugLevel::Dev, "Dev"},
                                           StoredLevelCase{"Release", DebugLevel::Dev, DebugLevel::Release, "Release"},
                                           StoredLevelCase{"dev", DebugLevel::Dev, DebugLevel::Release, "dev"}));

TEST_F(ApplicationTest, SwitchTestModeTogglesWithTheAccessCodeOnly) {
    Boot();
    Frames(1);
    auto& app = App();
    bool enabledDuringEvent = false;
    std::string eventText;
    app.RegisterEvent("OnDebugLevelChange", [&](const std::string& t) {
        eventText = t;
        // Read inside the callback: DebugEnable still answers true there, although the level being
        // announced is Release.
        enabledDuringEvent = BXApplication::Instance().DebugEnable();
    });
    EXPECT_FALSE(BXAppConfiguration::SwitchTestMode("wrong"));
    EXPECT_EQ(app.debugLevel(), DebugLevel::Dev);
    log->Clear();
    EXPECT_TRUE(BXAppConfiguration::SwitchTestMode("w74+tur"));
    EXPECT_EQ(app.debugLevel(), DebugLevel::Release);
    EXPECT_EQ(engine::PlayerPrefs::GetString("BXDebugLevel"), "Release");
    EXPECT_TRUE(log->Contains(LogType::Error, "OnDebugLevelChange:Release"));
    EXPECT_FALSE(app._reporter->activeSelf());
    EXPECT_FALSE(app.fpsCounter()->IsVisible());
    EXPECT_EQ(eventText, "Release");
    EXPECT_TRUE(enabledDuringEvent);
    // The console saw the line before it was hidden.
    auto lines = app._reporter->GetComponent<engine::LogConsole>()->Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("OnDebugLevelChange:Release"), std::string::npos);
    EXPECT_FALSE(log->Contains("w74+tur"));
}

TEST_F(ApplicationTest, AccessCodeIsASetting) {
    Boot();
    DeploymentSettings::Set("TestModeAccessCode", "another-code");
    EXPECT_FALSE(BXAppConfiguration::SwitchTestMode("w74+tur"));
    EXPECT_TRUE(BXAppConfiguration::SwitchTestMode("another-code"));
    EXPECT_EQ(App().debugLevel(), DebugLevel::Release);
}

TEST_F(ApplicationTest, SettingTheSameLevelStoresAndFiresNothing) {
    Boot();
    int saves = engine::PlayerPrefs::SaveCount();
    int fired = 0;
    App().RegisterEvent("OnDebugLevelChange", [&](const std::string&) { ++fired; });
    // Boot leaves the level at Dev, so this is no change: nothing is saved and no event fires.
    App().set_debugLevel(DebugLevel::Dev);
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), saves);
    EXPECT_EQ(fired, 0);
}

TEST_F(ApplicationTest, LevelChangeBeforeTheFirstFrameAndAFailingCallbackKeepStoreAndFieldTogether) {
    Boot();
    // The counter is made by the start step in the first frame, so a level set now must cope
    // without one.
    ASSERT_EQ(App().fpsCounter(), nullptr);
    App().set_debugLevel(DebugLevel::Release);  // no frame counter yet
    EXPECT_EQ(App().debugLevel(), DebugLevel::Release);
    App().RegisterEvent("OnDebugLevelChange", [](const std::string&) { throw engine::InvalidOperationException("x"); });
    // The throw passes out to the caller, yet the field and the stored text both hold Dev: a
    // listener's failure must not leave them at different levels.
    EXPECT_THROW(App().set_debugLevel(DebugLevel::Dev), engine::InvalidOperationException);
    EXPECT_EQ(App().debugLevel(), DebugLevel::Dev);
    EXPECT_EQ(engine::PlayerPrefs::GetString("BXDebugLevel"), "Dev");
}

// ---- frame counter and profiler --------------------------------------------------------------

TEST_F(ApplicationTest, FrameCounterShowsTheRateTwiceASecond) {
    Boot();
    // 62 frames of 1/60 s make about 1.03 s, enough for two half-second readings even though the
    // counter is only made during the first frame.
    Frames(62, 1.0f / 60);
    auto* counter = App().fpsCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_NEAR(counter->LastRate(), 60.0f, 0.5f);
    auto* text = counter->gameObject()->GetComponentInChildren<engine::ui::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text.size(), 5u);  // "60.00" and the like
    EXPECT_EQ(text->text.substr(0, 2), "60");
}

TEST_F(ApplicationTest, LoadingProfilerWritesItsPatternsOnlyWhileAlive) {
    auto* o = engine::GameObject::Create("profiler");
    auto* p = o->AddComponent<LoadingProfiler>();
    auto* t = engine::GameObject::Create("t", o)->AddComponent<engine::ui::Text>();
    p->TimeConnect = engine::Ref<engine::ui::Text>(t);
    // The time comes in seconds and is shown in milliseconds: 0.25 becomes 250ms.
    LoadingProfiler::SetTimeConnect(0.25f);
    EXPECT_EQ(t->text, "ConnectTime: 250ms");
    // Only TimeConnect was given a text, so this setter meets an empty reference and throws while
    // the profiler lives. Once it is destroyed, the same call no longer throws.
    EXPECT_THROW(LoadingProfiler::SetTimeLogin(1), engine::NullReferenceException);
    engine::Object::DestroyImmediate(o);
    EXPECT_NO_THROW(LoadingProfiler::SetTimeLogin(1));
}

TEST_F(ApplicationTest, QuitFromADelayedCallIsSafe) {
    Boot();
    Frames(2);
    // Quit disposes the application from inside a callback that the application's own delayed call
    // is running. Destruction waits for the end of the frame, so the callback can return first.
    BXApplication::PerformWithDelay(0.1f, [] { BXApplication::Quit(); });
    Frames(10);
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_EQ(BXApplication::TryInstance(), nullptr);
}
