/*
 * Runs the desktop platform inside a started application and checks its fixed answers, its login
 * panel, its fake payment and its update and service pages. Results come back through the static
 * handler slots of SDKCallback: a test fills a slot, calls the platform or the callback component,
 * and looks at what the handler received. Those slots are shared by the whole process and usually
 * hold lambdas over a test's locals, so the fixture empties them before the start and again before
 * teardown. Other tests cover the records, the password protection, the URL opener and the crash
 * reporter that this platform relies on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "engine/CrashReporter.h"
#include "engine/FileSystem.h"
#include "engine/JsonRecord.h"
#include "engine/Localization.h"
#include "engine/Messages.h"
#include "net/BXServerConfig.h"
#include "platform/BXSDKService.h"
#include "platform/LocalAccount.h"
#include "platform/PlatformLocal.h"
#include "platform/PlatformSdk.h"
#include "platform/ProtectedText.h"
#include "platform/SDKCallback.h"
#include "ui/Alert.h"
#include "ui/AppRunFixture.h"

namespace {

using bx::P_LoginData;
using bx::SDKCallback;

// Empties the slots one by one, because SDKCallback::Clear leaves several of them set. A slot
// added to SDKCallback and used by these tests needs a line here too.
void ClearSlots() {
    SDKCallback::OnLoginCallback = nullptr;
    SDKCallback::OnLoginError = nullptr;
    SDKCallback::OnSdkAccountReload = nullptr;
    SDKCallback::OnSdkAccountChange = nullptr;
    SDKCallback::OnChannelAccountChange = nullptr;
    SDKCallback::OnCharge = nullptr;
    SDKCallback::OnExitGame = nullptr;
    SDKCallback::OnRequestExitGame = nullptr;
    SDKCallback::OnShareScreenshots = nullptr;
}

class PlatformTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        // Comes before StartApp, so that no handler from an earlier test can run during the start.
        ClearSlots();
        StartApp();
    }
    void TearDown() override {
        // Comes before the base teardown: the test body has ended, and its handlers refer to
        // locals that no longer exist.
        ClearSlots();
        AppRunFixture::TearDown();
    }
    bx::IPlatform& P() { return bx::PlatformSdk::GetInstance(); }
    // Looks the component up on each use and dereferences it, so it must not be called after a
    // test has destroyed the component.
    SDKCallback& Callback() { return *bx::BXApplication::Instance().gameObject()->GetComponent<SDKCallback>(); }
    // The cast holds because a desktop build runs the local platform. The result is null until a
    // login or account switch has needed the panel.
    bx::LocalAccount* Panel() { return static_cast<bx::PlatformLocal&>(P()).accountPanel(); }
    // Types into the panel's fields once it has run its first frame, then presses login.
    void LoginThroughPanel(const std::string& name, const std::string& password) {
        Frames(1);
        auto* panel = Panel();
        // A fatal failure here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_NE(panel, nullptr);
        panel->AccountField->EndEdit(name);
        panel->PasswordField->EndEdit(password);
        panel->_btnLogin->Click();
    }
};

// ---- the answer table ----

TEST_F(PlatformTest, FixedAnswers) {
    auto& p = P();
    // The getters all run while the table is being built, before the first comparison.
    struct Row {
        std::string got, expected;
    } rows[] = {
        {p.getPlatformName(), "local"}, {p.GetChannel(), "local"},          {p.GetPlatformOSType(), "android"},
        {p.GetPackageName(), "defaultstring"}, {p.GetAppCountry(), "CN"},   {p.GetAdsChannel(), "local"},
        {p.GetDeviceModel(), "defaultstring"}, {p.GetDevicePushId(), "defaultstring"},
        {p.GetDeviceIdIMEI(), "defaultstring"}, {p.GetDeviceIdfa(), "defaultstring"},
        {p.GetCurrencyCode(), "gp-usd"},       {p.GetInitTime(), "0"},       {p.GetLogoType(), "1"},
    };
    for (auto& r : rows) EXPECT_EQ(r.got, r.expected);
    EXPECT_FALSE(p.IsOversea());
    EXPECT_TRUE(p.IsInnerRelease());
    EXPECT_FALSE(p.IsCoverRelogin());
    EXPECT_FALSE(p.IsNeedSdkExit());
    auto config = p.GetLangConfig();
    EXPECT_EQ(config.DefaultLang, "zh");
    EXPECT_EQ(config.LangMode, 0);
}

TEST_F(PlatformTest, ConfigurationFlagsAreTrueOnlyForOne) {
    // The whole text has to be "1". A longer number, a leading space or the word "true" all count
    // as unset.
    for (auto [answer, expected] : std::vector<std::pair<std::string, bool>>{
             {"1", true}, {"0", false}, {"true", false}, {"", false}, {"11", false}, {" 1", false}})
        EXPECT_EQ(bx::SDKConfigKey::IsFlag(answer), expected) << answer;
}

TEST_F(PlatformTest, InstanceIsMadeOnceAndLogsTypeAndName) {
    EXPECT_EQ(&P(), &P());
    EXPECT_EQ(bx::PlatformSdk::platformType(), bx::PlatformType::Local);  // a desktop build
    EXPECT_TRUE(log->Contains("platform type: Local"));
    EXPECT_TRUE(log->Contains("platform name: local"));
    // The start and this test both asked for the instance, yet the type was logged once, so it was
    // made once.
    EXPECT_EQ(log->Count(engine::LogType::Log, "platform type: "), 1u);
}

TEST_F(PlatformTest, UndefinedTypeThrowsAndKeepsTheInstance) {
    auto* before = &P();
    // Caught by hand rather than with EXPECT_THROW, because the message has to be compared too.
    // FAIL is reached only if nothing was thrown.
    try {
        bx::PlatformSdk::Switch(static_cast<bx::PlatformType>(7));
        FAIL();
    } catch (const engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Undefined platform type: 7");
    }
    // The type is rejected before the current platform is given up, so callers can go on using it.
    EXPECT_EQ(&P(), before);
}

TEST_F(PlatformTest, LanguageAnswer) {
    // No code and plain "zh" both become "zh-CN"; the other codes pass through unchanged.
    for (auto [code, expected] : std::vector<std::pair<std::string, std::string>>{
             {"", "zh-CN"}, {"zh", "zh-CN"}, {"zh-CN", "zh-CN"}, {"en", "en"}, {"zh-TW", "zh-TW"}}) {
        engine::LocalizationManager::SetCurrentLanguageCode(code);
        EXPECT_EQ(P().GetLanguage(), expected) << code;
    }
}

TEST_F(PlatformTest, DeviceIdKeepsTheLastTenCharacters) {
    // Nine characters are fewer than the limit and stay whole, ten are exactly the limit, and the
    // 36-character id below is cut to its last ten, "b4c5d6e7f8".
    engine::SystemInfo::OverrideDeviceUniqueIdentifier("123456789");
    EXPECT_EQ(P().GetDeviceId(), "123456789");
    engine::SystemInfo::OverrideDeviceUniqueIdentifier("0123456789");
    EXPECT_EQ(P().GetDeviceId(), "0123456789");
    engine::SystemInfo::OverrideDeviceUniqueIdentifier("6f1c2a3b-4d5e-6f70-8192-a3b4c5d6e7f8");
    EXPECT_EQ(P().GetDeviceId(), "b4c5d6e7f8");
    // An empty override does not give an empty id. The engine supplies one of 40 characters, and
    // the second read must return the same one.
    engine::SystemInfo::OverrideDeviceUniqueIdentifier("");
    std::string stored = engine::SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(stored.size(), 40u);
    EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), stored);
}

TEST_F(PlatformTest, MainServerAddressFollowsTheServerType) {
    using T = bx::BXServerConfig::ServerType;
    // Type 3 has no address of its own and falls back to the local one, as type 0 does.
    struct Row {
        int type;
        std::string expected;
    } rows[] = {{0, bx::BXServerConfig::LocalSerUrl()},
                {1, bx::BXServerConfig::GsOnlineSerUrl()},
                {2, bx::BXServerConfig::OnlineTestSerUrl()},
                {3, bx::BXServerConfig::LocalSerUrl()}};
    for (auto& r : rows) {
        bx::BXServerConfig::set_TargetServerType(static_cast<T>(r.type));
        EXPECT_EQ(P().GetMainServerUrl(), r.expected) << r.type;
    }
}

TEST_F(PlatformTest, ClipboardRoundTrip) {
    P().SetClipBoardString("複製 text");
    EXPECT_EQ(P().GetClipBoardString(), "複製 text");
}

// ---- callbacks ----

TEST_F(PlatformTest, LoginAnswersByCode) {
    std::vector<std::string> calls;
    // Both handlers write to one list, so the final comparison checks the order and the choice of
    // handler together.
    SDKCallback::OnLoginCallback = [&](const P_LoginData& d) { calls.push_back("ok:" + d.login_id); };
    SDKCallback::OnLoginError = [&](const std::string& m) { calls.push_back("error:" + m); };
    Callback().OnLogin(R"({"code":0,"msg":"denied"})");
    Callback().OnLogin(R"({"login_id":"x"})");  // no code: a failure
    Callback().OnLogin(R"({"code":1,"login_id":"u1"})");
    EXPECT_EQ(calls, (std::vector<std::string>{"error:denied", "error:", "ok:u1"}));
    // With the slot empty, a successful login is ignored. It does not go to the error handler
    // instead, so the list stays at three entries.
    SDKCallback::OnLoginCallback = nullptr;
    Callback().OnLogin(R"({"code":1})");  // nothing happens
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(PlatformTest, ChannelAccountSlotIsOneShot) {
    int calls = 0;
    SDKCallback::OnChannelAccountChange = [&](const P_LoginData&) { ++calls; };
    // The first answer uses up the handler and the second finds an empty slot, so the count stops
    // at 1.
    Callback().OnChannelAccountChangeInGame(R"({"code":1})");
    Callback().OnChannelAccountChangeInGame(R"({"code":1})");
    EXPECT_EQ(calls, 1);
    SDKCallback::OnChannelAccountChange = [&](const P_LoginData&) { ++calls; };
    // The payload is parsed before the slot is emptied. A text that cannot be read therefore
    // throws and leaves the handler waiting for a proper answer.
    EXPECT_THROW(Callback().OnChannelAccountChangeInGame("not json"), engine::FormatException);
    EXPECT_TRUE(static_cast<bool>(SDKCallback::OnChannelAccountChange));  // unread payload: slot kept
    std::string error;
    SDKCallback::OnLoginError = [&](const std::string& m) { error = m; };
    // A refused change also uses up the slot, but its message goes to the login error handler and
    // the count stays at 1.
    Callback().OnChannelAccountChangeInGame(R"({"code":3,"msg":"m"})");
    EXPECT_FALSE(static_cast<bool>(SDKCallback::OnChannelAccountChange));
    EXPECT_EQ(error, "m");
    EXPECT_EQ(calls, 1);
}

TEST_F(PlatformTest, ClearEmptiesThreeSlots) {
    int fired = 0;
    auto bump = [&] { ++fired; };
    SDKCallback::OnExitGame = bump;
    SDKCallback::OnSdkAccountReload = bump;
    SDKCallback::OnSdkAccountChange = [&](const P_LoginData&) { ++fired; };
    SDKCallback::OnLoginCallback = [&](const P_LoginData&) { ++fired; };
    SDKCallback::OnLoginError = [&](const std::string&) { ++fired; };
    SDKCallback::OnChannelAccountChange = [&](const P_LoginData&) { ++fired; };
    SDKCallback::OnRequestExitGame = bump;
    SDKCallback::OnShareScreenshots = bump;
    SDKCallback::OnCharge = [&](int32_t, const std::string&) { ++fired; };
    // Clear drops the handlers for exit, account reload and account change; the ones for login,
    // login error, channel change, exit request, sharing and payment stay.
    SDKCallback::Clear();
    auto& cb = Callback();
    cb.DoExitGame("");
    cb.OnRelogin(R"({"code":1})");
    cb.OnAccountChangeInGame(R"({"code":1})");
    // These three calls go to the emptied slots and have to pass without effect.
    EXPECT_EQ(fired, 0);
    cb.OnLogin(R"({"code":1})");
    cb.OnLogin(R"({"code":0})");
    cb.OnChannelAccountChangeInGame(R"({"code":1})");
    cb.RequestExitGame("");
    cb.PlatformShareScreenshots("");
    cb.OnPay(R"({"code":2,"msg":"x"})");
    // One for each call since the check above. The two logins count separately, since code 1
    // reaches the login handler and code 0 the error handler.
    EXPECT_EQ(fired, 6);
}

TEST_F(PlatformTest, ReloginAndMessagesByName) {
    int reloads = 0;
    SDKCallback::OnSdkAccountReload = [&] { ++reloads; };
    // Goes by object and method name, as an answer from a native side does, and a frame is run
    // before the check so that the message has been delivered.
    engine::SendMessage("BXApplication", "OnRelogin", R"({"code":1})");
    Frames(1);
    EXPECT_EQ(reloads, 1);
    std::pair<int, std::string> charge;
    SDKCallback::OnCharge = [&](int32_t c, const std::string& m) { charge = {c, m}; };
    engine::SendMessage("BXApplication", "OnPay", R"({"code":5,"msg":"paid"})");
    Frames(1);
    EXPECT_EQ(charge, (std::pair<int, std::string>{5, "paid"}));
}

TEST_F(PlatformTest, MalformedNativeAnswerIsLoggedAndCallsNothing) {
    int calls = 0;
    SDKCallback::OnLoginCallback = [&](const P_LoginData&) { ++calls; };
    SDKCallback::OnLoginError = [&](const std::string&) { ++calls; };
    engine::SendMessage("BXApplication", "OnLogin", "{\"code\":");
    // Valid JSON, but an array where a record is expected, so it fails just like the cut-off text
    // above it. Sent by name, the errors end up in the log and do not reach the sender.
    engine::SendMessage("BXApplication", "OnLogin", "[1]");
    Frames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log->Count(engine::LogType::Exception, "FormatException"), 2u);
}

TEST_F(PlatformTest, RecordsWriteEveryFieldInOrderAndReadAbsentKeysAsDefaults) {
    P_LoginData d;
    d.code = 1;
    d.login_id = "a&b";
    d.login_channel = "local";
    // The untouched fields are written as empty texts, the order is fixed, and "&" is not escaped.
    EXPECT_EQ(engine::Json::ToJson(d),
              R"({"code":1,"login_id":"a&b","login_session":"","login_channel":"local","msg":""})");
    auto back = engine::Json::FromJson<bx::P_UpdateParams>(R"({"mode":3})");
    EXPECT_EQ(back.mode, 3);
    EXPECT_EQ(back.force, 0);
    EXPECT_EQ(back.url, "");
    // A number in quotes is not converted: a value of the wrong type throws, while an absent key
    // quietly becomes 0 or the empty text.
    EXPECT_THROW(engine::Json::FromJson<bx::P_UpdateParams>(R"({"mode":"3"})"), engine::FormatException);
    EXPECT_THROW(engine::Json::FromJson<bx::P_UpdateParams>(R"([1])"), engine::FormatException);
}

// ---- login ----

TEST_F(PlatformTest, StoredLoginAnswersAtOnce) {
    // With both a name and a password stored, the login answers within the call itself, so no
    // frames are run before the checks.
    bx::LocalAccount::StoreLogin("alice", "s3cret");
    std::vector<P_LoginData> got;
    SDKCallback::OnLoginCallback = [&](const P_LoginData& d) { got.push_back(d); };
    P().DoLogin();
    P().DoLoginWithChannel("any");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[0].login_id, "alice");
    EXPECT_EQ(got[0].login_session, "s3cret");
    EXPECT_EQ(got[0].login_channel, "local");
    // The panel was not even created, let alone shown.
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(PlatformTest, LoginWithoutPasswordShowsThePanelAndStoresProtected) {
    // Stores a name without a password, which is not enough for an immediate login.
    engine::PlayerPrefs::SetString("loginName", "bob");
    std::vector<P_LoginData> got;
    SDKCallback::OnLoginCallback = [&](const P_LoginData& d) { got.push_back(d); };
    P().DoLogin();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(log->Contains("crate local account"));
    EXPECT_TRUE(Panel()->gameObject()->activeSelf());
    // The handler has to wait for the button; showing the panel is not an answer.
    EXPECT_TRUE(got.empty());
    // The panel fills its fields during its first frame, so the name can be read only after this.
    Frames(1);
    EXPECT_EQ(Panel()->AccountField->text(), "bob");  // the stored name is loaded into its field
    // The space and the "&" check that the password reaches the handler unchanged.
    Panel()->PasswordField->EndEdit("pa ss&word");
    Panel()->_btnLogin->Click();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].login_id, "bob");
    EXPECT_EQ(got[0].login_session, "pa ss&word");
    EXPECT_FALSE(Panel()->gameObject()->activeSelf());
    // What was stored has to be the protected form, with no readable part of the password in it or
    // in the log.
    std::string stored = engine::PlayerPrefs::GetString("loginPasswords");
    EXPECT_TRUE(bx::ProtectedText::IsProtected(stored));
    EXPECT_EQ(stored.find("pa ss"), std::string::npos);
    EXPECT_FALSE(log->Contains("pa ss&word"));
    // the next login uses the stored account without the panel
    P().DoLogin();
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(PlatformTest, SwitchAccountAlwaysShowsThePanelAndCancelGivesNoAnswer) {
    // A stored login would satisfy DoLogin at once, so the panel seen below is due to the account
    // switch.
    bx::LocalAccount::StoreLogin("alice", "pw");
    int answers = 0;
    SDKCallback::OnLoginCallback = [&](const P_LoginData&) { ++answers; };
    P().SwitchAccount();
    ASSERT_NE(Panel(), nullptr);
    Frames(1);
    Panel()->_btnCancel->Click();
    EXPECT_FALSE(Panel()->gameObject()->activeSelf());
    EXPECT_EQ(answers, 0);
    // Cancelling hides the panel without destroying it, and the second switch has to show the same
    // object again.
    auto* first = Panel();
    P().SwitchAccountWithChannel("c");
    EXPECT_EQ(Panel(), first);  // reused
    EXPECT_TRUE(Panel()->gameObject()->activeSelf());
}

TEST_F(PlatformTest, ChannelSwitchAnswersAtTheChannelHandler) {
    std::string id;
    // Only the channel slot is filled. The panel is the same as for a login, so the id arriving
    // here shows that the request's own handler was remembered.
    SDKCallback::OnChannelAccountChange = [&](const P_LoginData& d) { id = d.login_id; };
    P().SwitchChannelAccountInGame("c");
    LoginThroughPanel("carol", "pw");
    EXPECT_EQ(id, "carol");
}

TEST_F(PlatformTest, MissingSdkCallbackThrows) {
    // The component goes while the application object stays. The platform has to report the
    // missing component by message when a payment needs it.
    engine::Object::DestroyImmediate(&Callback());
    try {
        P().DoPay("x");
        FAIL();
    } catch (const engine::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Can't find the SDKCallback Component: BXApplication");
    }
}

// ---- protected password ----

TEST_F(PlatformTest, ProtectedPasswordAtRest) {
    std::string value = bx::ProtectedText::Protect("hunter2");
    EXPECT_TRUE(bx::ProtectedText::IsProtected(value));
    EXPECT_EQ(bx::ProtectedText::Unprotect(value), "hunter2");
    // Equal passwords must not give equal stored values, so a test cannot compare protected texts
    // directly.
    EXPECT_NE(bx::ProtectedText::Protect("hunter2"), value);  // a fresh nonce each time
    struct stat st {};
    ASSERT_EQ(::stat(bx::ProtectedText::KeyPath().c_str(), &st), 0);
    // The mask keeps the permission bits only. The key file has to be readable and writable by its
    // owner and by nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // a plain value stored before protection is the password itself
    EXPECT_EQ(bx::ProtectedText::Unprotect("old-plain"), "old-plain");
    // a damaged value does not authenticate
    std::string damaged = value;
    // Changes a single character near the end. An 'A' becomes 'B' and anything else becomes 'A',
    // so the result always differs from the original.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(bx::ProtectedText::Unprotect(damaged), "");
    // Marked as protected but with an unreadable body. It gives the empty text and is not taken
    // for a plain password, as "old-plain" was.
    EXPECT_EQ(bx::ProtectedText::Unprotect("bxp1:!!"), "");
    // a key file readable by others is narrowed
    ::chmod(bx::ProtectedText::KeyPath().c_str(), 0644);
    // Reading still works with the wider permissions, and the check below shows that it also put
    // them back to owner only.
    EXPECT_EQ(bx::ProtectedText::Unprotect(value), "hunter2");
    ASSERT_EQ(::stat(bx::ProtectedText::KeyPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(log->Contains("hunter2"));
}

TEST_F(PlatformTest, LostKeyMeansNoStoredPassword) {
    bx::LocalAccount::StoreLogin("alice", "pw");
    // Without its key the stored password can no longer be read, so the login acts as if there
    // were none and shows the panel instead of failing.
    std::filesystem::remove(bx::ProtectedText::KeyPath());
    P().DoLogin();
    EXPECT_NE(Panel(), nullptr);
}

// ---- pay, update, customer service ----

TEST_F(PlatformTest, FakePayAnswersAfterOneSecondOfGameTime) {
    std::vector<std::pair<int, std::string>> got;
    SDKCallback::OnCharge = [&](int32_t c, const std::string& m) { got.emplace_back(c, m); };
    P().DoPay("{\"anything\":1}");
    // Five frames make 0.5 seconds of game time, so no answer may have come. The six below bring
    // it to 1.1 seconds, past the one-second delay with a frame to spare for rounding.
    Frames(5, 0.1f);
    EXPECT_TRUE(got.empty());
    Frames(6, 0.1f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(got[0].second, "本地包无法完成支付流程，请在数据后台进行支付");
}

TEST_F(PlatformTest, FakePayStopsWithItsComponent) {
    int calls = 0;
    SDKCallback::OnCharge = [&](int32_t, const std::string&) { ++calls; };
    P().DoPay("");
    // The wait belongs to the callback component and ends with it. The ten frames after this make
    // 2 seconds, twice the delay, and still no answer may come.
    engine::Object::DestroyImmediate(&Callback());
    Frames(10, 0.2f);
    EXPECT_EQ(calls, 0);
}

TEST_F(PlatformTest, PackageUpdateAlertsByModeAndForce) {
    struct Row {
        int mode, force;
        std::string text, button;
        // What a click on the button has to cause: a page opened, the application asked to quit,
        // the caller's function run, the alert closed.
        bool opens, quits, callback, closes;
    } rows[] = {
        {1, 0, "发现新版本, 需要下载安装包更新! 该版本为可选更新.", "下  载", true, false, true, true},
        {2, 1, "发现新版本, 需要下载安装包更新! 该版本为必要更新.", "下  载", true, false, false, false},
        {3, 0, "发现新版本, 需要到应用商店或对应平台下载更新! 该版本为可选更新.", "确定", false, false, true, true},
        {4, 1, "发现新版本, 需要到应用商店或对应平台下载更新! 该版本为必要更新.", "确定", false, true, false, false},
    };
    for (auto& r : rows) {
        // Shows the row as a two-digit number, so mode 2 with force 1 reads 21.
        SCOPED_TRACE(r.mode * 10 + r.force);
        // A quit request, an opened address or an alert left open by one row would spoil the next,
        // so each row starts on a fresh engine. The options have to be prepared again before
        // StartApp.
        RestartEngine();
        bx::PrepareRun(sceneOptions);
        engine::UrlOpener::Clear();
        StartApp();
        int called = 0;
        P().DoPackageUpdate("https://example.invalid/pkg.apk", r.mode, r.force, [&] { ++called; });
        auto* root = bx::Alert::Root();
        ASSERT_NE(root, nullptr);
        // The engine is fresh, so the update alert is the first child of the alert root.
        auto* alert = root->transform().GetChild(0)->gameObject()->GetComponent<bx::AlertOkN>();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->AlertText()->text, r.text);
        EXPECT_EQ(alert->ButtonText(), r.button);
        alert->_btn->Click();
        // Modes 1 and 2 open the address and modes 3 and 4 do not. A forced update never runs the
        // callback and keeps its alert open, and the forced store update also quits.
        EXPECT_EQ(engine::UrlOpener::Opened().size(), r.opens ? 1u : 0u);
        EXPECT_EQ(engine::Application::isQuitRequested(), r.quits);
        EXPECT_EQ(called, r.callback ? 1 : 0);
        // The closed alert leaves its parent only after a frame, so the children are counted after
        // one.
        Frames(1);
        EXPECT_EQ(root->transform().childCount(), r.closes ? 0 : 1);
    }
    EXPECT_TRUE(log->Contains("PlatformLocal.DoPackageUpdate, url=https://example.invalid/pkg.apk, mode=4, force=1."));
}

TEST_F(PlatformTest, CustomerServiceAddressEncodesMembersInOrder) {
    P().OpenCustomerService(R"({"uid":12,"name":"a&b=c","vip":true})");
    ASSERT_EQ(engine::UrlOpener::Opened().size(), 1u);
    // The members keep their order. In the values "&" becomes %26 and "=" becomes %3D, the number
    // stays as written, and true is spelled "True".
    EXPECT_EQ(engine::UrlOpener::Opened()[0], "https://cs.q47game.com/gate.php?uid=12&name=a%26b%3Dc&vip=True");
    EXPECT_THROW(P().OpenCustomerService("[1,2]"), engine::FormatException);
    EXPECT_THROW(P().OpenCustomerService("{bad"), engine::FormatException);
    // An array and a broken text both throw before any page is opened, so the count is still 1.
    EXPECT_EQ(engine::UrlOpener::Opened().size(), 1u);
}

TEST_F(PlatformTest, OnlyWebAddressesAreOpened) {
    // Covers other schemes, blanks and a line break inside the address, text before the scheme,
    // and no text at all.
    for (std::string bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x y", "-n http://a", "",
                            "http://a\nb", "ftp://host"})
        EXPECT_FALSE(engine::UrlOpener::OpenURL(bad)) << bad;
    // The scheme is compared without regard to case. This is also the one address that gets
    // recorded, since refused ones leave no trace in the list.
    EXPECT_TRUE(engine::UrlOpener::OpenURL("HTTPS://example.invalid/a?b=1"));
    EXPECT_EQ(engine::UrlOpener::Opened().size(), 1u);
}

TEST_F(PlatformTest, AppExitQuits) {
    P().DoAppExit();
    // Only the request is recorded, so the test process itself goes on running.
    EXPECT_TRUE(engine::Application::isQuitRequested());
}

// ---- SDK service and crash reporter ----

TEST_F(PlatformTest, ServiceStartsTheCrashReporter) {
    namespace cr = engine::CrashReporter;
    // Nothing in this test starts the reporter; that already happened during StartApp in SetUp.
    EXPECT_TRUE(cr::IsStarted());
    EXPECT_EQ(cr::AppId(), "e0f8c1d7b3");
    EXPECT_EQ(cr::Channel(), "local");
    EXPECT_EQ(cr::Version(), "9.9.9.9");
    // The reporter has to be started before the platform is chosen, so that an error in that
    // choice can be reported.
    EXPECT_LT(log->IndexOf("InitCrashReportSdk: start"), log->IndexOf("platform type: "));
    // The application passes the user id on, and the report below has to carry it, so the id is
    // set first.
    bx::BXApplication::SetUid("u-77");
    EXPECT_EQ(cr::UserId(), "u-77");
    bx::BXSDKService::ReportException(engine::InvalidOperationException("boom"), "while testing");
    EXPECT_EQ(cr::ReportCount(), 1);
    // The report is read back from its file, to check that the context and the user id were
    // written and not merely counted.
    std::string reports = engine::FileSystem::ReadFile(cr::ReportFile());
    EXPECT_NE(reports.find("while testing"), std::string::npos);
    EXPECT_NE(reports.find("u-77"), std::string::npos);
    EXPECT_TRUE(log->Contains("crash report: while testing"));
}

TEST_F(PlatformTest, TerminateClearsTheThreeSlots) {
    int exits = 0;
    SDKCallback::OnExitGame = [&] { ++exits; };
    SDKCallback::OnRequestExitGame = [&] { ++exits; };
    // Destroying the application has the effect of SDKCallback::Clear. The exit handler is gone,
    // but the one for exit requests outlives the application until ClearSlots removes it.
    engine::Object::DestroyImmediate(bx::BXApplication::Instance().gameObject());
    EXPECT_FALSE(static_cast<bool>(SDKCallback::OnExitGame));
    EXPECT_TRUE(static_cast<bool>(SDKCallback::OnRequestExitGame));
}

}  // namespace
