// The iOS platform over its one native entry, with and without a native side.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "engine/IosNative.h"
#include "platform/BridgeCallTable.h"
#include "platform/PlatformIos.h"
#include "platform/PlatformSdk.h"
#include "ui/AppRunFixture.h"
#include "ui/Lang.h"

namespace {

// One call as the native side received it. The defaulted comparison lets the tests search for a
// call and compare whole lists.
struct NativeCall {
    std::string func, param;
    bool operator==(const NativeCall&) const = default;
};

class PlatformIosTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        // Chosen before a test calls StartApp, so that the application starts on the iOS platform
        // and not on the desktop default.
        bx::PlatformSdk::SelectPlatformType(bx::PlatformType::Ios);
    }
    void TearDown() override {
        // The registered lambda holds a pointer to this fixture, so it has to go before the
        // fixture does. Tests that registered nothing pass through here too.
        engine::IosNative::RegisterEntry(nullptr);
        AppRunFixture::TearDown();
    }
    // A native side that records each call and answers from `answers`
    // (by function name, or "name(param)" first).
    void RegisterNativeSide() {
        engine::IosNative::RegisterEntry([this](const std::string& func, const std::string& param) {
            calls.push_back({func, param});
            // The key with the parameter is tried first, so "getGameConfig(Oversea)" can be
            // answered apart from other getGameConfig calls. With neither key present the answer
            // is the empty text.
            auto it = answers.find(func + "(" + param + ")");
            if (it == answers.end()) it = answers.find(func);
            return it == answers.end() ? std::string() : it->second;
        });
    }
    bx::IPlatform& P() { return bx::PlatformSdk::GetInstance(); }
    std::vector<NativeCall> calls;
    std::map<std::string, std::string> answers;
};

TEST_F(PlatformIosTest, WithoutTheNativeSideFlagsAreFalseAndTextsEmpty) {
    StartApp();  // the language service wakes on no language settings
    ASSERT_NE(dynamic_cast<bx::PlatformIos*>(&P()), nullptr);
    EXPECT_TRUE(bx::Lang::HasInited());
    EXPECT_EQ(bx::Lang::CurrentLangCode(), "zh");
    for (auto& c : bxtest::BridgeCalls()) {
        SCOPED_TRACE(c.method);
        std::string got = c.call(P());
        // Two calls have a default of their own when nothing answers: the language settings fall
        // back to "zh/0" and the start time to "0".
        if (c.kind == bxtest::ResultKind::Flag) EXPECT_EQ(got, "False");
        else if (c.method == "getSDKConfig") EXPECT_EQ(got, "zh/0");
        else if (c.method == "getInitTimeMillis") EXPECT_EQ(got, "0");
        else EXPECT_EQ(got, "");
    }
    EXPECT_FALSE(P().IsInnerRelease());
    // The count covers the start and the table's own request for the settings, so the warning must
    // not repeat.
    EXPECT_EQ(log->Count(engine::LogType::Warning, "getSDKConfig gave no language settings"), 1u);
}

TEST_F(PlatformIosTest, EveryCallGoesThroughTheNativeEntryWithTheAndroidNamesAndArguments) {
    RegisterNativeSide();
    StartApp();
    for (auto& c : bxtest::BridgeCalls()) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + " " + c.method);
        // Forgets the calls made by the start and by the row before, so that the comparison below
        // sees this row alone.
        calls.clear();
        // Keyed by method and argument together. A call with the wrong argument finds no answer
        // and gets the empty text, which fails the rows that return something.
        answers = {{c.argument ? c.method + "(" + *c.argument + ")" : c.method, bxtest::NativeAnswer(c)}};
        std::string got = c.call(P());
        if (c.slot == 36) {  // "0" without asking the native side
            EXPECT_EQ(got, "0");
            EXPECT_TRUE(calls.empty());
        } else if (c.slot == 39) {  // copying the packaged archive is Android's
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_EQ(got, bxtest::ExpectedResult(c));
            // DoAppExit passes the empty text where Android passes nothing.
            std::vector<NativeCall> expected{{c.method, c.argument.value_or("")}};
            // Compares the whole list, so an extra native call fails the test just as a missing
            // one does.
            EXPECT_EQ(calls, expected);
        }
    }
}

TEST_F(PlatformIosTest, FiveGettersLogTheirOwnNameAndTheGameStartNoticeIsEmpty) {
    RegisterNativeSide();
    StartApp();
    // This notice is sent while the application starts, which is why the native side is registered
    // before StartApp.
    EXPECT_NE(std::find(calls.begin(), calls.end(), NativeCall{"gameInitSuccess", ""}), calls.end());
    std::pair<const char*, std::function<void(bx::IPlatform&)>> getters[] = {
        {"getPlatformName", [](bx::IPlatform& p) { p.getPlatformName(); }},
        {"GetChannel", [](bx::IPlatform& p) { p.GetChannel(); }},
        {"GetPlatformOSType", [](bx::IPlatform& p) { p.GetPlatformOSType(); }},
        {"GetAdsChannel", [](bx::IPlatform& p) { p.GetAdsChannel(); }},
        {"GetMainServerUrl", [](bx::IPlatform& p) { p.GetMainServerUrl(); }},
    };
    for (auto& [name, call] : getters) {
        // Counted as a difference, because the start may already have logged the same name.
        size_t before = log->Count(engine::LogType::Log, name);
        call(P());
        EXPECT_EQ(log->Count(engine::LogType::Log, name), before + 1) << name;
    }
    P().DoPay(R"({"token":"tok-7781"})");
    // The log line keeps the callback but masks the pay data, so the token must not turn up
    // anywhere in the log.
    EXPECT_TRUE(log->Contains(R"(DoPay: data  {"callback":"BXApplication:OnPay","otherParams":"***"})"));
    EXPECT_FALSE(log->Contains("tok-7781"));
}

}  // namespace
