#pragma once
// The localization base: language sources (a term table per language),
// the current language, the right-to-left fix. Main thread only.
//
// A language source is an asset (type "LanguageSource", loaded from the
// bundles like any other): a JSON object
//   {"languages":[{"code":"en","name":"English","rtl":false}, ...],
//    "terms":{"<term>":{"en":"...","fr":"..."}, ...}}
// Terms are kept as loaded; RebuildDictionary makes the lookup table.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"

namespace engine {

struct LanguageData {
    std::string code, name;
    bool rightToLeft = false;
};

class LanguageSource : public Asset {
public:
    static const AssetType& StaticType();
    const AssetType& type() const override { return StaticType(); }

    // Reads a source; malformed text throws FormatException.
    static std::shared_ptr<LanguageSource> FromJson(std::string_view json);

    void AddLanguage(LanguageData language);
    void SetTerm(const std::string& term, const std::string& code, const std::string& translation);
    const std::vector<LanguageData>& languages() const { return _languages; }
    // Rebuilds the term dictionary from the loaded terms (`force`: even when built).
    void UpdateDictionary(bool force = false);
    // The translation of `term` in `code`; false when the source has none.
    bool TryGetTranslation(const std::string& term, const std::string& code, std::string& out) const;

private:
    std::vector<LanguageData> _languages;
    std::map<std::string, std::map<std::string, std::string>> _terms;  // term -> code -> text
    std::map<std::string, const std::map<std::string, std::string>*> _dictionary;
    bool _built = false;
};

class LocalizationManager {
public:
    static std::vector<std::shared_ptr<LanguageSource>>& Sources();
    static const std::string& CurrentLanguageCode();
    static const std::string& CurrentLanguage();  // the language's name, "" when unknown
    // Switches the current language by code (the name follows from the sources).
    static void SetCurrentLanguageCode(const std::string& code);
    static bool IsRight2Left();
    static bool changeCultureInfo();

    // The translation of `term` in the current language, "" when there is
    // none. With `fixForRtl` a right-to-left text is put in display order
    // (lines of at most `maxLineLength` characters, 0: no limit), digit runs
    // kept in reading order when `ignoreNumbers`.
    static std::string GetTranslation(const std::string& term, bool fixForRtl = true, int maxLineLength = 0,
                                      bool ignoreNumbers = false);
    // The part before the first "-" or "_", trimmed; unchanged when there is neither.
    static std::string GetLanguageCodeWithoutRegion(const std::string& code);

    // Empties the list, then adds each source in order (a null one throws
    // NullReferenceException "langSouce[i] is null") and rebuilds its
    // dictionary; logs the code and makes it current.
    static void Init(const std::vector<std::shared_ptr<LanguageSource>>& sources, const std::string& langCode);
    // Empties the list, forgets the current language, stops culture changes.
    static void Clear();
};

// Reverses `text` into display order for a right-to-left language.
std::string FixRtl(const std::string& text, int maxLineLength, bool ignoreNumbers);

}  // namespace engine
