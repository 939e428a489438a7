#pragma once
// Arabic letter shaping for the right-to-left layout of BXText.
//
// FixCustom shapes a text in logical order: diacritics go, every letter
// takes its contextual presentation form, lam followed by alef becomes one
// lam-alef ligature at the lam's index with U+FFFF at the alef's (so the
// characters after it keep their indices), and the brackets round an Arabic
// span are swapped, because mirroring the laid-out glyphs turns each bracket
// around.
//
// Bracket pairs: an opening "[", "(" or "{", the first Arabic character after
// it, and the first closing bracket of the same kind after that character;
// the scan then goes on after the pair. A pair never crosses a line break or
// an "<ignoreRTL>" span, and nothing inside such a span is swapped (the span
// keeps its left-to-right order).
#include <string>
#include <string_view>
#include <vector>

namespace bx {

class ArabicFixerTool {
public:
    // The shaped text: as long as `str` without its diacritics.
    static std::string FixCustom(const std::string& str);
    // The same over UTF-16 units. `swapped`, when given, gets one flag per
    // unit of the result: true for each bracket the swap turned round.
    static std::u16string FixCustom(std::u16string_view str, std::vector<bool>* swapped = nullptr);

    // The Arabic character class of the bracket pairs and of the text test of
    // BXText: U+0600..U+06FF, U+0750..U+077F, U+FB50..U+FDFF, U+FE70..U+FEFF.
    static bool IsArabicChar(char16_t c) {
        return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
               (c >= 0xFE70 && c <= 0xFEFF);
    }

    // The "<ignoreRTL>...</ignoreRTL>" spans of `text` ([begin, end) of each
    // whole span, tags included), each closed by the first closing tag on its
    // own line.
    struct Span {
        size_t begin, end;
    };
    static std::vector<Span> IgnoredSpans(std::u16string_view text);

    static constexpr char16_t kLigaturePlaceholder = 0xFFFF;
};

}  // namespace bx
