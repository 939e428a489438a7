/*
 * Describes the calls from the platform interface to the native side as data, so that one loop can
 * check a whole platform. A test takes the rows from BridgeCalls, has its native side reply with
 * NativeAnswer, runs the row's call and compares the text it gets with ExpectedResult. The two
 * helpers work from the same row, so the reply and the expectation must be changed together.
 * Running the main server row also sets the global server type, which stays set afterwards.
 */
#pragma once
// The native calls of the phone platforms, slot by slot: the operation, the
// native method it names, its argument text (none: called without one) and
// what becomes of the answer. The Android and iOS tests run it against their
// native sides.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/BXServerConfig.h"
#include "platform/IPlatform.h"

namespace bxtest {

// Decides what ExpectedResult asks for. Returned hands the native answer on, Flag turns it into
// "True" or "False", and Dropped and Nothing both expect the empty text.
enum class ResultKind { Returned, Flag, Dropped, Nothing };

struct BridgeCall {
    // Identifies the row when a method name is not enough, as several rows share getGameConfig.
    // The numbers have gaps, so a slot is not an index into the vector; the iOS test picks out its
    // exceptions by slot.
    int slot;
    std::function<std::string(bx::IPlatform&)> call;  // the result as text ("True"/"False" for a flag)
    std::string method;
    // No value and the empty text differ here: the first means that the method is called without
    // an argument, the second that it is called with "". A native side that always takes a
    // parameter sees "" for both.
    std::optional<std::string> argument;
    ResultKind kind;
};

// Matches the spelling of the flag results that the tests compare as text.
inline std::string FlagText(bool b) { return b ? "True" : "False"; }

// Every slot that reaches the native side, with the server type set to 2
// (GetMainServerUrl) and pay data holding a token.
inline std::vector<BridgeCall> BridgeCalls() {
    using P = bx::IPlatform;
    // Left without its closing brace on purpose. The rows for login and account switch append "}"
    // to complete the JSON, so this text is not valid by itself.
    const std::string login = R"({"callback":"BXApplication:OnLogin","otherParams":"")";
    // Gives a call without a result the same signature as the others by returning the empty text.
    // The inner lambda holds its own copy of f, because it is used long after drop has returned.
    auto drop = [](std::function<void(P&)> f) { return [f](P& p) { f(p); return std::string(); }; };
    return {
        {0, [](P& p) { return p.getPlatformName(); }, "PlatformGetName", "", ResultKind::Returned},
        {1, [](P& p) { return p.GetChannel(); }, "PlatformGetChannel", "", ResultKind::Returned},
        {2, [](P& p) { return p.GetPlatformOSType(); }, "getPlatformOS", "", ResultKind::Returned},
        {3, [](P& p) { return p.GetPackageName(); }, "getPackageName", "", ResultKind::Returned},
        {4, [](P& p) { return p.GetAppCountry(); }, "getAppCountry", "", ResultKind::Returned},
        {5, [](P& p) { return p.GetAdsChannel(); }, "getAdsChannel", "", ResultKind::Returned},
        {6, [](P& p) { return p.GetDeviceModel(); }, "getDeviceModel", "", ResultKind::Returned},
        {7, [](P& p) { return p.GetDevicePushId(); }, "getDevicePushId", "", ResultKind::Returned},
        {8, [](P& p) { return p.GetDeviceId(); }, "getDeviceId", "", ResultKind::Returned},
        {9, [](P& p) { return p.GetDeviceIdIMEI(); }, "getDeviceImei", "", ResultKind::Returned},
        {10, [](P& p) { return p.GetDeviceIdfa(); }, "getDeviceIdfa", "", ResultKind::Returned},
        {11, [](P& p) {
             // Set inside the row's own call, so the expected ServerIndex of 2 does not depend on
             // which rows ran before or on what a test had set.
             bx::BXServerConfig::set_TargetServerType(bx::BXServerConfig::ServerType::OnlineTestServer);
             return p.GetMainServerUrl();
         }, "getMainServerUrl", R"({"ServerIndex":2})", ResultKind::Returned},
        {12, [](P& p) { return p.GetCurrencyCode(); }, "getCurrency", "", ResultKind::Returned},
        {13, [](P& p) { return p.GetLanguage(); }, "getLanguage", "", ResultKind::Returned},
        {14, [](P& p) {
             // The record is flattened to one text so that it fits the string result: the language
             // "en" with mode 2 becomes "en/2".
             auto c = p.GetLangConfig();
             return c.DefaultLang + "/" + std::to_string(c.LangMode);
         }, "getSDKConfig", "", ResultKind::Returned},
        {15, [](P& p) { return FlagText(p.IsOversea()); }, "getGameConfig", "Oversea", ResultKind::Flag},
        {17, [](P& p) { return FlagText(p.IsCoverRelogin()); }, "getGameConfig", "CoverRelogin", ResultKind::Flag},
        {18, drop([](P& p) { p.DoLoginWithChannel("ch9"); }), "PlatformLoginWithChannel",
         R"({"callback":"BXApplication:OnLogin","otherParams":"ch9"})", ResultKind::Dropped},
        {19, drop([](P& p) { p.SwitchAccountWithChannel("ch9"); }), "PlatfromSwitchAccountWithChannel",
         R"({"callback":"BXApplication:OnLogin","otherParams":"ch9"})", ResultKind::Dropped},
        {20, drop([](P& p) { p.SwitchChannelAccountInGame("ch9"); }), "PlatfromSwitchAccountWithChannel",
         R"({"callback":"BXApplication:OnChannelAccountChangeInGame","otherParams":"ch9"})", ResultKind::Dropped},
        {21, drop([](P& p) { p.LogoutChannelAccount("ch9"); }), "doChannelLogout", "ch9", ResultKind::Dropped},
        {22, drop([](P& p) { p.DoLogin(); }), "PlatformLogin", login + "}", ResultKind::Dropped},
        {23, drop([](P& p) { p.SwitchAccount(); }), "PlatformSwitchAccount", login + "}", ResultKind::Dropped},
        {24, drop([](P& p) { p.DoPay(R"({"order":"A1","token":"tok-7781"})"); }), "PlatformPay",
         R"({"callback":"BXApplication:OnPay","otherParams":"{\"order\":\"A1\",\"token\":\"tok-7781\"}"})",
         ResultKind::Dropped},
        {25, drop([](P& p) { p.DoPackageUpdate("https://store/q47", 3, 1); }), "doPackageUpdate",
         R"({"url":"https://store/q47","mode":3,"force":1})", ResultKind::Dropped},
        {27, drop([](P& p) { p.OpenCustomerService(R"({"uid":"7"})"); }), "PlatformOpenKefu", R"({"uid":"7"})",
         ResultKind::Dropped},
        {28, [](P& p) { return FlagText(p.IsNeedSdkExit()); }, "getGameConfig", "NeedSdkExit", ResultKind::Flag},
        {29, drop([](P& p) { p.DoSdkExit(); }), "PlatformDoSdkExit",
         R"({"callback":"BXApplication:DoExitGame","otherParams":""})", ResultKind::Dropped},
        {30, drop([](P& p) { p.DoAppExit(); }), "DoAppExit", std::nullopt, ResultKind::Dropped},
        {31, drop([](P& p) { p.SubmitUinfo("u1"); }), "PlatformSubmitUinfo", "u1", ResultKind::Dropped},
        {32, drop([](P& p) { p.CreateUinfo("u2"); }), "PlatformCreateUinfo", "u2", ResultKind::Dropped},
        {33, drop([](P& p) { p.CompleteGuide(); }), "PlatformCompleteGuide", "", ResultKind::Dropped},
        {34, drop([](P& p) { p.AFLogEvent("lv", "9"); }), "afLogEvent", R"({"eventName":"lv","extra":"9"})",
         ResultKind::Dropped},
        {35, drop([](P& p) { p.PlatformLogEvent("pay", ""); }), "PlatformLogEvent", R"({"eventName":"pay","extra":""})",
         ResultKind::Dropped},
        {36, [](P& p) { return p.GetInitTime(); }, "getInitTimeMillis", "", ResultKind::Returned},
        {37, [](P& p) { return p.GetClipBoardString(); }, "getClipBoardString", "", ResultKind::Returned},
        {38, drop([](P& p) { p.SetClipBoardString("copied"); }), "setClipBoardString", "copied", ResultKind::Dropped},
        {39, drop([](P& p) { p.CopyAssetBundleZip("/w/AssetBundle.zip"); }), "copyAssetBundleZip", "/w/AssetBundle.zip",
         ResultKind::Nothing},
        {40, drop([](P& p) { p.ShareScreenshots("/w/shot.png"); }), "PlatformShareScreenshots", "/w/shot.png",
         ResultKind::Nothing},
        {41, drop([](P& p) { p.InitNaverCafe(); }), "PlatformInitNaverCafe", "", ResultKind::Nothing},
        {42, drop([](P& p) { p.OpenNaverCafe(); }), "PlatformOpenNaverCafe", "", ResultKind::Nothing},
        {43, [](P& p) { return p.GetLogoType(); }, "getGameConfig", "LogoType", ResultKind::Returned},
        {44, drop([](P& p) { p.OnGameLogout(); }), "onGameLogout", "", ResultKind::Dropped},
    };
}

// The answer a test's native side gives for a call, and the result the
// platform should make of it.
inline std::string NativeAnswer(const BridgeCall& c) {
    // CoverRelogin is the flag that gets "true", to prove that only "1" counts as set; the other
    // two get "1". A row without an argument compares unequal to both names.
    if (c.kind == ResultKind::Flag) return c.argument == "Oversea" || c.argument == "NeedSdkExit" ? "1" : "true";
    // This answer has to be JSON, because the platform reads a record from it. ExpectedResult
    // holds the matching "en/2".
    if (c.method == "getSDKConfig") return R"({"DefaultLang":"en","LangMode":2})";
    // The slot makes the answer unique even where rows share a method. The logo type, for example,
    // gets "answer-getGameConfig-43", so an answer meant for another row would show up.
    return "answer-" + c.method + "-" + std::to_string(c.slot);
}
inline std::string ExpectedResult(const BridgeCall& c) {
    switch (c.kind) {
        case ResultKind::Flag: return FlagText(NativeAnswer(c) == "1");  // "true" is not a flag
        case ResultKind::Returned: return c.method == "getSDKConfig" ? "en/2" : NativeAnswer(c);
        // The native side still answers these calls with a text such as "answer-PlatformLogin-22",
        // and the expected empty result shows that it is not passed on.
        default: return "";
    }
}

}  // namespace bxtest
