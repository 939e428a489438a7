/*
 * Turns terms, database texts and JSON text records into the current language through the engine's
 * LocalizationManager. Get is the lookup the others build on; TranslateFromDb splits off an
 * argument list, Translate fills in keys in braces, and TranslateJsonString formats a record whose
 * arguments may themselves be records. Init has to come first, and set_Enabled(true) is a separate
 * step: until both are done, Get returns the term itself. The flags, the missing-text policy and
 * the record depth live in one shared State.
 */
#include "ui/Lang.h"

// Index:
//   [SECTION] patterns      ICU matchers with a time limit
//   [SECTION] state         flags, codes, saved language
//   [SECTION] lookup        Get, GetByLangCode, HasKey
//   [SECTION] texts         TranslateFromDb, Translate, text records
//   [SECTION] codes         HandleLangCode and friends
//   [SECTION] set-up        Init, Clear

#include <algorithm>
#include <cctype>
#include <memory>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "engine/Format.h"
#include "engine/Strings.h"
#include "engine/Exceptions.h"
#include "engine/JsonValue.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "platform/PlatformSdk.h"
#include "ui/UiPrivate.h"

namespace bx {

// ---- [SECTION] patterns ----------------------------------------------------------------

namespace {

// About 10 000 match steps per unit; outside text never holds the main thread longer.
constexpr int32_t kRegexTimeLimit = 100;

// Holds UTF-8 copies, so a match outlives the matcher and its input.
struct Match {
    std::string whole;
    std::vector<std::string> groups;  // groups[0] is group 1
};

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

class Pattern {
public:
    explicit Pattern(const char* source) {
        UErrorCode status = U_ZERO_ERROR;
        _pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, status));
        if (U_FAILURE(status)) throw engine::InvalidOperationException(std::string("bad pattern: ") + source);
    }
    // Matches in order; a time-out ends the list there (it counts as no match).
    std::vector<Match> FindAll(const std::string& text, size_t limit = SIZE_MAX) const {
        std::vector<Match> out;
        UErrorCode status = U_ZERO_ERROR;
        // The ICU matcher refers to this string without copying it, so it has to outlive the
        // matcher.
        icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
        std::unique_ptr<icu::RegexMatcher> m(_pattern->matcher(input, status));
        if (U_FAILURE(status)) return out;
        m->setTimeLimit(kRegexTimeLimit, status);
        while (out.size() < limit && m->find(status) && U_SUCCESS(status)) {
            Match match;
            match.whole = ToUtf8(m->group(status));
            for (int32_t g = 1; g <= m->groupCount(); ++g) match.groups.push_back(ToUtf8(m->group(g, status)));
            if (U_FAILURE(status)) break;
            out.push_back(std::move(match));
        }
        if (status == U_REGEX_TIME_OUT) engine::Debug::LogWarning("Lang: a text pattern ran out of time, taken as no match");
        return out;
    }

private:
    std::unique_ptr<icu::RegexPattern> _pattern;
};

// Splits "攻击{0}_args{5,6}" into the format "攻击{0}" and the list "5,6". Neither part may be empty
// or contain a real line break; the escaped form passes and is decoded later by Unescape.
const Pattern& DbArgsKey() {
    static const Pattern p(R"(^(.+?)_args\{(.+?)\}$)");
    return p;
}
// Group 1 is the text inside the outer braces, which may hold braces of its own: "{a}" gives "a",
// and "{x{y}z}" gives "x{y}z".
const Pattern& RegexKey() {
    static const Pattern p(R"(\{((?:[^\{\}]+)|(?:[^\{\}]*(?:\{.+\})+[^\{\}]*))\})");
    return p;
}

// One ideograph of U+4E00..U+9FA5 anywhere in the text.
bool HasChinese(const std::string& s) {
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xF0) != 0xE0) continue;
        unsigned char c1 = static_cast<unsigned char>(s[i + 1]), c2 = static_cast<unsigned char>(s[i + 2]);
        if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80) continue;
        // The bytes E4 B8 AD give 4 << 12, 38 << 6 and 2D in hexadecimal, together U+4E2D, which
        // is in the range.
        uint32_t cp = ((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F);
        if (cp >= 0x4E00 && cp <= 0x9FA5) return true;
    }
    return false;
}

using engine::strings::Lower;
using engine::strings::ReplaceAll;
using engine::strings::Trim;
using engine::strings::Upper;

std::string Unescape(const std::string& s) { return ReplaceAll(ReplaceAll(s, "\\n", "\n"), "\\t", "\t"); }

// ---- [SECTION] state -------------------------------------------------------------------

struct State {
    bool enabled = false;
    bool inited = false;
    Lang::TranslationMissingResolvingType resolve = Lang::TranslationMissingResolvingType::Fallback;
    int depth = 0;  // nesting of text records being translated
};
State& S() {
    static State s;
    return s;
}

// A record met at this depth is kept as plain text, which bounds the recursion between
// TranslateParam and TranslateJsonString.
constexpr int kMaxRecordDepth = 16;

// Reads the tables without looking at the State flags; callers take an empty result as a missing
// term.
std::string BaseTranslation(const std::string& term, bool fixForRtl = true) {
    return engine::LocalizationManager::GetTranslation(term, fixForRtl && engine::LocalizationManager::IsRight2Left(),
                                                       0, false);
}

std::string TranslateArgsText(const std::string& msg, const engine::Json::Value* args, bool isTranslate);
std::string TranslateParam(const std::string& text);

// A piece that may be a text record: translated when it is one, else kept.
std::string TranslateRecordOrKeep(const std::string& text) {
    if (text.empty() || (text[0] != '{' && text[0] != '[')) return text;
    if (S().depth >= kMaxRecordDepth) return text;
    try {
        return Lang::TranslateJsonString(text);
    } catch (const std::exception&) {
        // A piece that merely looks like a record stays as written, so one bad argument doesn't
        // spoil the whole text. A direct call of TranslateJsonString does let the exception out.
        return text;
    }
}
}  // namespace

// The order matters: HandleLangCode returns the first entry that fits, which decides the variant
// used for an unlisted region.
const std::vector<const char*>& LangCode::All() {
    static const std::vector<const char*> all{Zh, Zh_CN, Zh_TW, Zh_Hk, En, En_CA, Vi, Id, Ko, Ja, Th,
                                              Ms, Fr,    Ru,    De,    Es, Pt_BR, It, Ar, Tr, Po};
    return all;
}

bool Lang::Enabled() { return S().enabled; }
void Lang::set_Enabled(bool enabled) { S().enabled = enabled; }
Lang::TranslationMissingResolvingType Lang::HowToResolveTranslationMissing() { return S().resolve; }
void Lang::set_HowToResolveTranslationMissing(TranslationMissingResolvingType type) { S().resolve = type; }
bool Lang::HasInited() { return S().inited; }

std::string Lang::CurrentLangCode() { return engine::LocalizationManager::CurrentLanguageCode(); }
void Lang::set_CurrentLangCode(const std::string& code) {
    // Choosing the language already in use writes nothing to the preferences.
    if (code == CurrentLangCode()) return;
    engine::LocalizationManager::SetCurrentLanguageCode(code);
    set_SavedLangCode(code);
}

std::string Lang::SavedLangCode() { return engine::PlayerPrefs::GetString(LangSave, ""); }
void Lang::set_SavedLangCode(const std::string& code) {
    engine::PlayerPrefs::SetString(LangSave, code);
    engine::PlayerPrefs::Save();
}

// With translation off the terms are shown as written, which counts as Chinese. A code such as
// "zh-TW" passes here but not in IsZhCN.
bool Lang::IsZh() { return !Enabled() || CurrentLangCode().rfind("zh", 0) == 0; }
bool Lang::IsZhCN() { return !Enabled() || CurrentLangCode() == "zh"; }
const Lang::Sources& Lang::LanguageSources() { return engine::LocalizationManager::Sources(); }

// ---- [SECTION] lookup -------------------------------------------------------------------

std::string Lang::Get(const std::string& term) { return Get(term, true); }

std::string Lang::Get(const std::string& term, bool fixForRtl) {
    if (!S().inited || !S().enabled) return term;
    std::string translated = BaseTranslation(term, fixForRtl);
    if (!translated.empty()) return translated;
    switch (S().resolve) {
        case TranslationMissingResolvingType::Empty: return "";
        case TranslationMissingResolvingType::Warnning:
            return "<!-Missing translation [" + CurrentLangCode() + "]:[" + term + "]-!>";
        case TranslationMissingResolvingType::Fallback:
        default: {
            // Under Chinese a missing term is shown as it is; under "ja", for example, English is
            // tried first and then the term.
            if (engine::LocalizationManager::GetLanguageCodeWithoutRegion(CurrentLangCode()) == "zh") return term;
            std::string english = GetByLangCode(term, "en");
            return english.empty() ? term : english;
        }
    }
}

std::string Lang::GetByLangCode(const std::string& term, const std::string& langCode) {
    std::string current = CurrentLangCode();
    if (langCode == current) return BaseTranslation(term);
    // Puts the language back on return, even when the lookup throws. Both switches go straight to
    // LocalizationManager, so the saved code is untouched.
    struct Restore {
        std::string code;
        ~Restore() { engine::LocalizationManager::SetCurrentLanguageCode(code); }
    } restore{current};
    engine::LocalizationManager::SetCurrentLanguageCode(langCode);
    return BaseTranslation(term);
}

bool Lang::HasKey(const std::string& term) { return !BaseTranslation(term).empty(); }

// ---- [SECTION] texts ---------------------------------------------------------------------

std::string Lang::TranslateFromDb(const std::string& text) {
    if (text.empty() || !S().inited || !S().enabled) return text;
    // Text without Chinese is returned as it is, without a lookup.
    if (!HasChinese(text)) return text;
    auto matches = DbArgsKey().FindAll(text, 1);
    if (matches.empty()) return Get(text);
    std::string format = Get(Unescape(Trim(matches[0].groups[0])));
    std::vector<std::string> pieces;
    const std::string& list = matches[0].groups[1];
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        // An empty piece keeps its place, so "a,,b" gives three arguments and b stays at index 2.
        // A comma can't be part of an argument.
        pieces.push_back(Translate(Unescape(Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start))), true));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return engine::FormatLenient(format, pieces);
}

std::string Lang::Translate(const std::string& msg, bool isTranslate) {
    std::string running = msg;
    for (auto& m : RegexKey().FindAll(msg)) {
        if (m.whole.empty()) continue;
        // Replaces all copies of the token at once, so a repeated match finds nothing left to do.
        // Unknown keys keep their braces.
        if (HasKey(m.groups[0])) running = ReplaceAll(running, m.whole, Get(m.groups[0]));
    }
    // The filled-in text is itself looked up as a term: "{gold} x5" may become "Gold x5", and that
    // is what Get receives.
    return isTranslate ? Get(running) : running;
}

namespace {
std::string TranslateArgsText(const std::string& msg, const engine::Json::Value* args, bool isTranslate) {
    // A single value counts as a list of one; a missing or null value, or an empty array, gives no
    // arguments.
    std::vector<const engine::Json::Value*> list;
    if (args && args->is_array())
        for (auto& a : *args) list.push_back(&a);
    else if (args && !args->is_null())
        list.push_back(args);
    if (list.empty()) return Lang::Translate(msg, isTranslate);
    std::vector<std::string> texts;
    for (auto* a : list) texts.push_back(TranslateParam(engine::Json::TextForm(*a)));
    // With arguments the message is looked up whole and its braces are left to the formatter; keys
    // in braces are expanded just on the path without arguments.
    return engine::FormatLenient(isTranslate ? Lang::Get(msg) : msg, texts);
}

std::string TranslateParam(const std::string& text) {
    std::string running = text;
    for (auto& m : RegexKey().FindAll(text)) {
        // Handles records wrapped in extra braces, such as {{"text":"a"}}. For a bare {"text":"a"}
        // the group lacks its braces and is kept, and the last line translates the record whole.
        std::string result = TranslateRecordOrKeep(m.groups[0]);
        if (result != m.groups[0]) running = ReplaceAll(running, m.whole, result);
    }
    return TranslateRecordOrKeep(running);
}
}  // namespace

std::string Lang::TranslateJsonString(const std::string& jsonStr) {
    // Enabled isn't tested here: with translation off the text stays as written, but its arguments
    // are still filled in.
    if (!S().inited || jsonStr.empty() || (jsonStr[0] != '{' && jsonStr[0] != '[')) return jsonStr;
    auto doc = engine::Json::Parse(jsonStr);
    // An array passes the first-character test but is refused here.
    if (!doc.is_object() || !doc.contains("text")) throw engine::ArgumentException("incorrect params : " + jsonStr);
    std::string text = engine::Json::TextForm(doc["text"]);
    bool translate = true;
    // Only a JSON boolean counts; the string "true" leaves translation on.
    if (auto it = doc.find("no_translate"); it != doc.end() && it->is_boolean()) translate = !it->get<bool>();
    const engine::Json::Value* args = nullptr;
    if (auto it = doc.find("args"); it != doc.end()) args = &*it;
    // The destructor lowers the depth on exceptions too; otherwise failed records would add up
    // until nested ones were refused.
    struct Depth {
        Depth() { ++S().depth; }
        ~Depth() { --S().depth; }
    } depth;
    return TranslateArgsText(text, args, translate);
}

// ---- [SECTION] codes ----------------------------------------------------------------------

std::string Lang::GetLangCodeWithoutRegion(const std::string& code) {
    size_t dash = code.find('-');
    // A code without a dash comes back unchanged, case included: "EN" stays "EN", while "EN-us"
    // gives "en".
    if (dash == std::string::npos) return code;
    return Lower(Trim(code.substr(0, dash)));
}

std::string Lang::HandleLangCode(const std::string& code) {
    // Tested before the list, so that this code takes the Zh_TW entry.
    if (code == "zh-HK") return LangCode::Zh_TW;
    for (const char* c : LangCode::All())
        if (Lower(code) == Lower(c)) return c;
    // An unlisted region falls back to its language: "en-GB" becomes "en" and takes the first
    // entry with that language part.
    std::string bare = GetLangCodeWithoutRegion(code);
    for (const char* c : LangCode::All())
        if (GetLangCodeWithoutRegion(c) == bare) return c;
    engine::Debug::LogError("Unsupport lang: " + code);
    return LangCode::En;
}

std::string Lang::GetLangAndArea() {
    // Language "en" with country "us" gives "en_US".
    return GetLangCodeWithoutRegion(CurrentLangCode()) + "_" + Upper(PlatformSdk::GetInstance().GetAppCountry());
}

// ---- [SECTION] set-up --------------------------------------------------------------------

void Lang::Init(const std::string& langCode, const Sources& sources) {
    // Changing the sources takes a Clear first; a second Init is ignored.
    if (S().inited) {
        engine::Debug::LogWarning("The Lang has inited, needn't init again.");
        return;
    }
    if (langCode.empty()) throw engine::ArgumentNullException("langCode is null");
    if (sources.empty()) throw engine::ArgumentNullException("langSouce[] is null");
    engine::LocalizationManager::Init(sources, HandleLangCode(langCode));
    // Set last, so an Init that throws can be tried again.
    S().inited = true;
}

// Enabled and the missing-text policy survive a Clear; Reset returns them to their defaults as
// well.
void Lang::Clear() {
    engine::LocalizationManager::Sources().clear();
    engine::LocalizationManager::Clear();
    S().inited = false;
}

void Lang::Reset() {
    Clear();
    S() = State{};
}

}  // namespace bx
