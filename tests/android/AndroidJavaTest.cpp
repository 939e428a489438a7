// The engine's bridge into a real Java virtual machine.
#include <gtest/gtest.h>

#include <thread>

#include "android/JavaFixture.h"
#include "support/TestEngine.h"

namespace {

using bxtest::JavaCalls;
using bxtest::JavaFixture;

// Runs each test on the one Java machine of the process, so the Java side is reset first: recorded
// calls would otherwise carry over from the test before.
class AndroidJavaTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bxtest::ResetJava();
    }
    void TearDown() override {
        // -Xcheck:jni reports misuse (a leaked local frame, a call with a
        // pending exception) through the machine's messages.
        EXPECT_FALSE(log->Contains(engine::LogType::Warning, "java: "));
        EngineFixture::TearDown();
    }
};

TEST_F(AndroidJavaTest, TextsCrossBothWaysUnchanged) {
    // The emoji is a surrogate pair in Java, and JNI's modified UTF-8 encodes both it and NUL
    // differently from standard UTF-8, so these texts expose a wrong conversion. The explicit
    // length 10 keeps what follows the NUL; a plain literal would end after three characters.
    const std::string texts[] = {"", "plain", "中文 and ascii", "emoji \xF0\x9F\x98\x80 outside the basic plane",
                                 std::string("nul\0inside", 10), "{\"ServerIndex\":3}"};
    for (const auto& text : texts) {
        bxtest::ResetJava();
        // The added "!" makes the answer differ from the argument, so the two directions are
        // checked apart.
        bxtest::JavaAnswer("getLanguage", text + "!");
        EXPECT_EQ(JavaFixture().CallStatic<std::string>("getLanguage", text), text + "!");
        ASSERT_EQ(JavaCalls().size(), 1u);
        EXPECT_EQ(JavaCalls()[0], "getLanguage(" + text + ")");
    }
}

TEST_F(AndroidJavaTest, IllFormedUtf8ArrivesAsReplacementCharacters) {
    // The lead byte C3 is followed by "(" and becomes one replacement character, leaving the "("
    // intact. ED A0 80 is an encoded surrogate, which UTF-8 forbids, and its three bytes become
    // one replacement each.
    JavaFixture().CallStatic<std::string>("getLanguage", std::string("a\xC3(b\xED\xA0\x80", 7));
    EXPECT_EQ(JavaCalls()[0], "getLanguage(a\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD)");
}

TEST_F(AndroidJavaTest, ANullJavaAnswerIsTheEmptyText) {
    EXPECT_EQ(JavaFixture().CallStatic<std::string>("PlatformGetName", ""), "");
}

TEST_F(AndroidJavaTest, AJavaExceptionBecomesTheBridgeExceptionAndNothingIsLeftBehind) {
    bxtest::JavaFail("PlatformPay", "pay refused");
    // The counter runs for the whole process, so only the difference means something.
    auto before = engine::AndroidJava::GetStats().javaExceptions;
    try {
        JavaFixture().CallStatic<std::string>("PlatformPay", "order");
        FAIL() << "no exception";
    } catch (const engine::AndroidJavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: pay refused");
        EXPECT_STREQ(e.ClassName(), "AndroidJavaException");
    }
    EXPECT_EQ(engine::AndroidJava::GetStats().javaExceptions, before + 1);
    // No pending exception (the checker would end the process at the next
    // call) and neither the argument nor a result kept alive.
    EXPECT_TRUE(bxtest::JavaReferencesReleased());
    EXPECT_EQ(JavaFixture().CallStatic<std::string>("getLanguage", "x"), "");
}

TEST_F(AndroidJavaTest, MissingMethodsAndOtherSignaturesAreRefused) {
    struct Row {
        std::function<void()> call;
        const char* text;
    } rows[] = {
        {[] { JavaFixture().CallStatic<std::string>("noSuchMethod", "x"); },
         "java.lang.NoSuchMethodError: noSuchMethod (static ruv.ovirarero.ZeRoduzozu.noSuchMethod(Ljava/lang/String;)Ljava/lang/String;)"},
        // declared void on the Java side
        {[] { JavaFixture().CallStatic<std::string>("copyAssetBundleZip", "x"); }, "java.lang.NoSuchMethodError"},
        // declared returning a string
        {[] { JavaFixture().CallStatic<void>("PlatformGetName", "x"); }, "PlatformGetName(Ljava/lang/String;)V"},
        // takes no argument
        {[] { JavaFixture().CallStatic<std::string>("DoAppExit", ""); }, "java.lang.NoSuchMethodError: static Lruv/ovirarero/ZeRoduzozu;.DoAppExit(Ljava/lang/String;)"},
    };
    // Each row is refused when the method is looked up by name, argument types and return type, so
    // no Java code runs and the record stays empty. The last row's method does exist without an
    // argument, as the calls after the loop show.
    for (auto& r : rows) {
        try {
            r.call();
            ADD_FAILURE() << "no exception for " << r.text;
        } catch (const engine::AndroidJavaException& e) {
            EXPECT_NE(std::string(e.what()).find(r.text), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(JavaCalls().empty());
    EXPECT_EQ(JavaFixture().CallStatic<std::string>("DoAppExit"), "");
    EXPECT_EQ(JavaCalls(), std::vector<std::string>{"DoAppExit"});
}

TEST_F(AndroidJavaTest, AMissingClassIsTheBridgeException) {
    JavaFixture();
    try {
        engine::AndroidJavaClass missing("ruv.ovirarero.Missing");
        FAIL() << "no exception";
    } catch (const engine::AndroidJavaException& e) {
        EXPECT_NE(std::string(e.what()).find("java.lang.NoClassDefFoundError: ruv/ovirarero/Missing"), std::string::npos)
            << e.what();
    }
}

TEST_F(AndroidJavaTest, ManyCallsKeepNoReferences) {
    bxtest::JavaAnswer("getDeviceId", "device");
    // A reference kept per call would pile up 5000 times here; the release check below looks at
    // the last argument and answer only.
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(JavaFixture().CallStatic<std::string>("getDeviceId", std::to_string(i)), "device");
    EXPECT_TRUE(bxtest::JavaReferencesReleased());
}

TEST_F(AndroidJavaTest, OtherThreadsAreAttachedForTheirCallsAndDetachedWhenTheyEnd) {
    bxtest::JavaAnswer("getDeviceId", "device");
    auto attached = engine::AndroidJava::GetStats().attachedThreads;
    std::string fromThread;
    std::thread worker([&] { fromThread = JavaFixture().CallStatic<std::string>("getDeviceId", "worker"); });
    // Joined before the checks, since the worker writes fromThread and is detached only as it
    // ends. attachedThreads counts the attachments made so far, so it stays one higher after the
    // thread is gone.
    worker.join();
    EXPECT_EQ(fromThread, "device");
    EXPECT_EQ(engine::AndroidJava::GetStats().attachedThreads, attached + 1);
    EXPECT_EQ(JavaFixture().CallStatic<std::string>("liveThreads", "bx-native"), "0");
}

TEST_F(AndroidJavaTest, OptionsAreFixedOnceTheMachineRuns) {
    JavaFixture();
    EXPECT_TRUE(engine::AndroidJava::IsStarted());
    // JavaFixture has already configured and started the machine, so even default options are
    // refused, and the earlier ones stay in force.
    EXPECT_THROW(engine::AndroidJava::Configure({}), engine::InvalidOperationException);
    EXPECT_EQ(engine::AndroidJava::CurrentOptions().classPath, BX_JAVA_CLASSES);
}

}  // namespace
