#include <gtest/gtest.h>

#include <random>

#include "engine/Regex.h"
#include "engine/Utf16.h"
#include "ui/ArabicFixerTool.h"

using bx::ArabicFixerTool;

namespace {
std::u16string Fix(std::u16string_view s) { return ArabicFixerTool::FixCustom(s); }
}  // namespace

TEST(ArabicFixerTool, LettersTakeTheirFormsByPlace) {
    struct Case {
        std::u16string in, out;
    };
    const Case cases[] = {
        // beh yeh teh: initial, medial, final
        {u"\u0628\u064A\u062A", u"\uFE91\uFEF4\uFE96"},
        // a letter alone stays as written; a right-joining letter (dal)
        // joins back only, so the beh after it starts afresh
        {u"\u0628", u"\u0628"},
        {u"\u0628\u062F\u0628\u0628", u"\uFE91\uFEAA\uFE91\uFE90"},
        // Latin and blanks join nothing
        {u"a\u0628 \u0628b", u"a\u0628 \u0628b"},
        // tatweel joins on both sides
        {u"\u0628\u0640\u0628", u"\uFE91\u0640\uFE90"},
    };
    for (auto& c : cases) EXPECT_EQ(Fix(c.in), c.out) << engine::ToUtf8(c.in);
}

TEST(ArabicFixerTool, LamAlefIsOneLigatureWithAPlaceholder) {
    struct Case {
        std::u16string in, out;
    };
    const Case cases[] = {
        {u"\u0644\u0627", u"\uFEFB\uFFFF"},                  // lam alef alone: isolated
        {u"\u0633\u0644\u0627", u"\uFEB3\uFEFC\uFFFF"},      // after seen: final
        {u"\u0644\u0623", u"\uFEF7\uFFFF"},                  // alef with hamza above
        {u"\u0644\u0625", u"\uFEF9\uFFFF"},                  // alef with hamza below
        {u"\u0644\u0622", u"\uFEF5\uFFFF"},                  // alef with madda
        {u"\u0644\u0627\u0628", u"\uFEFB\uFFFF\u0628"},      // nothing joins the alef's left side
        {u"\u0644", u"\u0644"},                              // a lam at the end stays a lam
    };
    for (auto& c : cases) EXPECT_EQ(Fix(c.in), c.out) << engine::ToUtf8(c.in);
}

TEST(ArabicFixerTool, DiacriticsGo) {
    // beh with fatha, yeh, teh with dammatan: two marks fewer, same letters.
    EXPECT_EQ(Fix(u"\u0628\u064E\u064A\u062A\u064C"), u"\uFE91\uFEF4\uFE96");
    EXPECT_EQ(ArabicFixerTool::FixCustom(std::string("\u0628\u064E")), std::string("\u0628"));
}

TEST(ArabicFixerTool, BracketsRoundArabicAreSwapped) {
    struct Case {
        std::u16string in, out;
    };
    const Case cases[] = {
        {u"(\u0645\u0646) 2024", u")\uFEE3\uFEE6( 2024"},
        {u"(abc) \u0645", u"(abc) \u0645"},
        {u"[a] [\u0628]", u"]a] [\u0628["},          // the first "[" pairs with the first "]" after the letter
        {u"{\u0628} (x)", u"}\u0628{ (x)"},
        {u"(\u0628\n)", u"(\u0628\n)"},             // never across a line
        {u"(<ignoreRTL>\u0628)</ignoreRTL>", u"(<ignoreRTL>\u0628)</ignoreRTL>"},  // nor into an ignored span
        {u"<ignoreRTL>(\u0628)</ignoreRTL> (\u0628)", u"<ignoreRTL>(\u0628)</ignoreRTL> )\u0628("},
        // Openings without a closing: nothing to pair (the pattern this scan
        // replaces took seconds here).
        {std::u16string(800, u'(') + std::u16string(800, 0x0621), std::u16string(800, u'(') + std::u16string(800, 0x0621)},
    };
    for (auto& c : cases) EXPECT_EQ(Fix(c.in), c.out) << engine::ToUtf8(c.in);
}

// The scan pairs the brackets exactly as the pattern it replaces:
// "(\[).*?[arabic]+.*?(\])|(\().*?[arabic]+.*?(\))|(\{).*?[arabic]+.*?(\})".
TEST(ArabicFixerTool, BracketScanPairsLikeThePattern) {
    const std::string arabic = "[\u0600-\u06FF\u0750-\u077F\uFB50-\uFDFF\uFE70-\uFEFF]";
    engine::Regex pattern("(\\[).*?" + arabic + "+.*?(\\])|(\\().*?" + arabic + "+.*?(\\))|(\\{).*?" + arabic +
                          "+.*?(\\})");
    std::mt19937 random(7);
    const std::u16string alphabet = u"()[]{}a \u0628\n";
    for (int round = 0; round < 400; ++round) {
        std::u16string text;
        int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        std::vector<bool> swapped;
        std::u16string fixed = ArabicFixerTool::FixCustom(text, &swapped);
        // Undo the swap and let the pattern find the pairs in the shaped text.
        std::u16string shaped = fixed;
        for (size_t i = 0; i < shaped.size(); ++i)
            if (swapped[i]) shaped[i] = fixed[i] == u'(' ? u')' : fixed[i] == u')' ? u'(' : fixed[i] == u'[' ? u']'
                                      : fixed[i] == u']' ? u'[' : fixed[i] == u'{' ? u'}' : u'{';
        std::vector<bool> expected(shaped.size(), false);
        for (auto& m : pattern.Matches(shaped))
            for (int g = 1; g <= 5; g += 2)
                if (m.Group(g).success) {
                    expected[static_cast<size_t>(m.Group(g).index)] = true;
                    expected[static_cast<size_t>(m.Group(g + 1).index)] = true;
                    break;
                }
        EXPECT_EQ(swapped, expected) << engine::ToUtf8(text);
    }
}
