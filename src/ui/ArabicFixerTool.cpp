#include "ui/ArabicFixerTool.h"

#include "engine/ArabicShaping.h"
#include "engine/Utf16.h"

namespace bx {

namespace {

constexpr std::u16string_view kIgnoreOpen = u"<ignoreRTL>";
constexpr std::u16string_view kIgnoreClose = u"</ignoreRTL>";

// The lam-alef ligature (isolated form) for the alef that follows a lam.
char16_t LamAlef(char16_t alef) {
    switch (alef) {
        case 0xFE81: return 0xFEF5;  // alef with madda above
        case 0xFE83: return 0xFEF7;  // alef with hamza above
        case 0xFE87: return 0xFEF9;  // alef with hamza below
        case 0xFE8D: return 0xFEFB;  // alef
        default: return 0;
    }
}

int BracketKind(char16_t c, bool opening) {
    static constexpr char16_t open[] = {u'[', u'(', u'{'}, close[] = {u']', u')', u'}'};
    const char16_t* set = opening ? open : close;
    for (int k = 0; k < 3; ++k)
        if (set[k] == c) return k;
    return -1;
}

char16_t Other(char16_t bracket) {
    switch (bracket) {
        case u'[': return u']';
        case u']': return u'[';
        case u'(': return u')';
        case u')': return u'(';
        case u'{': return u'}';
        default: return u'{';
    }
}

// Swaps the bracket pairs of text[begin, end), a stretch without line breaks
// or ignored spans. One pass from the right notes, for every position, the
// next Arabic character and the next closing bracket of each kind, so the
// pairs come out in one pass from the left.
void SwapPairs(std::u16string& text, size_t begin, size_t end, std::vector<bool>* swapped,
               std::vector<uint32_t>& next) {
    bool anyOpening = false, anyArabic = false;
    for (size_t i = begin; i < end && !(anyOpening && anyArabic); ++i) {
        anyOpening = anyOpening || BracketKind(text[i], true) >= 0;
        anyArabic = anyArabic || ArabicFixerTool::IsArabicChar(text[i]);
    }
    if (!anyOpening || !anyArabic) return;
    size_t n = end - begin;
    // next[4 * i + 0]: next Arabic at or after begin + i; + 1 + k: next closing bracket of kind k.
    next.assign(4 * (n + 1), static_cast<uint32_t>(end));
    for (size_t i = n; i-- > 0;) {
        for (int f = 0; f < 4; ++f) next[4 * i + f] = next[4 * (i + 1) + f];
        char16_t c = text[begin + i];
        if (ArabicFixerTool::IsArabicChar(c)) next[4 * i] = static_cast<uint32_t>(begin + i);
        int k = BracketKind(c, false);
        if (k >= 0) next[4 * i + 1 + k] = static_cast<uint32_t>(begin + i);
    }
    for (size_t p = begin; p < end; ++p) {
        int k = BracketKind(text[p], true);
        if (k < 0) continue;
        size_t arabic = next[4 * (p + 1 - begin)];
        if (arabic >= end) continue;
        size_t close = next[4 * (arabic + 1 - begin) + 1 + k];
        if (close >= end) continue;
        text[p] = Other(text[p]);
        text[close] = Other(text[close]);
        if (swapped) (*swapped)[p] = (*swapped)[close] = true;
        p = close;
    }
}

}  // namespace

std::vector<ArabicFixerTool::Span> ArabicFixerTool::IgnoredSpans(std::u16string_view text) {
    std::vector<Span> spans;
    size_t from = 0;
    while (true) {
        size_t open = text.find(kIgnoreOpen, from);
        if (open == std::u16string_view::npos) break;
        size_t inner = open + kIgnoreOpen.size();
        size_t close = text.find(kIgnoreClose, inner);
        size_t lineEnd = text.find(u'\n', inner);
        if (close == std::u16string_view::npos) break;
        if (lineEnd < close) {
            // No closing tag on this line: the next opening tag may have one.
            from = open + 1;
            continue;
        }
        spans.push_back({open, close + kIgnoreClose.size()});
        from = close + kIgnoreClose.size();
    }
    return spans;
}

std::u16string ArabicFixerTool::FixCustom(std::u16string_view str, std::vector<bool>* swapped) {
    namespace arabic = engine::arabic;
    std::u16string result = arabic::RemoveTashkeel(str);
    std::u16string working(result.size(), u'\0');
    for (size_t i = 0; i < result.size(); ++i) working[i] = arabic::IsolatedForm(result[i]);

    // Lam followed by alef: the ligature at the lam's index, U+FFFF at the
    // alef's. The ligature stands for both letters, also where it stands
    // alone (the lam alone would lose the alef).
    std::vector<uint8_t> ligature(working.size(), 0);
    for (size_t i = 0; i + 1 < working.size(); ++i) {
        if (working[i] != 0xFEDD) continue;
        if (char16_t lamAlef = LamAlef(working[i + 1])) {
            working[i] = lamAlef;
            result[i + 1] = kLigaturePlaceholder;
            ligature[i] = 1;
            ligature[i + 1] = 2;
            ++i;
        }
    }
    std::vector<arabic::Form> forms;
    arabic::FormsOf(working, forms);
    for (size_t i = 0; i < working.size(); ++i) {
        if (ligature[i] == 1) {
            result[i] = forms[i] == arabic::Form::Final ? working[i] + 1 : working[i];
            continue;
        }
        if (ligature[i] == 2 || arabic::IsIgnored(working[i])) continue;
        switch (forms[i]) {
            case arabic::Form::Medial: result[i] = working[i] + 3; break;
            case arabic::Form::Final: result[i] = working[i] + 1; break;
            case arabic::Form::Initial: result[i] = working[i] + 2; break;
            case arabic::Form::Isolated: break;  // the letter as written
        }
    }

    if (swapped) swapped->assign(result.size(), false);
    std::vector<uint32_t> next;
    auto spans = IgnoredSpans(result);
    size_t begin = 0;
    auto swapUpTo = [&](size_t end) {
        // Line by line up to `end`.
        while (begin < end) {
            size_t lineEnd = result.find(u'\n', begin);
            if (lineEnd == std::u16string::npos || lineEnd > end) lineEnd = end;
            SwapPairs(result, begin, lineEnd, swapped, next);
            begin = lineEnd < end ? lineEnd + 1 : end;
        }
    };
    for (auto& span : spans) {
        swapUpTo(span.begin);
        begin = span.end;
    }
    swapUpTo(result.size());
    return result;
}

std::string ArabicFixerTool::FixCustom(const std::string& str) {
    return engine::ToUtf8(FixCustom(engine::ToUtf16(str), nullptr));
}

}  // namespace bx
