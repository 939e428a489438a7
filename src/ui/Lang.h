#pragma once
// The translation front that every user-visible text passes through. The
// Chinese source text is the key: while translation is off (or before Init)
// a text comes back unchanged; while it is on, the key is looked up in the
// current language of the localization base and a missing translation is
// resolved by HowToResolveTranslationMissing. Main thread only.
//
// Text records (from the game server and the gameplay code) are JSON
// objects {"text": key-or-format, "no_translate": bool, "args": [...]}.
// Patterns of outside text run with a time limit; a time-out counts as no match.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class LanguageSource;
}

namespace bx {

// The supported language codes, in the search order of HandleLangCode.
struct LangCode {
    static constexpr const char* Zh = "zh";
    static constexpr const char* Zh_CN = "zh";
    static constexpr const char* Zh_TW = "zh-TW";
    static constexpr const char* Zh_Hk = "zh-HK";
    static constexpr const char* En = "en";
    static constexpr const char* En_CA = "en-CA";
    static constexpr const char* Vi = "vi";
    static constexpr const char* Id = "id";
    static constexpr const char* Ko = "ko";
    static constexpr const char* Ja = "ja";
    static constexpr const char* Th = "th";
    static constexpr const char* Ms = "ms";
    static constexpr const char* Fr = "fr";
    static constexpr const char* Ru = "ru";
    static constexpr const char* De = "de";
    static constexpr const char* Es = "es";
    static constexpr const char* Pt_BR = "pt-BR";
    static constexpr const char* It = "it";
    static constexpr const char* Ar = "ar";
    static constexpr const char* Tr = "tr";
    static constexpr const char* Po = "pl";
    static const std::vector<const char*>& All();
};

class Lang {
public:
    enum class TranslationMissingResolvingType : int32_t { Empty = 0, Warnning = 1, Fallback = 2 };
    using Sources = std::vector<std::shared_ptr<engine::LanguageSource>>;

    static constexpr const char* LangSave = "lang";

    static bool Enabled();
    static void set_Enabled(bool enabled);
    static TranslationMissingResolvingType HowToResolveTranslationMissing();
    static void set_HowToResolveTranslationMissing(TranslationMissingResolvingType type);
    static bool HasInited();

    // The base's current code; setting another code switches the base and
    // stores it as the saved language.
    static std::string CurrentLangCode();
    static void set_CurrentLangCode(const std::string& code);
    // The stored "lang" ("" when never stored); setting stores and saves.
    static std::string SavedLangCode();
    static void set_SavedLangCode(const std::string& code);
    static bool IsZh();
    static bool IsZhCN();
    static const Sources& LanguageSources();

    static std::string Get(const std::string& term);
    // The same, with the base's right-to-left fix only when `fixForRtl`: a
    // label that lays right-to-left text out itself takes the text as
    // written, so that it is shaped and reordered once.
    static std::string Get(const std::string& term, bool fixForRtl);
    static std::string GetByLangCode(const std::string& term, const std::string& langCode);
    static bool HasKey(const std::string& term);
    // A database text "format_args{a,b}" with its arguments inline.
    static std::string TranslateFromDb(const std::string& text);
    // Replaces braced terms that have a translation, then Get of the whole when `isTranslate`.
    static std::string Translate(const std::string& msg, bool isTranslate);
    // A text record. Texts not starting with "{" or "[" come back unchanged;
    // malformed JSON throws FormatException; JSON that is not an object with
    // "text" throws ArgumentException "incorrect params : " + the text.
    // Arguments that are not records are kept as they are; a placeholder
    // without its argument (or a stray brace) stays as written.
    static std::string TranslateJsonString(const std::string& jsonStr);
    static std::string HandleLangCode(const std::string& code);
    // The part before the first "-", trimmed and lower-cased; unchanged without "-".
    static std::string GetLangCodeWithoutRegion(const std::string& code);
    // Region-less current code, "_", the platform's app country upper-cased.
    static std::string GetLangAndArea();

    // Throws NullReferenceException "langCode is null" / "langSouce[] is null".
    static void Init(const std::string& langCode, const Sources& sources);
    static void Clear();
    // Back to the start state (a new run in the same process).
    static void Reset();
};

namespace LangExtension {
inline std::string Translate(const std::string& text) { return Lang::Get(text); }
}  // namespace LangExtension

}  // namespace bx
