// The test panel on a running application: its template from the shipped
// bundles, its commands against the real switches, the message line's
// colours, punch and hide on the manual clock, and the template by pointer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "platform/PlatformLocal.h"
#include "platform/PlatformSdk.h"
#include "res/VersionManager.h"
#include "ui/AppRunFixture.h"
#include "ui/BXLangLocalConfig.h"
#include "ui/DebugSmallTools.h"
#include "ui/Lang.h"
#include "util/DeploymentSettings.h"

namespace {

using bx::BXLangLocalConfig;
using bx::DebugSmallTools;
using bx::Lang;

// The shipped access codes (defaults of their settings).
constexpr const char* kLangCode = "k84+dune";
constexpr const char* kTestModeCode = "w74+tur";
constexpr const char* kUpdateCode = "plumtree";
constexpr const char* kLocalSerCode = "q47+local+dev!";
constexpr const char* kOnlineTestSerCode = "q47+online+test!";
constexpr const char* kServerListCode = "k36fabric-mellow";

const engine::Color kRed{1, 0, 0, 1};
const engine::Color kBlue{0, 0, 1, 1};

class OverseaPlatform final : public bx::PlatformLocal {
public:
    bool IsOversea() override { return true; }
};

class DebugSmallToolsTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        StartApp();
    }
    void TearDown() override {
        if (closedPort >= 0) ::close(closedPort);
        AppRunFixture::TearDown();
    }
    // Opens the panel and runs its first frame.
    DebugSmallTools* Open() {
        panel = engine::Ref<DebugSmallTools>(DebugSmallTools::Open());
        Frames(1);
        return panel.Get();
    }
    void Type(const std::string& code) { panel->_input->set_text(code); }
    void Press(const engine::Ref<engine::ui::Button>& button) { button->Click(); }
    engine::ui::Text& Msg() { return *panel->_textMsg; }
    bool MsgShown() { return Msg().gameObject()->activeSelf(); }
    // Counts the firings of an application event.
    int& Count(const std::string& evt) {
        auto& n = counts[evt];
        bx::BXApplication::Instance().RegisterEvent(evt, [&n](const std::string&) { ++n; });
        return n;
    }
    bool Closed() {
        Frames(1);  // destruction takes effect at the end of the frame
        return !engine::GameObject::Find("pfb_DebugSmallTools(Clone)");
    }
    bool Logged(const std::string& text) {
        for (auto& e : log->Entries())
            if (e.message.find(text) != std::string::npos) return true;
        return false;
    }
    int StoredServer() { return engine::PlayerPrefs::GetInt("last connected server", 0); }
    // Points every service address of the run at a loopback port that is
    // bound and never listens, so a check goes nowhere and ends refused.
    void RefuseServiceRequests() {
        closedPort = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(closedPort, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(closedPort, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t n = sizeof a;
        ASSERT_EQ(::getsockname(closedPort, reinterpret_cast<sockaddr*>(&a), &n), 0);
        std::string base = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
        for (const char* key : {"GsOnlineSerUrl", "OnlineTestSerUrl", "LocalSerUrl"}) bx::DeploymentSettings::Set(key, base);
    }

    engine::Ref<DebugSmallTools> panel;
    std::map<std::string, int> counts;
    int closedPort = -1;
};

// ---- refused codes ----------------------------------------------------------------------

// Each command with a code refuses another switch's code and a wrong one:
// the red message, the panel open, every setting as it was, nothing logged.
TEST_F(DebugSmallToolsTest, RefusedCodesShowTheRedMessageAndChangeNothing) {
    struct Row {
        const char* command;
        engine::Ref<engine::ui::Button> DebugSmallTools::*button;
        const char* otherSwitchsCode;
    } rows[] = {
        {"local server", &DebugSmallTools::_btnForLocalSer, kOnlineTestSerCode},
        {"online test server", &DebugSmallTools::_btnForOnlineTestSer, kLocalSerCode},
        {"test mode", &DebugSmallTools::_btnForTestMode, kLangCode},
        {"package update", &DebugSmallTools::_btnPackageUpdate, kTestModeCode},
        {"hot update", &DebugSmallTools::_btnHotUpdate, kServerListCode},
        {"translation", &DebugSmallTools::_btnLangOnOff, kUpdateCode},
        {"server list", &DebugSmallTools::_btnServerListOnOff, kLangCode},
    };
    engine::PlayerPrefs::SetInt("last connected server", 1);
    Open();
    int& refreshed = Count(bx::BXApplication::EventOnForceRefreshServerList);
    int& switched = Count(bx::BXApplication::EventOnSwitchServerOnOff);
    engine::PlayerPrefs::Save();
    for (auto& r : rows) {
        for (const char* code : {"typed-but-wrong-1", r.otherSwitchsCode}) {
            SCOPED_TRACE(std::string(r.command) + " with " + code);
            Type(code);
            Press(panel.Get()->*r.button);
            EXPECT_EQ(Msg().text, "密码有误");
            EXPECT_EQ(Msg().color, kRed);
            EXPECT_TRUE(MsgShown());
            EXPECT_FALSE(Closed());
            EXPECT_EQ(StoredServer(), 1);
            EXPECT_EQ(engine::PlayerPrefs::GetString("BXDebugLevel"), "Dev");
            EXPECT_FALSE(engine::PlayerPrefs::HasKey("Test+LangEnabled"));
            EXPECT_FALSE(engine::PlayerPrefs::HasKey("SwitchServerOnOff"));
            EXPECT_TRUE(bx::VersionManager::CheckUrl().empty());
            EXPECT_FALSE(Logged(code));
        }
    }
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(switched, 0);
    EXPECT_FALSE(Lang::Enabled());
}

// The second refusal replaces the first and its second counts from it; a
// running punch ends on the line's own scale before the next one starts.
TEST_F(DebugSmallToolsTest, TwoRefusalsWithinASecondTheSecondReplacesTheFirstAndCountsItsOwnSecond) {
    Open();
    Type("nope");
    Press(panel->_btnForTestMode);
    Frames(6, 0.05f);  // 0.3 s: the first message is mid-punch
    EXPECT_NE(Msg().transform().localScale().x, 1.0f);
    panel->_dropdownLang->set_value(1);  // the list's own refusal text
    EXPECT_EQ(Msg().text, "密码有误");
    EXPECT_EQ(Msg().transform().localScale(), (engine::Vector3{1, 1, 1}));
    Frames(15, 0.05f);  // 0.75 s after the second, 1.05 s after the first
    EXPECT_TRUE(MsgShown());
    EXPECT_TRUE(panel->hidePending());
    Frames(6, 0.05f);  // 1.05 s after the second
    EXPECT_FALSE(MsgShown());
    EXPECT_EQ(Msg().transform().localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_FALSE(panel->hidePending());
}

TEST_F(DebugSmallToolsTest, TheMessageWaitsForGameTime) {
    Open();
    Type("nope");
    Press(panel->_btnHotUpdate);
    engine::Time::set_timeScale(0);
    Frames(120);
    EXPECT_TRUE(MsgShown());
    engine::Time::set_timeScale(1);
    Frames(61);
    EXPECT_FALSE(MsgShown());
}

// ---- server commands ------------------------------------------------------------------------

TEST_F(DebugSmallToolsTest, TheServerSwitchesStoreTheirTypeRefreshTheListAndClose) {
    struct Row {
        engine::Ref<engine::ui::Button> DebugSmallTools::*button;
        const char* code;
        int stored;
    } rows[] = {
        {&DebugSmallTools::_btnForLocalSer, kLocalSerCode, 3},
        {&DebugSmallTools::_btnForOnlineTestSer, kOnlineTestSerCode, 2},
    };
    int& refreshed = Count(bx::BXApplication::EventOnForceRefreshServerList);
    for (auto& r : rows) {
        SCOPED_TRACE(r.code);
        engine::PlayerPrefs::SetInt("last connected server", 1);
        Open();
        refreshed = 0;
        Type(r.code);
        Press(panel.Get()->*r.button);
        EXPECT_EQ(StoredServer(), r.stored);
        EXPECT_EQ(refreshed, 1);
        EXPECT_TRUE(Closed());
        EXPECT_FALSE(Logged(r.code));
    }
}

// The factory button needs no code: the default server, a refreshed list,
// and on an overseas build the server-list switch toggled after the refresh
// turned it on.
TEST_F(DebugSmallToolsTest, TheFactoryResetWithAnEmptyCodeResetsTheServerAndCloses) {
    struct Row {
        bool oversea;
        int switchStored;
        int switchEvents;
    } rows[] = {{false, -1, 0}, {true, 0, 2}};
    int& refreshed = Count(bx::BXApplication::EventOnForceRefreshServerList);
    int& switched = Count(bx::BXApplication::EventOnSwitchServerOnOff);
    for (auto& r : rows) {
        SCOPED_TRACE(r.oversea ? "overseas" : "inland");
        if (r.oversea) bx::PlatformSdk::Install(std::make_unique<OverseaPlatform>());
        engine::PlayerPrefs::SetInt("last connected server", 2);
        Open();
        refreshed = switched = 0;
        ASSERT_EQ(panel->_input->text(), "");
        Press(panel->_btnForFactory);
        EXPECT_EQ(StoredServer(), 3);  // the local platform's default
        EXPECT_EQ(refreshed, 1);
        EXPECT_EQ(switched, r.switchEvents);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("SwitchServerOnOff", -1), r.switchStored);
        EXPECT_TRUE(Closed());
    }
}

// The server-list code is a setting (the shipped code its default),
// compared exactly; the switch toggles, no message shows, the panel stays.
TEST_F(DebugSmallToolsTest, TheServerListCodeIsASettingComparedExactly) {
    Open();
    int& switched = Count(bx::BXApplication::EventOnSwitchServerOnOff);
    for (const char* wrong : {"K36fabric-mellow", "k36fabric-mellow ", "k36fabric-mello", ""}) {
        Type(wrong);
        Press(panel->_btnServerListOnOff);
        EXPECT_EQ(Msg().text, "密码有误") << "'" << wrong << "'";
    }
    EXPECT_EQ(switched, 0);
    Frames(61);
    Type(kServerListCode);
    Press(panel->_btnServerListOnOff);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SwitchServerOnOff", -1), 1);
    Press(panel->_btnServerListOnOff);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SwitchServerOnOff", -1), 0);
    EXPECT_EQ(switched, 2);
    EXPECT_FALSE(MsgShown());
    EXPECT_FALSE(Closed());

    bx::DeploymentSettings::Set(DebugSmallTools::SettingServerListAccessCode, "another+code");
    Press(panel->_btnServerListOnOff);
    EXPECT_EQ(Msg().text, "密码有误");
    Type("another+code");
    Press(panel->_btnServerListOnOff);
    EXPECT_EQ(switched, 3);
    EXPECT_FALSE(Logged(kServerListCode));
    EXPECT_FALSE(Logged("another+code"));
}

// ---- test mode and test updates -------------------------------------------------------------

TEST_F(DebugSmallToolsTest, TestModeFromReleaseIsStoredAsDev) {
    bx::BXApplication::Instance().set_debugLevel(bx::DebugLevel::Release);
    ASSERT_EQ(engine::PlayerPrefs::GetString("BXDebugLevel"), "Release");
    Open();
    EXPECT_EQ(panel->_textTestMode->text, "打开测试模式");
    Type(kTestModeCode);
    Press(panel->_btnForTestMode);
    EXPECT_EQ(Msg().text, "测试模式已打开");
    EXPECT_EQ(Msg().color, kBlue);
    EXPECT_EQ(panel->_textTestMode->text, "关闭测试模式");
    EXPECT_EQ(engine::PlayerPrefs::GetString("BXDebugLevel"), "Dev");
    EXPECT_TRUE(bx::BXApplication::Instance().DebugEnable());
    Press(panel->_btnForTestMode);
    EXPECT_EQ(Msg().text, "测试模式已关闭");
    EXPECT_EQ(Msg().color, kBlue);
    EXPECT_EQ(panel->_textTestMode->text, "打开测试模式");
    EXPECT_EQ(engine::PlayerPrefs::GetString("BXDebugLevel"), "Release");
    EXPECT_FALSE(Closed());
}

// A test update under way: the panel closes and the check of the test kind
// is sent.
TEST_F(DebugSmallToolsTest, TestUpdatesStartTheirCheckAndClose) {
    RefuseServiceRequests();
    struct Row {
        engine::Ref<engine::ui::Button> DebugSmallTools::*button;
        const char* kind;
    } rows[] = {{&DebugSmallTools::_btnHotUpdate, "&platform=hot_update&"},
                {&DebugSmallTools::_btnPackageUpdate, "&platform=pkg_update&"}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.kind);
        Open();
        Type(kUpdateCode);
        Press(panel.Get()->*r.button);
        EXPECT_NE(bx::VersionManager::CheckUrl().find(r.kind), std::string::npos) << bx::VersionManager::CheckUrl();
        EXPECT_TRUE(Closed());
        EXPECT_FALSE(Logged(kUpdateCode));
    }
}

// ---- translation ----------------------------------------------------------------------------

TEST_F(DebugSmallToolsTest, TheTranslationSwitchTogglesItsLabelAndTells) {
    Open();
    EXPECT_EQ(panel->_textLang->text, "开启多语言");
    Type(kLangCode);
    Press(panel->_btnLangOnOff);
    EXPECT_TRUE(Lang::Enabled());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Test+LangEnabled", 0), 1);
    EXPECT_EQ(panel->_textLang->text, "关闭多语言");
    EXPECT_EQ(Msg().text, "多语言已开启");
    EXPECT_EQ(Msg().color, kBlue);
    Press(panel->_btnLangOnOff);
    EXPECT_FALSE(Lang::Enabled());
    EXPECT_EQ(panel->_textLang->text, "开启多语言");
    EXPECT_EQ(Msg().text, "多语言已关闭");
    EXPECT_EQ(Msg().color, kBlue);
}

// The lists are filled from the choices with the values in use; the
// initial values trigger nothing.
TEST_F(DebugSmallToolsTest, TheListsOpenOnTheChoicesInUse) {
    BXLangLocalConfig::set_LocalLangCode("en");
    BXLangLocalConfig::set_HowToResolveTranslationMissing(Lang::TranslationMissingResolvingType::Warnning);
    Open();
    auto& langs = panel->_dropdownLang->options;
    ASSERT_EQ(langs.size(), 2u);
    EXPECT_EQ(langs[0].text, "简体中文");
    EXPECT_EQ(langs[1].text, "English");
    auto& policies = panel->_dropdownResolvingType->options;
    ASSERT_EQ(policies.size(), 3u);
    EXPECT_EQ(policies[2].text, "兼容或原文本");
    EXPECT_EQ(panel->_dropdownLang->value(), 1);
    EXPECT_EQ(panel->realLangIndex(), 1);
    EXPECT_EQ(panel->_dropdownResolvingType->value(), 1);
    EXPECT_EQ(panel->realIndex(), 1);
    EXPECT_EQ(panel->_dropdownLang->captionText->text, "English");
    EXPECT_FALSE(MsgShown());
}

TEST_F(DebugSmallToolsTest, ChoosingTheLanguageInUseDoesNothing) {
    Open();
    const std::string saved = engine::PlayerPrefs::GetString("lang");
    Type(kLangCode);
    panel->_dropdownLang->onValueChanged.Invoke(panel->realLangIndex());
    EXPECT_FALSE(MsgShown());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Test+LocalLangCode"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("lang"), saved);

    panel->_dropdownLang->set_value(1);
    EXPECT_EQ(Msg().text, "切换至语言:English");
    EXPECT_EQ(Msg().color, kBlue);
    EXPECT_EQ(panel->realLangIndex(), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Test+LocalLangCode"), "en");
    EXPECT_EQ(engine::PlayerPrefs::GetString("lang"), "en");
}

// A refused policy puts its list back to the policy in use and leaves the
// language list alone; the right code switches it.
TEST_F(DebugSmallToolsTest, ARefusedPolicyChangeRollsBackThePolicyListOnly) {
    Open();
    Type(kLangCode);
    panel->_dropdownLang->set_value(1);
    Type("not-the-code");
    panel->_dropdownResolvingType->set_value(0);
    EXPECT_EQ(panel->_dropdownResolvingType->value(), 2);
    EXPECT_EQ(panel->realIndex(), 2);
    EXPECT_EQ(Msg().text, "密码有误");
    EXPECT_EQ(Msg().color, kRed);
    EXPECT_EQ(panel->_dropdownLang->value(), 1);
    EXPECT_EQ(BXLangLocalConfig::HowToResolveTranslationMissing(), Lang::TranslationMissingResolvingType::Fallback);

    Type(kLangCode);
    panel->_dropdownResolvingType->set_value(0);
    EXPECT_EQ(Msg().text, "切换翻译丢失返回类型:空白文本");
    EXPECT_EQ(Msg().color, kBlue);
    EXPECT_EQ(panel->realIndex(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Test+HowToResolveTranslationMissing", -1), 0);
    EXPECT_EQ(Lang::HowToResolveTranslationMissing(), Lang::TranslationMissingResolvingType::Empty);
}

TEST_F(DebugSmallToolsTest, ARefusedLanguageRollsBackTheLanguageList) {
    Open();
    Type("not-the-code");
    panel->_dropdownLang->set_value(1);
    EXPECT_EQ(panel->_dropdownLang->value(), 0);
    EXPECT_EQ(panel->_dropdownLang->captionText->text, "简体中文");
    EXPECT_EQ(Msg().text, "密码有误");
    EXPECT_EQ(panel->realLangIndex(), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Test+LocalLangCode"));
}

// ---- the template by pointer ---------------------------------------------------------------

// The player taps the code field, types, taps a command and picks from a
// list as on a phone: the template's layout takes the pointer.
TEST_F(DebugSmallToolsTest, TheTemplateWorksByPointer) {
    auto* es = engine::GameObject::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
    Open();
    engine::ui::Canvas::ForceUpdateCanvases();
    // A press and a release at the middle of the target's rectangle.
    auto tap = [&](engine::Component& target) {
        auto* rect = engine::RectTransform::Of(target.gameObject());
        auto c = rect->rect().center();
        auto p = target.transform().TransformPoint({c.x, c.y, 0});
        engine::InputFeed::PressMouseAt({p.x, p.y});
        Frames(1);
        engine::InputFeed::ReleaseMouseAt({p.x, p.y});
        Frames(1);
    };
    tap(*panel->_input);
    ASSERT_TRUE(panel->_input->isFocused());
    panel->_input->Type(kTestModeCode);
    EXPECT_EQ(panel->_input->textComponent->text, "*******");  // the code is not shown
    tap(*panel->_btnForTestMode);
    EXPECT_EQ(Msg().text, "测试模式已关闭");

    tap(*panel->_dropdownLang);
    ASSERT_TRUE(panel->_dropdownLang->IsExpanded());
    engine::ui::Canvas::ForceUpdateCanvases();
    auto* item = panel->_dropdownLang->list()->transform().GetChild(1);
    tap(*item->gameObject()->GetComponent<engine::ui::DropdownItem>());
    EXPECT_EQ(Msg().text, "密码有误");  // the test-mode code opens no language
    EXPECT_EQ(panel->_dropdownLang->value(), 0);

    tap(*panel->_btnNo);
    EXPECT_TRUE(Closed());
}

// ---- the punch ----------------------------------------------------------------------------

TEST_F(DebugSmallToolsTest, APunchSwingsOutAndBackAndEndsOnItsStart) {
    struct Row {
        float elasticity;
        float lowest;  // scale over the run
    } rows[] = {{1, 1.55f}, {0, 2}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.elasticity);
        auto* o = engine::GameObject::Create("punched");
        o->transform().set_localScale({2, 2, 2});
        auto punch = engine::Tween::PunchScale(o->transform(), {0.5f, 1, 0}, 1, 10, r.elasticity);
        float highest = 0, lowest = 10;
        for (int i = 0; i < 20; ++i) {
            Frames(1, 0.05f);
            auto s = o->transform().localScale();
            EXPECT_EQ(s.z, 2);
            highest = std::max(highest, s.x);
            lowest = std::min(lowest, s.x);
        }
        EXPECT_NEAR(highest, 2.5f, 1e-4);  // the first swing is the whole punch
        EXPECT_NEAR(lowest, r.lowest, 1e-4);   // the first swing back, at 0.9 of it
        EXPECT_FALSE(punch->IsActive());
        EXPECT_EQ(o->transform().localScale(), (engine::Vector3{2, 2, 2}));

        auto killed = engine::Tween::PunchScale(o->transform(), {1, 1, 1}, 1);
        Frames(3, 0.05f);
        killed->Kill(true);
        EXPECT_EQ(o->transform().localScale(), (engine::Vector3{2, 2, 2}));
        engine::Object::DestroyImmediate(o);
    }
}

}  // namespace
