/*
 * Checks how Lang looks up and formats translated text, how it normalises language codes, and how
 * the app's startup decides the language and the on/off switch. Most tests call Use, which
 * reinitialises the static Lang state over a small in-memory source, and then compare exact
 * strings. The service tests instead write preferences or change the installed files before
 * StartApp and look at the state and log left behind. Lang is shared static state, so a test has
 * to set the language, switch and missing-translation policy it relies on.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Localization.h"
#include "platform/PlatformLocal.h"
#include "platform/PlatformSdk.h"
#include "ui/AppRunFixture.h"
#include "ui/BXLangLocalConfig.h"
#include "ui/Lang.h"
#include "ui/LocalizationConfig.h"

namespace {

using bx::Lang;
using Resolve = Lang::TranslationMissingResolvingType;

// The Chinese text is itself the key, and no term has a "zh" entry, so a lookup in zh counts as
// missing. Some terms leave out languages on purpose to exercise the fallbacks.
std::shared_ptr<engine::LanguageSource> Source() {
    return engine::LanguageSource::FromJson(R"({
      "languages":[{"code":"zh","name":"简体中文"},{"code":"zh-TW","name":"繁體中文"},
                   {"code":"en","name":"English"},{"code":"fr","name":"Français"},
                   {"code":"ar","name":"العربية","rtl":true}],
      "terms":{
        "你好":{"en":"Hello","fr":"Bonjour","zh-TW":"妳好","ar":"abc 12"},
        "再见":{"en":"Bye"},
        "只有中文":{},
        "{0}打败了{1}":{"en":"{0} beat {1}"},
        "张三":{"en":"Zhang"},
        "欢迎{0}":{"en":"Welcome {0}"},
        "第一行\n第二行":{"en":"line1\nline2"},
        "名字":{"en":"Name"}
      }})");
}

class CountryPlatform final : public bx::PlatformLocal {
public:
    // Lower case on purpose: the area expected from GetLangAndArea is upper case.
    std::string GetAppCountry() override { return "br"; }
};

class LangTest : public bxtest::AppRunFixture {
protected:
    // Translation on in `code` over the test source.
    void Use(const std::string& code, Resolve resolve = Resolve::Fallback) {
        // Init on an already initialised Lang only logs a warning and keeps the old language, so
        // Clear has to come first.
        Lang::Clear();
        Lang::Init(code, {Source()});
        Lang::set_Enabled(true);
        Lang::set_HowToResolveTranslationMissing(resolve);
    }
};

TEST_F(LangTest, UnchangedBeforeInitAndWhileOff) {
    EXPECT_EQ(Lang::Get("你好"), "你好");
    EXPECT_EQ(Lang::Get(""), "");
    EXPECT_EQ(Lang::TranslateJsonString(R"({"text":"你好"})"), R"({"text":"你好"})");  // not initialised
    Use("en");
    // With the switch off, Get returns the key and the language counts as zh-CN, although en was
    // chosen.
    Lang::set_Enabled(false);
    EXPECT_EQ(Lang::Get("你好"), "你好");
    EXPECT_TRUE(Lang::HasKey("你好"));  // ignores the switch
    EXPECT_TRUE(Lang::IsZh());
    EXPECT_TRUE(Lang::IsZhCN());
}

TEST_F(LangTest, MissingTranslationPolicies) {
    // Under Fallback, fr tries English and then the key, while zh-TW goes straight to the key:
    // "再见" has the English "Bye", yet zh-TW shows "再见". Empty and Warnning do not try another
    // language.
    struct Row {
        const char* code;
        Resolve resolve;
        const char* term;
        std::string expected;
    } rows[] = {
        {"en", Resolve::Empty, "你好", "Hello"},
        {"en", Resolve::Empty, "只有中文", ""},
        {"en", Resolve::Warnning, "只有中文", "<!-Missing translation [en]:[只有中文]-!>"},
        {"en", Resolve::Fallback, "只有中文", "只有中文"},
        {"zh-TW", Resolve::Fallback, "再见", "再见"},
        {"zh-TW", Resolve::Fallback, "你好", "妳好"},
        {"fr", Resolve::Fallback, "再见", "Bye"},
        {"fr", Resolve::Fallback, "只有中文", "只有中文"},
        {"fr", Resolve::Warnning, "再见", "<!-Missing translation [fr]:[再见]-!>"},
        {"zh", Resolve::Empty, "你好", ""},
    };
    for (auto& r : rows) {
        // Each row needs a full reinitialisation because both the language and the policy change.
        Use(r.code, r.resolve);
        EXPECT_EQ(Lang::Get(r.term), r.expected) << r.code << " " << r.term;
        EXPECT_EQ(Lang::CurrentLangCode(), r.code);
    }
}

TEST_F(LangTest, OtherLanguageLeavesCurrentAndSaved) {
    Use("fr");
    Lang::set_SavedLangCode("fr");
    EXPECT_EQ(Lang::GetByLangCode("你好", "en"), "Hello");
    EXPECT_EQ(Lang::GetByLangCode("你好", "fr"), "Bonjour");
    EXPECT_EQ(Lang::CurrentLangCode(), "fr");
    EXPECT_EQ(Lang::SavedLangCode(), "fr");
    // Setting the current language also saves it, unlike GetByLangCode, which leaves both values
    // alone.
    Lang::set_CurrentLangCode("en");
    EXPECT_EQ(Lang::SavedLangCode(), "en");
    EXPECT_EQ(Lang::Get("你好"), "Hello");
    EXPECT_FALSE(Lang::IsZh());
}

TEST_F(LangTest, RightToLeftFix) {
    Use("ar");
    // Get reverses the whole text, digits included. With the last argument true, FixRtl keeps the
    // digits in reading order and gives "12 cba".
    EXPECT_EQ(Lang::Get("你好"), "21 cba");
    EXPECT_EQ(engine::FixRtl("abc 12", 0, true), "12 cba");
    // A line length of 2 splits "abcd" into "ab" and "cd" before each line is reversed, so the
    // line order survives.
    EXPECT_EQ(engine::FixRtl("abcd", 2, false), "ba\ndc");
}

TEST_F(LangTest, HandleLangCode) {
    // The mapping of zh-HK to zh-TW depends on case: "zh-hk" only has its region upper-cased. An
    // unsupported or empty code ends up as en.
    std::pair<const char*, const char*> rows[] = {
        {"zh-HK", "zh-TW"}, {"zh-hk", "zh-HK"}, {"EN", "en"},    {"en-US", "en"}, {"pt-PT", "pt-BR"},
        {"zh", "zh"},       {"ZH-tw", "zh-TW"}, {"ar-EG", "ar"}, {"pl", "pl"},    {"zh_CN", "en"}, {"", "en"}};
    for (auto [code, expected] : rows) EXPECT_EQ(Lang::HandleLangCode(code), expected) << code;
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "Unsupport lang: zh_CN"));
    // This version trims, lower-cases and cuts at the hyphen only. The LocalizationManager one
    // below also cuts at an underscore but keeps the case.
    EXPECT_EQ(Lang::GetLangCodeWithoutRegion(" PT -BR"), "pt");
    EXPECT_EQ(Lang::GetLangCodeWithoutRegion("zh_CN"), "zh_CN");
    EXPECT_EQ(engine::LocalizationManager::GetLanguageCodeWithoutRegion("zh_CN"), "zh");
    EXPECT_EQ(engine::LocalizationManager::GetLanguageCodeWithoutRegion("PT-BR"), "PT");
}

TEST_F(LangTest, LangAndArea) {
    bx::PlatformSdk::Install(std::make_unique<CountryPlatform>());
    Use("pt-BR");
    EXPECT_EQ(Lang::GetLangAndArea(), "pt_BR");
}

TEST_F(LangTest, DatabaseTextsWithInlineArguments) {
    Use("en");
    EXPECT_EQ(Lang::TranslateFromDb("{0} beat {1}_args{a,b}"), "{0} beat {1}_args{a,b}");  // no ideograph
    // Arguments after _args are trimmed and translated one by one, with or without braces: " 张三 "
    // becomes Zhang and "{名字}" becomes Name.
    EXPECT_EQ(Lang::TranslateFromDb("{0}打败了{1}_args{ 张三 , {名字}}"), "Zhang beat Name");
    EXPECT_EQ(Lang::TranslateFromDb("你好"), "Hello");
    // The raw string holds a backslash and an n, while the key in the source holds a real line
    // break, so the escape must be converted before the lookup. The surplus argument x is ignored.
    EXPECT_EQ(Lang::TranslateFromDb(R"(第一行\n第二行_args{x})"), "line1\nline2");
    EXPECT_EQ(Lang::TranslateFromDb("{0}打败了{1}_args{张三}"), "Zhang beat {1}");  // missing argument kept
    EXPECT_EQ(Lang::TranslateFromDb(""), "");
    Lang::set_Enabled(false);
    // While off, the text comes back whole, with its _args part still attached.
    EXPECT_EQ(Lang::TranslateFromDb("{0}打败了{1}_args{张三,李四}"), "{0}打败了{1}_args{张三,李四}");
}

TEST_F(LangTest, BracedTerms) {
    Use("en");
    // With false, only the parts in braces are looked up, and a braced part with no translation
    // keeps its braces. With true, the whole string is the term.
    EXPECT_EQ(Lang::Translate("{名字}: {名字}!", false), "Name: Name!");
    EXPECT_EQ(Lang::Translate("{未知} {名字}", false), "{未知} Name");
    EXPECT_EQ(Lang::Translate("你好", true), "Hello");
    EXPECT_EQ(Lang::Translate("{}", false), "{}");
}

TEST_F(LangTest, TextRecords) {
    Use("en");
    Lang::set_Enabled(false);
    // Once initialised, a record is still unpacked and its arguments filled in while the switch is
    // off; only the translation is skipped. Malformed records throw in this state too.
    EXPECT_EQ(Lang::TranslateJsonString(R"({"text":"欢迎{0}","args":["Bob"]})"), "欢迎Bob");
    EXPECT_EQ(Lang::TranslateJsonString("plain {text}"), "plain {text}");
    EXPECT_EQ(Lang::TranslateJsonString(""), "");
    try {
        Lang::TranslateJsonString("[1,2]");
        FAIL();
    } catch (const engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "incorrect params : [1,2]");
    }
    EXPECT_THROW(Lang::TranslateJsonString(R"({"txt":"x"})"), engine::ArgumentException);
    EXPECT_THROW(Lang::TranslateJsonString("{not json"), engine::FormatException);

    Lang::set_Enabled(true);
    // no_translate counts only as the boolean true, so "yes" still translates. Numbers and
    // booleans are accepted as arguments, and true prints as "True". In the last row, doubled
    // braces are an escape: {{0}} gives the literal {0}, not the argument.
    struct Row {
        const char* json;
        std::string expected;
    } rows[] = {
        {R"({"text":"欢迎{0}","args":["Bob"]})", "Welcome Bob"},
        {R"({"text":"欢迎{0}","no_translate":true,"args":["Bob"]})", "欢迎Bob"},
        {R"({"text":"欢迎{0}","no_translate":"yes","args":["Bob"]})", "Welcome Bob"},
        {R"({"text":"{0}/{1}/{2}","no_translate":true,"args":[12,1.5,true]})", "12/1.5/True"},
        {R"({"text":"你好"})", "Hello"},
        {R"({"text":"{名字}-你好","args":[]})", "Name-你好"},
        // an argument that is itself a record, and one wrapped in braces inside a text
        {R"({"text":"欢迎{0}","args":["{\"text\":\"张三\"}"]})", "Welcome Zhang"},
        {R"({"text":"欢迎{0}","args":["<{{\"text\":\"名字\"}}>"]})", "Welcome <Name>"},
        // arguments that merely start with a bracket stay as they are
        {R"({"text":"欢迎{0}","args":["[ABC]Bob"]})", "Welcome [ABC]Bob"},
        {R"({"text":"欢迎{0}","args":["{Bob"]})", "Welcome {Bob"},
        {R"({"text":"欢迎{0}","args":["[1,2]"]})", "Welcome [1,2]"},
        // placeholders without an argument, stray braces
        {R"({"text":"{0} and {1}","no_translate":true,"args":["a"]})", "a and {1}"},
        {R"({"text":"{0} } {x} {{0}}","no_translate":true,"args":["a"]})", "a } {x} {0}"},
    };
    // The raw JSON is added to the failure message because many rows share the same text.
    for (auto& r : rows) EXPECT_EQ(Lang::TranslateJsonString(r.json), r.expected) << r.json;
}

TEST_F(LangTest, PathologicalBracesFinish) {
    Use("en");
    std::string nested;
    for (int i = 0; i < 50; ++i) nested += "{a";
    for (int i = 0; i < 50; ++i) nested += "}";
    std::string unbalanced = std::string(100, '{') + "x" + std::string(3, '}') + "y{";
    // about 2^40 ways to split for a backtracking matcher: stopped by the time limit
    std::string exponential = "{";
    for (int i = 0; i < 40; ++i) exponential += "{a}";
    exponential += "x";
    // These strings contain no quotes or backslashes, so they can be pasted into the JSON
    // unescaped. Each must come back unchanged, both as an argument and as a text with braced
    // terms.
    for (const std::string& text : {nested, unbalanced, "{" + nested + "}{" + nested, exponential}) {
        std::string json = R"({"text":"欢迎{0}","args":[")" + text + R"("]})";
        EXPECT_EQ(Lang::TranslateJsonString(json), "Welcome " + text);
        EXPECT_EQ(Lang::Translate(text, false), text);
    }
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "ran out of time, taken as no match"));
}

TEST_F(LangTest, InitRules) {
    Lang::Clear();
    try {
        Lang::Init("", {Source()});
        // FAIL() returns from the test body, so a missing exception ends the test here. The
        // messages are compared in full, spelling included.
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "langCode is null");
    }
    try {
        Lang::Init("en", {});
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "langSouce[] is null");
    }
    try {
        Lang::Init("en", {Source(), nullptr});
        FAIL();
    } catch (const engine::Exception& e) {
        // The message carries the index of the null entry, here the second one.
        EXPECT_STREQ(e.what(), "langSouce[1] is null");
    }
    // The failed calls must leave Lang uninitialised, or the next Init would be ignored.
    EXPECT_FALSE(Lang::HasInited());
    Lang::Init("EN-us", {Source()});
    EXPECT_EQ(Lang::CurrentLangCode(), "en");
    EXPECT_TRUE(log->Contains("LocaliaztionManager.Init: langCode = en"));
    Lang::Init("fr", {Source()});
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "The Lang has inited, needn't init again."));
    EXPECT_EQ(Lang::CurrentLangCode(), "en");
    Lang::Clear();
    EXPECT_FALSE(Lang::HasInited());
    EXPECT_TRUE(Lang::LanguageSources().empty());
    EXPECT_EQ(Lang::CurrentLangCode(), "");
}

// ---- the service and the local test switches ----

struct ServiceCase {
    const char* name;
    bool localType;
    const char* savedLang;
    // A negative value means nothing is stored, and an empty savedLang means the same for the
    // language.
    int storedEnabled;
    bool enabled;
    const char* code;
};

// LangTest already brings in the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class LangServiceTest : public LangTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(LangServiceTest, EnableRule) {
    auto& c = GetParam();
    // A phone: the iOS bridge without its native side (no language settings: the defaults).
    bx::PlatformSdk::SelectPlatformType(c.localType ? bx::PlatformType::Local : bx::PlatformType::Ios);
    // Preferences have to be written before StartApp, since the service reads them during startup.
    if (*c.savedLang) engine::PlayerPrefs::SetString("lang", c.savedLang);
    if (c.storedEnabled >= 0) engine::PlayerPrefs::SetInt("Test+LangEnabled", c.storedEnabled);
    StartApp();
    EXPECT_EQ(Lang::Enabled(), c.enabled);
    EXPECT_EQ(Lang::CurrentLangCode(), c.code);
    EXPECT_TRUE(log->Contains(std::string("Lang.Enabled = ") + (c.enabled ? "True" : "False")));
    EXPECT_TRUE(log->Contains("PlatformLangConfig, langCode = zh, langMode = 0"));
    // The saved code stays as stored: zh-HK is still saved although the current language became
    // zh-TW.
    EXPECT_EQ(Lang::SavedLangCode(), *c.savedLang ? c.savedLang : "zh");
}

// On the phone type, the switch is off for zh and on for the saved en and zh-HK. On the local type
// the stored flag decides, so localOff stays off even with en saved. The names become test name
// suffixes and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Lang, LangServiceTest,
                         ::testing::Values(ServiceCase{"phoneZh", false, "", -1, false, "zh"},
                                           ServiceCase{"phoneSavedEn", false, "en", -1, true, "en"},
                                           ServiceCase{"phoneSavedZhHk", false, "zh-HK", -1, true, "zh-TW"},
                                           ServiceCase{"localOff", true, "en", 0, false, "en"},
                                           ServiceCase{"localOn", true, "", 1, true, "zh"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LangTest, ServiceTerminateSwitchesOff) {
    StartApp();
    EXPECT_TRUE(Lang::HasInited());
    // Destroying the application object ends the service, which must clear the static Lang state,
    // as that would otherwise outlive the app.
    engine::Object::DestroyImmediate(bx::BXApplication::Instance().gameObject());
    EXPECT_FALSE(Lang::HasInited());
    EXPECT_FALSE(Lang::Enabled());
}

TEST_F(LangTest, MissingLanguageSourceFailsTheWake) {
    // Removing the bundle makes the source load as null, so Init throws. StartApp still returns,
    // and the failure shows only in the log and the uninitialised Lang.
    std::filesystem::remove(readOnly + "/AssetBundle/o/resourcesab.abundle");
    StartApp();
    EXPECT_TRUE(log->Contains("BXResources.Load failed: GlosaLanguagesAB"));
    EXPECT_TRUE(log->Contains("langSouce[0] is null"));
    EXPECT_FALSE(Lang::HasInited());
}

TEST_F(LangTest, LocalSwitchesNeedTheAccessCode) {
    using C = bx::BXLangLocalConfig;
    StartApp();
    std::string error;
    EXPECT_FALSE(C::SwitchLangOnOff("wrong"));
    EXPECT_FALSE(Lang::Enabled());
    EXPECT_TRUE(C::SwitchLangOnOff("k84+dune"));
    EXPECT_TRUE(Lang::Enabled());
    EXPECT_TRUE(C::LangEnabled());
    // The code given is one character short, which shows that a matching prefix is not enough.
    EXPECT_FALSE(C::SwitchLangCode(1, "k84+dun", error));
    EXPECT_EQ(error, "密码有误");
    EXPECT_FALSE(C::SwitchLangCode(2, "k84+dune", error));
    EXPECT_EQ(error, "语言索引有误:2");
    // Index 1 is English. A successful switch clears the error and updates the local code, the
    // current and saved language and the stored preference together.
    EXPECT_TRUE(C::SwitchLangCode(1, "k84+dune", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(C::LocalLangCode(), "en");
    EXPECT_EQ(Lang::CurrentLangCode(), "en");
    EXPECT_EQ(Lang::SavedLangCode(), "en");
    EXPECT_EQ(engine::PlayerPrefs::GetString("Test+LocalLangCode"), "en");
    EXPECT_EQ(C::GetLocalLangName(), "English");
    EXPECT_FALSE(C::SwitchResolvingType(3, "k84+dune", error));
    EXPECT_EQ(error, "翻译丢失返回类型索引有误:3");
    EXPECT_TRUE(C::SwitchResolvingType(0, "k84+dune", error));
    EXPECT_EQ(Lang::HowToResolveTranslationMissing(), Resolve::Empty);
    // The default of 2 tells a stored 0 apart from a value that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Test+HowToResolveTranslationMissing", 2), 0);
    // The access code must not leak into the log, even after several uses.
    EXPECT_FALSE(log->Contains("k84+dune"));
    C::set_LocalLangCode("xx");
    // An unknown code falls back to the first language, index 0, and then reads back as zh.
    EXPECT_EQ(C::GetLocalLangIndex(), 0);
    EXPECT_EQ(C::LocalLangCode(), "zh");
}

}  // namespace
