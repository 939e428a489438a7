#pragma once
// Regular expressions over UTF-16 texts, run by ICU.
//
// Positions and lengths count UTF-16 units, like the character indices of
// text meshes. Every search runs under a step limit: a search that runs out
// of it ends there with a warning in the log and counts as no match, so no
// outside text holds the main thread.
//
// The syntax is ICU's, with three habits of the system's patterns kept:
// - only "\n" ends a line: "." matches "\r", and "$" with Multiline stops
//   before "\n" only;
// - Singleline lets "." match "\n" as well;
// - a group name may stand twice ("(?<val>a)|(?<val>b)"). ICU refuses that,
//   so the second group is renamed for ICU and answers under the first name:
//   Group("val") is whichever of the two took part in the match.
// Groups are numbered by their opening parenthesis, left to right; named
// groups are reached by name.
//
// A Regex is immutable and may be shared between threads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RegexOptions : uint32_t { None = 0, IgnoreCase = 1, Multiline = 2, Singleline = 16 };
constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
    return static_cast<RegexOptions>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasOption(RegexOptions set, RegexOptions o) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(o)) != 0;
}

struct RegexGroup {
    bool success = false;
    int32_t index = 0;
    int32_t length = 0;
    std::u16string value;
};

class RegexNames;

class RegexMatch {
public:
    bool success() const { return !_groups.empty() && _groups[0].success; }
    int32_t index() const { return Group(0).index; }
    int32_t length() const { return Group(0).length; }
    const std::u16string& value() const { return Group(0).value; }
    // Group `n`, 0 being the whole match; a number past the pattern's groups
    // gives a group that did not take part.
    const RegexGroup& Group(int n) const;
    // The named group; an unknown name gives a group that did not take part.
    const RegexGroup& Group(std::string_view name) const;
    // The groups of the pattern, the whole match included.
    int groupCount() const { return static_cast<int>(_groups.size()); }

private:
    friend class Regex;
    std::vector<RegexGroup> _groups;
    std::shared_ptr<const RegexNames> _names;
};

class Regex {
public:
    // About a million match steps (ICU counts in units of ten thousand steps).
    static constexpr int32_t kStepLimit = 100;

    // `pattern` is UTF-8. A pattern ICU cannot read throws ArgumentException
    // with the pattern and ICU's reason.
    explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);
    ~Regex();
    Regex(const Regex&) = default;
    Regex& operator=(const Regex&) = default;

    const std::string& pattern() const;

    bool IsMatch(std::u16string_view input) const;
    // The first match at or after `startAt`; an unsuccessful match when
    // there is none (or `startAt` is outside the input).
    RegexMatch Match(std::u16string_view input, int32_t startAt = 0) const;
    // Every match, left to right, each search going on after the previous
    // match (after an empty match, one unit further).
    std::vector<RegexMatch> Matches(std::u16string_view input) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> _impl;
};

}  // namespace engine
