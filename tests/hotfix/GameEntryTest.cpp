// The code loaders and the game entry, with real domains and the fixture
// "GamePlay" assemblies compiled at build time.
#include <gtest/gtest.h>

#include "support/ScriptTestSupport.h"
#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "engine/SceneManager.h"
#include "hotfix/BXGameService.h"
#include "hotfix/CodeLoader.h"
#include "hotfix/ILRCodeLoader.h"
#include "res/VersionManager.h"
#include "script/ScriptException.h"
#include "support/QuietCheck.h"
#include "support/TestEngine.h"

namespace {

using bx::CodeLoader;
using bx::CodeLoaderType;

// Names the fixture directory the provider reads from. It is looked up when an assembly is loaded,
// so a change after that shows only once a new loader is built.
std::string g_case = "v1";
// Counts calls to the DLL provider. The tests use it to tell a reused domain (still 1) from a
// reloaded one.
int g_loads = 0;
std::vector<std::string> g_unloadedAssets;

void UseCase(const std::string& c) { g_case = c; }

class GameEntryTest : public bxtest::EngineFixture {
protected:
    // The loader, its type and the service's and application's process state are static and
    // outlive a test, so each test starts by clearing them. The provider goes in last, after the
    // globals it reads and writes have their starting values.
    void SetUp() override {
        EngineFixture::SetUp();
        scripttest::StartRuntime();
        CodeLoader::Dispose();
        bx::BXGameService::ResetProcessState();
        bx::BXApplication::ResetProcessState();
        bx::VersionManager::SetUpdateVersion(false);
        CodeLoader::Type = CodeLoaderType::Interpreter;
        g_case = "v1";
        g_loads = 0;
        g_unloadedAssets.clear();
        InstallFixtureAssemblies();
    }
    // The fixture assemblies stand in for the bundles' "dll/GamePlay".
    static void InstallFixtureAssemblies() {
        // The lambda captures nothing and reads g_case at call time, so UseCase can switch the
        // assembly without installing the provider again. The count goes up before the read, so a
        // load whose file read throws is counted too.
        CodeLoader::SetDllProvider([] {
            ++g_loads;
            // The sample lies in its own GamePlay directory beside the fixtures, so it can't be
            // reached through the g_case path below.
            if (g_case == "sample") return scripttest::ReadFile(scripttest::CSharpDir() / "GamePlay" / "GamePlay.dll");
            return scripttest::ReadFile(scripttest::CSharpDir() / "fixtures" / g_case / "GamePlay.dll");
        });
        CodeLoader::SetAssetUnloader([](const std::string& name) { g_unloadedAssets.push_back(name); });
    }
    void TearDown() override {
        CodeLoader::Dispose();
        // Type is a plain static that Dispose is not relied on to restore. Tests that set None,
        // Reflection or an unknown value would otherwise pass it on.
        CodeLoader::Type = CodeLoaderType::Interpreter;
        EngineFixture::TearDown();
    }
    // Runs the first scene until the entry has happened.
    void Boot(bx::AppMode mode = bx::AppMode::InterpreterHotFix) {
        // Installs the fixture provider again after PrepareRun, so that it is the last one set
        // before the scene loads. Anything a test wants to steer, such as g_case, must be set
        // before the call, because the entry loads the assembly within these frames.
        bx::FirstSceneOptions o;
        o.appMode = mode;
        bx::PrepareRun(o);
        InstallFixtureAssemblies();
        bxtest::QuietVersionCheck(o);
        engine::SceneManager::LoadSceneImmediate("Launch");
        // Loading the scene only wakes the application object; the entry comes in the frames that
        // follow.
        Frames(4);
    }
};

// ---- the run-mode table ----

TEST(CodeLoaderKinds, RunModeTable) {
    // Modes 0 to 2 map to the kind in the same position. The values just outside that range, 3 and
    // -1, must fall back to None instead of being cast to a kind that doesn't exist.
    struct Row {
        int32_t mode;
        CodeLoaderType kind;
    } rows[] = {{0, CodeLoaderType::None}, {1, CodeLoaderType::Reflection}, {2, CodeLoaderType::Interpreter},
                {3, CodeLoaderType::None}, {-1, CodeLoaderType::None}};
    for (auto r : rows) EXPECT_EQ(CodeLoader::TypeOf(static_cast<bx::AppMode>(r.mode)), r.kind) << r.mode;
    EXPECT_EQ(CodeLoader::TypeName(CodeLoaderType::Reflection), "Reflection");
    // A value with no name is written as its number, which is where the "5" in the
    // unsupported-type error comes from.
    EXPECT_EQ(CodeLoader::TypeName(static_cast<CodeLoaderType>(5)), "5");
}

TEST_F(GameEntryTest, InitialKindIsInterpreterAndUnknownKindsFail) {
    EXPECT_EQ(CodeLoader::Type, CodeLoaderType::Interpreter);
    // Assigning a bad kind is accepted quietly; the error comes only when Instance has to build a
    // loader. The last check makes sure that the failed attempt left nothing stored.
    CodeLoader::Type = static_cast<CodeLoaderType>(5);
    try {
        CodeLoader::Instance();
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Unsupport codeloader type: 5");
    }
    EXPECT_FALSE(CodeLoader::HasLoader());
}

// ---- entry through the application object ----

TEST_F(GameEntryTest, WakeSelectsTheLoaderAndEntryAwakesGameWithMaxInt) {
    Boot();
    EXPECT_EQ(CodeLoader::Type, CodeLoaderType::Interpreter);
    EXPECT_TRUE(log->Contains("ILRCodeLoader init"));
    EXPECT_TRUE(log->Contains("is ilrt!"));
    // The script log writes the text, two line breaks and the script stack trace.
    EXPECT_TRUE(log->Contains(engine::LogType::Log, "awake v1 2147483647 #1\n\n")) << log->IndexOf("awake");
    EXPECT_TRUE(log->Contains("at Game.Awake"));
    // Waking and entering together ask for the assembly once.
    EXPECT_EQ(g_loads, 1);
}

// The number after # tells the two outcomes apart: it goes on to 2 when the same domain is entered
// again, and starts from 1 in a fresh domain. Destroying the application object and loading the
// scene again is what counts as a restart here.
TEST_F(GameEntryTest, RestartWithoutUpdateReusesTheDomain) {
    Boot();
    engine::Object::DestroyImmediate(bx::BXApplication::TryInstance()->gameObject());
    engine::SceneManager::LoadSceneImmediate("Launch");
    Frames(4);
    EXPECT_EQ(log->Count(engine::LogType::Log, "ILRCodeLoader init"), 1u);
    EXPECT_TRUE(log->Contains("awake v1 2147483647 #2"));
    EXPECT_EQ(g_loads, 1);
}

// The order of steps matters. The update flag must be up when the new application object wakes,
// because that is when the pending reload is noted. Clearing the flag afterwards must not cancel
// it, and the entry a few frames later does the reload and drops the pending mark.
TEST_F(GameEntryTest, RestartAfterAnUpdateReloadsEvenWhenTheCheckClearedTheFlag) {
    Boot();
    // An update is applied: the application object restarts.
    UseCase("v2");
    // Raised before the scene is loaded again, since the wake inside that call reads it.
    bx::VersionManager::SetUpdateVersion(true);
    engine::Object::DestroyImmediate(bx::BXApplication::TryInstance()->gameObject());
    engine::SceneManager::LoadSceneImmediate("Launch");
    EXPECT_TRUE(bx::BXGameService::ReloadPending());
    // The new version check starts by clearing the update flag.
    bx::VersionManager::SetUpdateVersion(false);
    Frames(4);
    int unload = log->IndexOf("uninstall appdomain loader! ");
    // A fatal check, because the position is used as the start of the next search and a negative
    // one would make no sense there.
    ASSERT_GE(unload, 0);
    // Searching from the unload message skips the init line of the first loader, so a match proves
    // that a second loader was built after the first was taken down.
    EXPECT_GT(log->IndexOf("ILRCodeLoader init", unload), unload);
    EXPECT_TRUE(log->Contains("awake v2 2147483647 #1"));
    // Comparing the whole list also proves that the asset was released exactly once.
    EXPECT_EQ(g_unloadedAssets, std::vector<std::string>{"dll/GamePlay"});
    EXPECT_FALSE(bx::BXGameService::ReloadPending());
}

// As on the start-up road: the update is applied and the application object
// restarts before any entry, so the first entry's own loader already holds
// the new assembly and is entered as it is.
TEST_F(GameEntryTest, TheFirstEntryAfterAnUpdateLoadsTheDomainOnce) {
    bx::FirstSceneOptions o;
    o.appMode = bx::AppMode::InterpreterHotFix;
    bx::PrepareRun(o);
    InstallFixtureAssemblies();
    bxtest::QuietVersionCheck(o);
    engine::SceneManager::LoadSceneImmediate("Launch");  // wakes; no entry yet
    // Switched between the two wakes. Seeing v2 with a load count of 1 shows that the first wake
    // did not fetch the assembly while g_case was still v1.
    UseCase("v2");
    bx::VersionManager::SetUpdateVersion(true);
    engine::Object::DestroyImmediate(bx::BXApplication::TryInstance()->gameObject());
    engine::SceneManager::LoadSceneImmediate("Launch");
    bx::VersionManager::SetUpdateVersion(false);
    Frames(4);
    EXPECT_TRUE(log->Contains("awake v2 2147483647 #1"));
    EXPECT_EQ(g_loads, 1);
    EXPECT_EQ(log->Count(engine::LogType::Log, "ILRCodeLoader init"), 1u);
    EXPECT_FALSE(log->Contains("uninstall appdomain loader! "));
    EXPECT_FALSE(bx::BXGameService::ReloadPending());
}

TEST_F(GameEntryTest, FirstEntryNeverReloads) {
    // Builds the loader before the flag goes up, so a count still at 1 after the entry means that
    // this same loader was entered.
    CodeLoader::Instance();
    bx::VersionManager::SetUpdateVersion(true);
    bx::BXGameService::HandleEnterGame("EnterGame");  // first application object: no reload
    EXPECT_EQ(g_loads, 1);
}

// ---- entry errors ----

TEST_F(GameEntryTest, EntryErrors) {
    struct Row {
        const char* fixture;
        const char* text;
    } rows[] = {{"nogame", "Can't find the type: Game"}, {"noawake", "Can't find method: Game.Awake"}};
    for (auto r : rows) {
        // A loader keeps the assembly it was built with, so without this the second row would
        // still run against "nogame".
        CodeLoader::Dispose();
        UseCase(r.fixture);
        try {
            bx::BXGameService::HandleEnterGame("EnterGame");
            // Non-fatal, so that the remaining row is still checked.
            ADD_FAILURE() << r.fixture;
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), r.text);
        }
    }
}

TEST_F(GameEntryTest, AwakeThrowingCarriesTheScriptStackTrace) {
    UseCase("throws");
    try {
        bx::BXGameService::HandleEnterGame("EnterGame");
        FAIL();
    } catch (const script::ScriptException& e) {
        EXPECT_STREQ(e.ClassName(), "InvalidOperationException");
        EXPECT_STREQ(e.what(), "awake failed");
        EXPECT_NE(e.ScriptStackTrace().find("Game.Awake"), std::string::npos) << e.ScriptStackTrace();
        std::string info = CodeLoader::GetErrorInfo(e);
        // The message and the script stack trace are joined directly, with no separator between
        // them.
        EXPECT_EQ(info, "awake failed" + e.ScriptStackTrace());
        EXPECT_TRUE(log->Contains("is ilr exception"));
    }
}

TEST_F(GameEntryTest, InheritedAwakeIsFound) {
    UseCase("inherited");
    bx::BXGameService::HandleEnterGame("EnterGame");
    EXPECT_TRUE(log->Contains("inherited awake 2147483647"));
}

TEST_F(GameEntryTest, FailedConstructionStoresNoLoader) {
    // The return type has to be spelled out: a body that only throws would be deduced as void,
    // which does not fit a provider that returns bytes.
    CodeLoader::SetDllProvider([]() -> std::vector<uint8_t> { throw engine::IOException("no asset dll/GamePlay"); });
    EXPECT_THROW(CodeLoader::Instance(), engine::IOException);
    // A loader is stored only after its construction succeeds. That lets the next Instance call
    // try again with a working provider instead of handing out a half-built object.
    EXPECT_FALSE(CodeLoader::HasLoader());
    UseCase("v1");
    CodeLoader::SetDllProvider([] { return scripttest::ReadFile(scripttest::CSharpDir() / "fixtures/v1/GamePlay.dll"); });
    EXPECT_NO_THROW(CodeLoader::Instance());
}

TEST_F(GameEntryTest, InterpreterLoaderOperations) {
    auto& loader = CodeLoader::Instance();
    // An existing type is not enough: CreateInstance refuses one whose object can't be held as the
    // kind of handle it returns.
    EXPECT_THROW(loader.CreateInstance("System.String"), script::InvalidCastException);
    auto game = loader.CreateInstance("Game");
    EXPECT_TRUE(loader.GetType("Game"));
    EXPECT_FALSE(loader.GetType("Nope"));
    try {
        // Methods are looked up by name and number of arguments. Awake takes one, so an empty list
        // finds nothing, and the message does not mention the count.
        loader.Invoke(game, "Awake", {});  // no Awake without parameters
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Can't find method: Game.Awake");
    }
    auto awake = loader.GetMethod(game, "Awake", 1);
    // Prints #1, which shows that the failed call above never reached the script.
    loader.InvokeCached(game, awake, {int32_t{5}});
    EXPECT_TRUE(log->Contains("awake v1 5 #1"));
    // A default-constructed Method stands for a lookup that was never made.
    EXPECT_THROW(loader.InvokeCached(game, script::Method(), {}), engine::NullReferenceException);
    loader.InvokeStaticMethod("Game", "Version");
    // Objects of the unloaded domain are stale, never a crash.
    CodeLoader::Dispose();
    EXPECT_FALSE(game.IsValid());
    EXPECT_THROW(awake.Invoke(game, {int32_t{1}}), script::StaleHandleError);
}

TEST_F(GameEntryTest, ScriptHookInTheEventTableIsStaleAfterTheDomainUnloads) {
    Boot();
    // The cast holds because Boot runs in InterpreterHotFix mode, which selects the interpreter
    // loader.
    auto& loader = static_cast<bx::ILRCodeLoader&>(CodeLoader::Instance());
    auto domain = loader.appDomain();
    domain->LoadAssembly("ScriptFixtures", scripttest::ReadFile(scripttest::CSharpDir() / "ScriptFixtures.dll"));
    auto hooks = domain->FindType("Fixtures.Hooks");
    // The empty first argument is the missing target of a static method. std::get throws if the
    // script returns anything other than a bool.
    EXPECT_TRUE(std::get<bool>(hooks.FindMethod("RegisterOn", 1).Invoke({}, {std::string("OnScriptTest")})));
    auto& app = bx::BXApplication::Instance();
    app.FireEvent("OnScriptTest", "first");
    EXPECT_EQ(std::get<std::string>(hooks.FindMethod("GetLast", 0).Invoke({})), "OnScriptTest:first");
    // Only the domain goes away; the application object and its event table stay, still holding
    // the script delegate. Firing the event must then reach the caller as a StaleHandleError that
    // names the domain.
    CodeLoader::Dispose();
    try {
        app.FireEvent("OnScriptTest", "late");
        FAIL();
    } catch (const script::StaleHandleError& e) {
        EXPECT_EQ(std::string(e.what()), "The script delegate belongs to the unloaded domain \"GamePlay\"");
    }
}

// The session's end (a quit from a delayed callback) is left out: a quit
// inside a delayed callback frees the running routine (an engine fault).
TEST_F(GameEntryTest, SampleGamePlayEnters) {
    // Set before Boot, whose frames already load the assembly.
    g_case = "sample";
    Boot();
    EXPECT_TRUE(log->Contains("GamePlay (shipped) awake 2147483647 (first entry)"));
    Frames(1);
    EXPECT_TRUE(log->Contains("GamePlay first frame"));
    EXPECT_FALSE(log->Contains("GamePlay session over"));
}

// The sample's army walks its road of four map cells on a path mover: 20
// frames at the normal pace, then the server's correction asks for the last
// cell within a second.
TEST_F(GameEntryTest, TheSampleArmyWalksItsRoadAndArrivesOnTheCorrectedPace) {
    g_case = "sample";
    Boot();
    EXPECT_TRUE(log->Contains("GamePlay army sets out from (0.00, 0.00)"));
    // Leaves a margin over the 80 frames that the arrival message reports.
    Frames(90);
    EXPECT_TRUE(log->Contains("GamePlay army arrived at (4.33, -1.50) after 80 frames\n"));
    // An empty text matches every entry, so this counts all logged exceptions.
    EXPECT_EQ(log->Count(engine::LogType::Exception, ""), 0u);
}

// The root domain keeps what it loads, so the reflection loaders share one test.
TEST_F(GameEntryTest, ReflectionAndNoneLoadersUseTheRootDomain) {
    // Demands an engine::Exception with exactly this text. A missing exception is reported without
    // stopping the sequence, while one of another type escapes and ends the test.
    auto expectText = [](auto&& fn, const char* text) {
        try {
            fn();
            ADD_FAILURE() << text;
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), text);
        }
    };
    CodeLoader::Type = CodeLoaderType::None;
    expectText([] { CodeLoader::Instance(); }, "Can't find assembly: GamePlay");
    // The init line is present although construction failed, so it is logged before the assembly
    // is looked up.
    EXPECT_TRUE(log->Contains("NoneCodeLoader init"));

    CodeLoader::Type = CodeLoaderType::Reflection;
    auto& reflection = CodeLoader::Instance();
    EXPECT_TRUE(log->Contains("ReflectionCodeLoader init"));
    bx::BXGameService::HandleEnterGame("EnterGame");
    EXPECT_TRUE(log->Contains("awake v1 2147483647"));
    auto game = reflection.CreateInstance("Game");
    expectText([&] { reflection.Invoke(game, "Nope", {}); }, "Can't find the method: Game.Nope");
    expectText([&] { reflection.GetMethod(game, "Nope", 0); }, "Can't find method: Game.Nope");
    expectText([&] { reflection.InvokeCached(game, script::Method(), {}); }, "the cached method is null!");
    // The loaders differ for an unknown class: this one raises a null reference, while the None
    // loader below names the class in its message.
    EXPECT_THROW(reflection.InvokeStaticMethod("Nope", "Version"), engine::NullReferenceException);
    reflection.InvokeStaticMethod("Game", "Version");

    CodeLoader::Dispose();  // the root domain cannot unload: a second load is refused
    expectText([] { CodeLoader::Instance(); }, "There already has assembly: GamePlay loaded!");

    CodeLoader::Type = CodeLoaderType::None;
    // Works now because the assembly loaded by the Reflection loader is still in the root domain.
    auto& none = CodeLoader::Instance();
    none.InvokeStaticMethod("Game", "Version");
    expectText([&] { none.InvokeStaticMethod("Nope", "Version"); }, "Can't find Class: Nope");
    expectText([&] { none.InvokeStaticMethod("Game", "Nope"); }, "Can't find func: Nope");
}

}  // namespace
