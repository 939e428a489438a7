/*
 * Loads language sources, finds translations across them and reorders right-to-left text for
 * display. A source keeps its terms as loaded and looks them up through a second table keyed by
 * the trimmed term, so UpdateDictionary has to run before TryGetTranslation can find them; Init
 * does this for the sources it takes. The manager's static functions share one process-wide state.
 * GetTranslation asks the sources in list order for the current code, then passes the text through
 * FixRtl when that is wanted and the language is right-to-left.
 */
#include "engine/Localization.h"
#include "engine/Strings.h"

#include <algorithm>
#include <cctype>

#include "engine/Exceptions.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"

namespace engine {

namespace {
struct State {
    std::vector<std::shared_ptr<LanguageSource>> sources;
    std::string code, name;
    bool changeCulture = true;
};
State& S() {
    static State s;
    return s;
}

// Cuts UTF-8 text into one string per code point, taking the length from the lead byte: 0xC3 >> 5
// is 6, so two bytes. A stray continuation byte, or a sequence cut off by the end of the text,
// goes out as single bytes, so joining the pieces restores the input exactly.
std::vector<std::string> SplitCodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + n > s.size()) n = 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Terms and language codes are trimmed of these.
std::string Trim(const std::string& s) { return strings::Trim(s, " \t\r\n"); }
}  // namespace

// ---- [SECTION] sources --------------------------------------------------------------

std::shared_ptr<LanguageSource> LanguageSource::FromJson(std::string_view json) {
    auto doc = Json::Parse(json);
    if (!doc.is_object()) throw FormatException("language source: not a JSON object");
    auto source = std::make_shared<LanguageSource>();
    // Absent or wrongly typed parts are skipped rather than refused, so {} gives an empty source.
    if (auto it = doc.find("languages"); it != doc.end() && it->is_array()) {
        for (auto& l : *it) {
            if (!l.is_object()) continue;
            LanguageData data;
            if (auto c = l.find("code"); c != l.end() && c->is_string()) data.code = c->get<std::string>();
            if (auto n = l.find("name"); n != l.end() && n->is_string()) data.name = n->get<std::string>();
            if (auto r = l.find("rtl"); r != l.end() && r->is_boolean()) data.rightToLeft = r->get<bool>();
            source->AddLanguage(std::move(data));
        }
    }
    if (auto it = doc.find("terms"); it != doc.end() && it->is_object()) {
        for (auto& [term, byCode] : it->items()) {
            if (!byCode.is_object()) continue;
            for (auto& [code, text] : byCode.items())
                if (text.is_string()) source->SetTerm(term, code, text.get<std::string>());
        }
    }
    return source;
}

const AssetType& LanguageSource::StaticType() {
    static const AssetType& t =
        AssetType::Register("LanguageSource", &ObjectType(), [](const std::string& name, const std::string& payload) {
            auto source = FromJson(payload);
            source->set_name(name);
            return std::static_pointer_cast<Object>(source);
        });
    return t;
}

void LanguageSource::AddLanguage(LanguageData language) {
    for (auto& l : _languages)
        if (l.code == language.code) {
            // A repeated code replaces the earlier entry in its place, so a source lists a code
            // once.
            l = std::move(language);
            return;
        }
    _languages.push_back(std::move(language));
}

void LanguageSource::SetTerm(const std::string& term, const std::string& code, const std::string& translation) {
    _terms[term][code] = translation;
    // A new term stays invisible to lookups until the next UpdateDictionary; a changed text of an
    // indexed term shows at once, because the dictionary points at the same inner map.
    _built = false;
}

void LanguageSource::UpdateDictionary(bool force) {
    if (_built && !force) return;
    _dictionary.clear();
    // The pointers stay valid while terms are added, since std::map does not move its elements.
    // When two terms trim to the same key, the later one in map order wins.
    for (auto& [term, byCode] : _terms) _dictionary[Trim(term)] = &byCode;
    _built = true;
}

bool LanguageSource::TryGetTranslation(const std::string& term, const std::string& code, std::string& out) const {
    auto it = _dictionary.find(Trim(term));
    if (it == _dictionary.end()) return false;
    // Unlike the term, the code is compared as given, without trimming. On failure `out` is left
    // untouched.
    auto t = it->second->find(code);
    if (t == it->second->end()) return false;
    out = t->second;
    return true;
}

// ---- [SECTION] manager --------------------------------------------------------------

std::vector<std::shared_ptr<LanguageSource>>& LocalizationManager::Sources() { return S().sources; }
const std::string& LocalizationManager::CurrentLanguageCode() { return S().code; }
const std::string& LocalizationManager::CurrentLanguage() { return S().name; }
bool LocalizationManager::changeCultureInfo() { return S().changeCulture; }

void LocalizationManager::SetCurrentLanguageCode(const std::string& code) {
    auto& s = S();
    s.code = code;
    // Cleared first so that a code listed by no source leaves the name empty instead of keeping
    // the previous language's.
    s.name.clear();
    for (auto& src : s.sources) {
        if (!src) continue;
        for (auto& l : src->languages())
            if (l.code == code) {
                s.name = l.name;
                return;
            }
    }
}

bool LocalizationManager::IsRight2Left() {
    for (auto& src : S().sources) {
        if (!src) continue;
        // The first source that lists the current code decides, even if the translation itself
        // comes from another one.
        for (auto& l : src->languages())
            if (l.code == S().code) return l.rightToLeft;
    }
    return false;
}

std::string LocalizationManager::GetTranslation(const std::string& term, bool fixForRtl, int maxLineLength,
                                                bool ignoreNumbers) {
    std::string out;
    for (auto& src : S().sources) {
        // The first source with an entry ends the search, even when its text is empty; later
        // sources only fill in what earlier ones lack.
        if (src && src->TryGetTranslation(term, S().code, out)) {
            if (fixForRtl && IsRight2Left()) out = FixRtl(out, maxLineLength, ignoreNumbers);
            return out;
        }
    }
    return "";
}

std::string LocalizationManager::GetLanguageCodeWithoutRegion(const std::string& code) {
    size_t cut = code.find_first_of("-_");
    // "en-US" gives "en" and "zh_Hans-CN" gives "zh".
    return cut == std::string::npos ? code : Trim(code.substr(0, cut));
}

void LocalizationManager::Init(const std::vector<std::shared_ptr<LanguageSource>>& sources,
                               const std::string& langCode) {
    auto& s = S();
    s.sources.clear();
    for (size_t i = 0; i < sources.size(); ++i) {
        // A null source throws partway: the sources before it are already in the list, and the
        // current language is still the previous one.
        if (!sources[i]) throw NullReferenceException("langSouce[" + std::to_string(i) + "] is null");
        s.sources.push_back(sources[i]);
        sources[i]->UpdateDictionary(true);
    }
    Debug::Log("LocaliaztionManager.Init: langCode = " + langCode);
    // Has to follow the loop, because the language's name is looked up in the sources just added.
    SetCurrentLanguageCode(langCode);
}

void LocalizationManager::Clear() {
    auto& s = S();
    s.sources.clear();
    s.code.clear();
    s.name.clear();
    s.changeCulture = false;
}

// ---- [SECTION] right-to-left fix --------------------------------------------------------

std::string FixRtl(const std::string& text, int maxLineLength, bool ignoreNumbers) {
    // Lines are cut in reading order before each is reversed, so the start of the text stays on
    // the top line: "abcde" with a limit of 2 becomes "ba", "dc", "e". The limit counts code
    // points, not bytes, and may split a word.
    std::string out;
    auto lines = std::vector<std::vector<std::string>>{};
    std::vector<std::string> line;
    for (auto& cp : SplitCodePoints(text)) {
        // A newline that arrives when the line is exactly full causes one break, not two, because
        // both conditions share this branch and the newline itself is dropped.
        if (cp == "\n" || (maxLineLength > 0 && static_cast<int>(line.size()) >= maxLineLength)) {
            lines.push_back(std::move(line));
            line.clear();
            if (cp == "\n") continue;
        }
        line.push_back(cp);
    }
    // The last line is added even when empty, so a trailing newline in the text survives.
    lines.push_back(std::move(line));
    for (size_t li = 0; li < lines.size(); ++li) {
        auto& l = lines[li];
        std::reverse(l.begin(), l.end());
        if (ignoreNumbers) {
            for (size_t i = 0; i < l.size();) {
                // Reversing a digit run a second time restores its reading order: "ab12" becomes
                // "21ba", then "12ba". The size check keeps multi-byte characters out of the runs.
                if (l[i].size() == 1 && std::isdigit(static_cast<unsigned char>(l[i][0]))) {
                    size_t j = i;
                    while (j < l.size() && l[j].size() == 1 && std::isdigit(static_cast<unsigned char>(l[j][0]))) ++j;
                    std::reverse(l.begin() + static_cast<long>(i), l.begin() + static_cast<long>(j));
                    i = j;
                } else {
                    ++i;
                }
            }
        }
        if (li) out += '\n';
        for (auto& cp : l) out += cp;
    }
    return out;
}

}  // namespace engine
