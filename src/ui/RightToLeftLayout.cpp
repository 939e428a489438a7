/*
 * Prepares right-to-left text for layout by shaping it and finding its left-to-right runs. Prepare
 * walks the shaped text in stretches between the ignored spans: RunScanner finds the runs of each
 * stretch, while the content of a span loses its tags and becomes one run as a whole. Runs are
 * recorded against the output text, with starts and lengths counted as six per UTF-16 unit. The
 * two key lookups at the end stand apart and need ascending keys.
 */
#include "ui/RightToLeftLayout.h"

#include <unicode/uchar.h>

#include "ui/ArabicFixerTool.h"

namespace bx::rtl {

namespace {

constexpr std::u16string_view kIgnoreOpen = u"<ignoreRTL>";
constexpr std::u16string_view kIgnoreClose = u"</ignoreRTL>";

bool IsArabicDigit(char16_t c) { return (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9); }

// A letter, digit or symbol of a left-to-right run: not punctuation, not
// white space, not of the Arabic blocks (but Arabic-Indic digits are), not
// the lam-alef placeholder.
bool IsRunChar(char16_t c) {
    if (IsArabicDigit(c)) return true;
    if (c == ArabicFixerTool::kLigaturePlaceholder || ArabicFixerTool::IsArabicChar(c)) return false;
    if (u_isUWhiteSpace(c)) return false;
    int8_t type = u_charType(c);
    // Each half of a surrogate pair has a category of its own and falls to the default, so both
    // halves of such a character count as run characters.
    switch (type) {
        case U_DASH_PUNCTUATION:
        case U_START_PUNCTUATION:
        case U_END_PUNCTUATION:
        case U_CONNECTOR_PUNCTUATION:
        case U_OTHER_PUNCTUATION:
        case U_INITIAL_PUNCTUATION:
        case U_FINAL_PUNCTUATION: return false;
        default: return true;
    }
}

// Several of these are punctuation that IsRunChar turns down; Core accepts them separately, so
// that "50%" or "1.5" stays one run.
bool IsSign(char16_t c) {
    switch (c) {
        case u'%': case u'#': case u'+': case u'-': case u'*': case u'/': case u'=': case u',': case u'.':
        case 0xFF0C: case 0x3001: case 0x066B: case 0x066C: return true;
        default: return false;
    }
}

bool IsOpening(char16_t c) { return c == u'[' || c == u'(' || c == u'<' || c == u'{'; }
bool IsClosing(char16_t c) { return c == u']' || c == u')' || c == u'>' || c == u'}'; }

class RunScanner {
public:
    RunScanner(std::u16string_view text, const std::vector<bool>& swapped) : _t(text), _swapped(swapped) {}

    // The end of the unit at p ([bracket] [":"] character-or-sign [bracket]), or 0.
    size_t UnitEnd(size_t p, size_t end) const {
        // An opening bracket joins only when a character or sign follows it. Otherwise the
        // position is tried alone, which fails for "(" but succeeds for "<", a math symbol. A
        // found end is at least p + 1, so 0 can stand for none.
        if (p < end && IsOpening(_t[p]) && !_swapped[p])
            if (size_t e = Core(p + 1, end)) return e;
        return Core(p, end);
    }

    // Appends the runs of text[begin, end) at `offset` + their index.
    void Scan(size_t begin, size_t end, int offset, Prepared& out) const {
        for (size_t p = begin; p < end;) {
            size_t e = UnitEnd(p, end);
            if (!e) {
                ++p;
                continue;
            }
            // Units join across spaces, but e moves only when another unit follows, so trailing
            // spaces stay outside: "ab 12 " gives one run of five units, stored with length 30.
            while (true) {
                size_t s = e;
                while (s < end && _t[s] == u' ') ++s;
                size_t next = UnitEnd(s, end);
                if (!next) break;
                e = next;
            }
            out.runStarts.push_back(6 * (offset + static_cast<int>(p - begin)));
            out.runLengths.push_back(6 * static_cast<int>(e - p));
            p = e;
        }
    }

private:
    size_t Core(size_t p, size_t end) const {
        size_t r = p;
        // A colon counts only together with the run character after it: "12:30" is one run, while
        // the colon in "12: " is left out.
        if (r + 1 < end && _t[r] == u':' && IsRunChar(_t[r + 1])) r += 2;
        else if (r < end && (IsRunChar(_t[r]) || IsSign(_t[r]))) r += 1;
        else return 0;
        if (r < end && IsClosing(_t[r]) && !_swapped[r]) ++r;
        return r;
    }

    std::u16string_view _t;
    const std::vector<bool>& _swapped;
};

}  // namespace

bool HasArabic(std::u16string_view text) {
    for (char16_t c : text)
        if (ArabicFixerTool::IsArabicChar(c)) return true;
    return false;
}

void Prepare(std::u16string_view source, Prepared& out) {
    out.text.clear();
    out.runStarts.clear();
    out.runLengths.clear();
    engine::ListPool<bool>::Scoped swapped;
    std::u16string shaped = ArabicFixerTool::FixCustom(source, &*swapped);
    // The scanner keeps a view of the shaped text and a reference to the flags, so both must
    // outlive it. It reads the flags by text index without a check, so they must reach as far as
    // the text.
    RunScanner scanner(shaped, *swapped);
    out.text.reserve(shaped.size());
    size_t copied = 0;
    auto copyUpTo = [&](size_t end) {
        // Scanning comes before the append, while the output's size is still the position where
        // this stretch will begin.
        scanner.Scan(copied, end, static_cast<int>(out.text.size()), out);
        out.text.append(shaped, copied, end - copied);
    };
    for (auto& span : ArabicFixerTool::IgnoredSpans(shaped)) {
        copyUpTo(span.begin);
        size_t inner = span.begin + kIgnoreOpen.size(), innerEnd = span.end - kIgnoreClose.size();
        // In "ab<ignoreRTL>x y</ignoreRTL>" the content is three units placed at output index 2,
        // giving a run with start 12 and length 18. An empty span adds nothing.
        if (innerEnd > inner) {
            out.runStarts.push_back(6 * static_cast<int>(out.text.size()));
            out.runLengths.push_back(6 * static_cast<int>(innerEnd - inner));
            out.text.append(shaped, inner, innerEnd - inner);
        }
        copied = span.end;
    }
    copyUpTo(shaped.size());
}

float GetCeilingValue(const std::vector<int>& keys, const std::vector<float>& values, int index) {
    if (keys.empty() || values.empty()) return 0;
    // The last key not above `index`.
    auto it = std::upper_bound(keys.begin(), keys.end(), index);
    // With keys 0, 10, 20 and index 15 this is entry 1. An index before the first key takes the
    // first value, and a key without a value of its own takes the last one.
    size_t at = it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
    return values[std::min(at, values.size() - 1)];
}

void GetTotalKeysBetweenStartAndEnd(const std::vector<int>& keys, int start, int end, std::vector<int>& out) {
    out.clear();
    auto it = std::upper_bound(keys.begin(), keys.end(), start);
    // The list opens with the key in force at `start`, or 0 when there is none: keys 0, 10, 20, 30
    // with start 12 and end 30 give 10, 20, 30. A key equal to `start` appears once, as this
    // entry.
    out.push_back(it == keys.begin() ? 0 : *(it - 1));
    for (; it != keys.end() && *it <= end; ++it) out.push_back(*it);
}

}  // namespace bx::rtl
