// The application core's surface from C# (csharp/SurfaceTests/Core.cs).
#include <filesystem>
#include <fstream>

#include "SurfaceFixture.h"
#include "app/BXAppConfiguration.h"
#include "engine/CrashReporter.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "net/NetworkError.h"

namespace {

class CoreSurfaceTest : public surfacetest::SurfaceFixture {
protected:
    CoreSurfaceTest() : SurfaceFixture("SurfaceCoreTests") {}
};

// The constants the binding assembly writes in C#, against the native ones.
TEST_F(CoreSurfaceTest, ConstantsWrittenInCSharpAreTheNativeOnes) {
    using A = bx::BXApplication;
    // Both sides join the values with "|" in a fixed order, so a new key has to be added at the
    // same place here and in the C# method.
    EXPECT_EQ(Text("Constants", "EventKeys"),
              std::string(A::EventOnApplicationPause) + "|" + A::EventOnApplicationQuit + "|" + A::EventOnDebugLevelChange +
                  "|" + A::EventOnEnterGame + "|" + A::EventOnForceRefreshServerList + "|" + A::EventOnSwitchServerOnOff);
    using L = bx::LocalSave;
    EXPECT_EQ(Text("Constants", "LocalSaveKeys"), std::string(L::LoginName) + "|" + L::LoginPasswords + "|" +
                                                      L::LastServer + "|" + L::Lang + "|" + std::to_string(L::new_id) +
                                                      "|" + L::LastConnectedServer);
    using E = bx::NetworkError;
    std::string errors;
    // The order of this list is the order the C# side must write. The separator goes in front of
    // each number but the first, so the text has no trailing "|".
    for (int v : {E::ERR_UNDEFINED_OPCODE, E::ERR_INVOKE_JAVA_METHOD, E::ERR_SERVER_STOPPED, E::ERR_UNAUTHEN,
                  E::ERR_FAILED_TO_LOGIN, E::ERR_JSON_FAILED, E::ERR_ACCOUNT_CONFLICT, E::ERR_HEART_BEAT_FAILED,
                  E::ERR_SERVER_EXCEPTION})
        errors += (errors.empty() ? "" : "|") + std::to_string(v);
    EXPECT_EQ(Text("Constants", "NetworkErrors"), errors);
    // The pause key reaches the callbacks the pause step fires.
    Run("Constants", "RegisterPause");
    // Fired with the native key while the callback was registered from C#, so the text arrives
    // only if both sides mean the same key.
    bx::BXApplication::Instance().FireEvent(bx::BXApplication::EventOnApplicationPause, "pause");
    EXPECT_EQ(Text("Constants", "FiredText"), "pause");
}

TEST_F(CoreSurfaceTest, ApplicationHooksAndCrashReports) {
    Run("App", "CameraAndInstance");
    Run("App", "TipClick");
    auto* hook = bx::BXApplication::TipsClickCallbackHook();
    // An assertion that ends the test, since the hook is dereferenced below.
    ASSERT_NE(hook, nullptr);
    auto* tip = engine::GameObject::Create("tip");
    auto* image = tip->AddComponent<engine::ui::Image>();
    (*hook)(image, "tip text");
    (*hook)(nullptr, "no image");
    // Both calls are expected in order. A null image must reach the script as null and still
    // deliver its text.
    EXPECT_EQ(Text("App", "Taken"), "tip tip text,null no image");

    Run("App", "Report");
    EXPECT_TRUE(Logged("crash report: from the gameplay InvalidOperationException: gameplay broke")) << AllLogged();
    EXPECT_TRUE(Logged("crash report: from the gameplay again")) << AllLogged();
}

TEST_F(CoreSurfaceTest, DelayedCallsRunOnGameTimeAndStopByTheirHandle) {
    Run("App", "Delays");
    Frames(1);
    EXPECT_EQ(Text("App", "Taken"), "next frame");
    // Reading the taken text also empties it, which is why the next read expects an empty string.
    // These 40 frames add 0.4 s, too early for the delayed call.
    Frames(40, 0.01f);
    EXPECT_EQ(Text("App", "Taken"), "");
    // Now about 0.6 s have passed, so the kept call has run. The result holds "kept" alone, which
    // shows that the call stopped by its handle did not run.
    Frames(20, 0.01f);
    EXPECT_EQ(Text("App", "Taken"), "kept");
}

TEST_F(CoreSurfaceTest, TheGatedLoggerWritesAtDevOnly) {
    Run("Log", "Gated");
    EXPECT_TRUE(log->Contains(engine::LogType::Log, "plain"));
    EXPECT_TRUE(log->Contains(engine::LogType::Log, "with context"));
    EXPECT_TRUE(log->Contains(engine::LogType::Log, "format 1+two"));
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "warning 3"));
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "error"));
    // An exception is logged under its own type, with the C# type name in front of the message.
    EXPECT_TRUE(log->Contains(engine::LogType::Exception, "InvalidOperationException: boom")) << AllLogged();
    // Emptied so that the check after the release run sees only what that run wrote.
    log->Clear();
    Run("Log", "Release");
    EXPECT_FALSE(Logged("silent")) << AllLogged();
    Run("Log", "Probes");
}

TEST_F(CoreSurfaceTest, PoolsOfScriptAndSceneObjectsAndTextBuilders) {
    Run("Pools", "Growth");
    // The message says that the object is already in the pool and need not be added again. A count
    // of exactly one shows that the repeated add was noticed, and noticed once.
    EXPECT_EQ(log->Count(engine::LogType::Log, "池中已存在此对象，无需重复添加"), 1u);
    Run("Pools", "Callbacks");
    Run("Pools", "Errors");
    Run("Pools", "SceneObjects");
    Run("Pools", "TextBuilders");
    // Releasing an object twice must end in this logged error.
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "Internal error. Trying to destroy object that is already released to pool."));
}

TEST_F(CoreSurfaceTest, UtilitiesAndTimes) {
    // The file has to exist before the packaged-file checks run, and it lies in the engine's
    // read-only folder because that is where packaged files are read from.
    std::filesystem::create_directories(readOnly + "/surface");
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the script opens it.
    std::ofstream(readOnly + "/surface/packaged.txt") << "packaged";
    Run("Utilities", "Numbers");
    Run("Utilities", "Colours");
    Run("Utilities", "Curves");
    Run("Utilities", "PackagedFiles");
    Run("Times", "Conversions");
    Run("Times", "Countdowns");
}

TEST_F(CoreSurfaceTest, TheIntervalTimerOnGameTime) {
    Run("Timer", "Arm");
    // Five frames of 0.1 make 0.5 s, and the timer must not have fired yet. Ten more make 1.5 s,
    // by when it must have fired exactly once.
    Frames(5, 0.1f);
    EXPECT_EQ(Text("Timer", "Poll"), "False 0");
    Frames(10, 0.1f);
    EXPECT_EQ(Text("Timer", "Poll"), "True 1");
    Run("Timer", "Done");
}

}  // namespace
