/*
 * Compiles a UTF-8 pattern with ICU and runs it over UTF-16 text. The constructor renames repeated
 * group names, compiles the result, then builds a table from each original name to its ICU group
 * numbers. IsMatch, Match and Matches work through a short-lived Search with its own ICU matcher,
 * so the shared compiled pattern is only read. Results are copied into a RegexMatch, which shares
 * the name table and so needs neither the Regex nor the input afterwards.
 */
#include "engine/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>

#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "engine/Utf16.h"

namespace engine {

// The ICU group numbers that answer to each name of the pattern, in order.
class RegexNames {
public:
    std::map<std::string, std::vector<int32_t>, std::less<>> groups;
};

struct Regex::Impl {
    std::string source;
    std::unique_ptr<icu::RegexPattern> pattern;
    // Held by its own pointer so that a RegexMatch can keep the names alive without keeping the
    // compiled pattern.
    std::shared_ptr<const RegexNames> names;
};

namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Gives every group name of `pattern` that stands more than once a new name
// of its own, so that ICU takes it. `aliases` gets each original name with
// the names it now stands under, in pattern order.
std::string RenameRepeatedGroups(std::string_view pattern,
                                 std::vector<std::pair<std::string, std::vector<std::string>>>& aliases) {
    std::vector<std::string> used;
    // First pass: every name as written, to keep new names clear of them.
    auto scan = [&](auto&& onName) {
        int classDepth = 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            char c = pattern[i];
            if (c == '\\') {
                // Text between \Q and \E is literal and is skipped whole; without a \E that covers
                // the rest of the pattern, and the scan ends.
                if (i + 1 < pattern.size() && pattern[i + 1] == 'Q') {
                    size_t end = pattern.find("\\E", i + 2);
                    i = end == std::string_view::npos ? pattern.size() : end + 1;
                } else {
                    // An escaped character is passed over, so \( opens no group and \[ no class.
                    ++i;
                }
                continue;
            }
            if (c == '[') {
                ++classDepth;
                continue;
            }
            if (c == ']' && classDepth > 0) {
                --classDepth;
                continue;
            }
            if (classDepth > 0) continue;
            // The letter after "(?<" tells a named group from the lookbehinds "(?<=" and "(?<!".
            if (c == '(' && pattern.substr(i, 3) == "(?<" && i + 3 < pattern.size() && IsNameStart(pattern[i + 3])) {
                size_t b = i + 3, e = b;
                while (e < pattern.size() && IsNameChar(pattern[e])) ++e;
                if (e < pattern.size() && pattern[e] == '>') onName(b, e);
            }
        }
    };
    scan([&](size_t b, size_t e) { used.emplace_back(pattern.substr(b, e - b)); });

    std::string out;
    size_t copied = 0;
    std::map<std::string, int> seen;
    // Second pass, again over the original text, so b and e stay valid while out grows. In
    // "(?<val>a)|(?<val>b)" the first val is kept and the second becomes valx2, giving
    // "(?<val>a)|(?<valx2>b)".
    scan([&](size_t b, size_t e) {
        std::string name(pattern.substr(b, e - b));
        auto it = std::find_if(aliases.begin(), aliases.end(), [&](auto& a) { return a.first == name; });
        if (it == aliases.end()) {
            aliases.push_back({name, {name}});
            return;
        }
        std::string fresh;
        // The number is 2 for the first repeat and climbs past names already taken: if the pattern
        // itself has valx2, the repeat becomes valx3.
        for (int n = ++seen[name] + 1;; ++n) {
            fresh = name + "x" + std::to_string(n);
            if (std::find(used.begin(), used.end(), fresh) == used.end()) break;
        }
        used.push_back(fresh);
        it->second.push_back(fresh);
        out.append(pattern.substr(copied, b - copied));
        out += fresh;
        copied = e;
    });
    out.append(pattern.substr(copied));
    return out;
}

uint32_t IcuFlags(RegexOptions options) {
    uint32_t flags = UREGEX_UNIX_LINES;
    if (HasOption(options, RegexOptions::IgnoreCase)) flags |= UREGEX_CASE_INSENSITIVE;
    if (HasOption(options, RegexOptions::Multiline)) flags |= UREGEX_MULTILINE;
    if (HasOption(options, RegexOptions::Singleline)) flags |= UREGEX_DOTALL;
    return flags;
}

const RegexGroup& NoGroup() {
    static const RegexGroup none;
    return none;
}

}  // namespace

Regex::Regex(std::string_view pattern, RegexOptions options) {
    auto impl = std::make_shared<Impl>();
    impl->source = std::string(pattern);
    std::vector<std::pair<std::string, std::vector<std::string>>> aliases;
    std::string icuPattern = RenameRepeatedGroups(pattern, aliases);

    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    impl->pattern.reset(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(icuPattern), IcuFlags(options), where, status));
    if (U_FAILURE(status) || !impl->pattern)
        throw ArgumentException("Invalid pattern '" + impl->source + "' at offset " + std::to_string(where.offset) +
                                ": " + u_errorName(status));
    auto names = std::make_shared<RegexNames>();
    for (auto& [name, icuNames] : aliases) {
        auto& numbers = names->groups[name];
        for (auto& icuName : icuNames) {
            // A fresh status for each name, because ICU functions do nothing once handed a failed
            // one. A name ICU does not know adds no number.
            UErrorCode s = U_ZERO_ERROR;
            int32_t n = impl->pattern->groupNumberFromName(icuName.data(), static_cast<int32_t>(icuName.size()), s);
            if (U_SUCCESS(s)) numbers.push_back(n);
        }
    }
    impl->names = std::move(names);
    _impl = std::move(impl);
}

Regex::~Regex() = default;

const std::string& Regex::pattern() const { return _impl->source; }

namespace {

// One search over `input` with the step limit; logs and stops on a time-out.
class Search {
public:
    // The UnicodeString aliases the input's buffer without copying it, so the text must outlive
    // the Search.
    Search(const icu::RegexPattern& pattern, const std::string& source, std::u16string_view input)
        : _source(source), _input(false, input.data(), static_cast<int32_t>(input.size())) {
        _matcher.reset(pattern.matcher(_status));
        if (U_FAILURE(_status)) return;
        _matcher->reset(_input);
        _matcher->setTimeLimit(Regex::kStepLimit, _status);
    }

    // Without startAt the search goes on from the previous match, or from the beginning at first.
    // A failed status sticks, so after a time-out later calls return false at once and the warning
    // is logged only once.
    bool Find(int32_t startAt = -1) {
        if (U_FAILURE(_status)) return false;
        bool found = startAt >= 0 ? _matcher->find(startAt, _status) : _matcher->find(_status);
        if (_status == U_REGEX_TIME_OUT) {
            Debug::LogWarning("Regex: a search ran out of time and counts as no match: " + _source);
            return false;
        }
        return found && U_SUCCESS(_status);
    }

    void Fill(RegexMatch& match, std::vector<RegexGroup>& groups) {
        int32_t count = _matcher->groupCount();
        groups.resize(static_cast<size_t>(count) + 1);
        for (int32_t g = 0; g <= count; ++g) {
            auto& group = groups[static_cast<size_t>(g)];
            // ICU gives -1 for a group that took no part; such a group keeps its defaults.
            int32_t b = _matcher->start(g, _status), e = _matcher->end(g, _status);
            group.success = b >= 0 && U_SUCCESS(_status);
            if (!group.success) continue;
            group.index = b;
            group.length = e - b;
            group.value.assign(_input.getBuffer() + b, static_cast<size_t>(e - b));
        }
    }

private:
    const std::string& _source;
    // Declared before _matcher, which refers to it, so that it is destroyed after the matcher.
    icu::UnicodeString _input;
    UErrorCode _status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> _matcher;
};

}  // namespace

bool Regex::IsMatch(std::u16string_view input) const {
    Search search(*_impl->pattern, _impl->source, input);
    return search.Find();
}

RegexMatch Regex::Match(std::u16string_view input, int32_t startAt) const {
    RegexMatch match;
    match._names = _impl->names;
    // A startAt equal to the length is allowed, as an empty match can stand at the end.
    if (startAt < 0 || static_cast<size_t>(startAt) > input.size()) return match;
    Search search(*_impl->pattern, _impl->source, input);
    if (search.Find(startAt)) search.Fill(match, match._groups);
    return match;
}

std::vector<RegexMatch> Regex::Matches(std::u16string_view input) const {
    std::vector<RegexMatch> out;
    Search search(*_impl->pattern, _impl->source, input);
    // One Search serves the whole loop, since its matcher remembers the position. A time-out ends
    // the loop and keeps the matches already found.
    while (search.Find()) {
        RegexMatch match;
        match._names = _impl->names;
        search.Fill(match, match._groups);
        out.push_back(std::move(match));
    }
    return out;
}

const RegexGroup& RegexMatch::Group(int n) const {
    if (n < 0 || static_cast<size_t>(n) >= _groups.size()) return NoGroup();
    return _groups[static_cast<size_t>(n)];
}

// Tries the name's groups in pattern order and returns the first that took part. With
// "(?<val>a)|(?<val>b)" on "xb", val maps to groups 1 and 2; group 1 failed, so group 2 answers
// with "b" at index 1.
const RegexGroup& RegexMatch::Group(std::string_view name) const {
    if (!_names) return NoGroup();
    auto it = _names->groups.find(name);
    if (it == _names->groups.end() || it->second.empty()) return NoGroup();
    for (int32_t n : it->second)
        if (Group(n).success) return Group(n);
    return Group(it->second.front());
}

}  // namespace engine
