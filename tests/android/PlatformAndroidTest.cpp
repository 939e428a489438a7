// The Android platform over the Java bridge class, in a running application.
#include <gtest/gtest.h>

#include "android/JavaFixture.h"
#include "engine/Application.h"
#include "engine/JsonValue.h"
#include "platform/BridgeCallTable.h"
#include "platform/PlatformAndroid.h"
#include "platform/PlatformSdk.h"
#include "ui/AppRunFixture.h"
#include "ui/Lang.h"

namespace {

using bxtest::JavaCalls;
using bx::Lang;

// Starts the application on the Android platform over a reset Java side. SetUp picks the platform
// but leaves StartApp to the tests, so they can first prepare the answers that the wake step and
// the first frame ask for.
class PlatformAndroidTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        bxtest::JavaFixture();
        bxtest::ResetJava();
        AppRunFixture::SetUp();
        bx::PlatformSdk::SelectPlatformType(bx::PlatformType::Android);
    }
    void TearDown() override {
        EXPECT_FALSE(log->Contains(engine::LogType::Warning, "java: "));
        AppRunFixture::TearDown();
    }
    bx::IPlatform& P() { return bx::PlatformSdk::GetInstance(); }
    // The recorded call as the Java side writes it.
    static std::string Recorded(const bxtest::BridgeCall& c) {
        // A call without an argument is the bare method name, while an empty argument still gives
        // "name()".
        return c.argument ? c.method + "(" + *c.argument + ")" : c.method;
    }
};

TEST_F(PlatformAndroidTest, EverySlotCallsItsJavaMethodWithItsArgument) {
    StartApp();
    ASSERT_NE(dynamic_cast<bx::PlatformAndroid*>(&P()), nullptr);
    for (auto& c : bxtest::BridgeCalls()) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + " " + c.method);
        bxtest::ResetJava();
        // Stored under the full call, so the answer belongs to this method with this argument.
        bxtest::JavaAnswer(c.argument ? c.method + "(" + *c.argument + ")" : c.method, bxtest::NativeAnswer(c));
        EXPECT_EQ(c.call(P()), bxtest::ExpectedResult(c));
        EXPECT_EQ(JavaCalls(), std::vector<std::string>{Recorded(c)});
    }
    bxtest::ResetJava();
    // This one is answered without going to Java, hence the empty record.
    EXPECT_FALSE(P().IsInnerRelease());
    EXPECT_TRUE(JavaCalls().empty());
}

TEST_F(PlatformAndroidTest, TheGameStartNoticeCarriesTheDeviceRecord) {
    bxtest::JavaAnswer("PlatformGetChannel", "gp");
    bxtest::JavaAnswer("PlatformGetName", "android");
    engine::Screen::SetResolution(1334, 750);
    StartApp();  // the first frame sends it
    std::string record;
    // The prefix "gameInitSuccess(" has 16 characters, and 17 counts the closing parenthesis too:
    // "gameInitSuccess({})" has 19, so 2 are taken from index 16, giving "{}".
    for (auto& call : JavaCalls())
        if (call.rfind("gameInitSuccess(", 0) == 0) record = call.substr(16, call.size() - 17);
    ASSERT_FALSE(record.empty());
    auto json = engine::Json::Parse(record);
    std::vector<std::string> keys;
    for (auto& [key, value] : json.items()) {
        keys.push_back(key);
        EXPECT_TRUE(value.is_string()) << key;
    }
    // The order counts as well: the keys must come as written, where sorted ones would begin with
    // Channel.
    EXPECT_EQ(keys, (std::vector<std::string>{"Device", "Gpu", "GLESVersion", "Cpu", "TotalMemory", "OS", "Screen",
                                              "Channel", "Platform"}));
    EXPECT_EQ(json["Screen"], "1334x750");
    EXPECT_EQ(json["Channel"], "gp");
    EXPECT_EQ(json["Platform"], "android");
    EXPECT_GT(std::stoi(json["TotalMemory"].get<std::string>()), 0);
    EXPECT_TRUE(log->Contains("platform type: Android"));
    EXPECT_TRUE(log->Contains("platform name: android"));
}

TEST_F(PlatformAndroidTest, PayIsLoggedWithItsDataMasked) {
    StartApp();
    P().DoPay(R"({"order":"A1","token":"tok-7781"})");
    // The whole value is masked, not just the token, so the order number is missing from the log
    // too.
    EXPECT_TRUE(log->Contains(R"(DoPay: data  {"callback":"BXApplication:OnPay","otherParams":"***"})"));
    EXPECT_FALSE(log->Contains("tok-7781"));
    EXPECT_FALSE(log->Contains("A1"));
}

TEST_F(PlatformAndroidTest, AThrowingJavaMethodLeavesTheOperationAndTheBridgeUsable) {
    StartApp();
    bxtest::JavaFail("PlatformLogin", "no network");
    try {
        P().DoLogin();
        FAIL() << "no exception";
    } catch (const engine::AndroidJavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: no network");
    }
    // A throw must not skip the release of the argument, nor leave an exception pending for the
    // next call.
    EXPECT_TRUE(bxtest::JavaReferencesReleased());
    bxtest::JavaAnswer("getDeviceId", "d1");
    EXPECT_EQ(P().GetDeviceId(), "d1");
}

TEST_F(PlatformAndroidTest, NoLanguageSettingsStartTheClientWithTheDefaultsLoggedOnce) {
    StartApp();  // getSDKConfig answers nothing at wake
    EXPECT_TRUE(Lang::HasInited());
    EXPECT_EQ(Lang::CurrentLangCode(), "zh");
    EXPECT_TRUE(log->Contains("PlatformLangConfig, langCode = zh, langMode = 0"));
    auto config = P().GetLangConfig();
    EXPECT_EQ(config.DefaultLang, "zh");
    // The settings were asked for twice, at wake and by GetLangConfig above, but the warning is
    // logged once.
    EXPECT_EQ(log->Count(engine::LogType::Warning, "getSDKConfig gave no language settings"), 1u);
    bxtest::JavaAnswer("getSDKConfig", "not json");
    // Absent settings fall back to defaults; malformed ones are an error.
    EXPECT_THROW(P().GetLangConfig(), engine::FormatException);
}

}  // namespace
