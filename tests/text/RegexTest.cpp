/*
 * Checks the regex wrapper on UTF-16 input. Patterns are given as narrow strings, while inputs,
 * match values and positions are in UTF-16 units. The cases cover named groups that repeat,
 * options, empty matches, a search that runs too long and a pattern that can't be compiled. Only
 * the last of these throws; the runaway search is logged and reported as no match.
 */
#include <gtest/gtest.h>

#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "engine/Regex.h"

using engine::Regex;
using engine::RegexOptions;

TEST(Regex, PositionsCountUtf16Units) {
    // U+1F600 takes two units, the Arabic letter one.
    Regex digits("[0-9]+");
    // The emoji fills units 0 and 1, the letter 2 and the blank 3, so the digits start at 4.
    auto m = digits.Match(u"\U0001F600\u0628 42");
    ASSERT_TRUE(m.success());
    EXPECT_EQ(m.index(), 4);
    EXPECT_EQ(m.length(), 2);
    EXPECT_EQ(m.value(), u"42");
}

TEST(Regex, RepeatedGroupNameAnswersUnderItsName) {
    // The right-to-left run pattern names both of its alternatives "val".
    Regex runs("<ignoreRTL>(?<val>.*)<\\/ignoreRTL>|(?<val>((?! )[\\[\\(<\\{]?([:]?[^\\p{P}\\s\u0600-\u06FF\u0750-"
               "\u077F\uFB50-\uFDFF\uFE70-\uFEFF]|[ %#\\+\\-\\*/=,\\.\\uff0c\\u3001])[\\]\\)>\\}]?)+)");
    auto all = runs.Matches(u"\u0645 <ignoreRTL>x y</ignoreRTL> \u0645 abc");
    ASSERT_EQ(all.size(), 2u);
    // The two matches come through different alternatives, so the lookup by name has to answer
    // with whichever "val" group took part.
    EXPECT_EQ(all[0].Group("val").value, u"x y");
    EXPECT_EQ(all[1].Group("val").value, u"abc");
    EXPECT_EQ(all[1].Group("val").index, 31);
    EXPECT_FALSE(all[1].Group("nothing").success);
    // A renamed group keeps clear of the names the pattern already has.
    Regex clash("(?<a>x)|(?<ax2>y)|(?<a>z)");
    EXPECT_EQ(clash.Match(u"z").Group("a").value, u"z");
    EXPECT_EQ(clash.Match(u"y").Group("ax2").value, u"y");
}

TEST(Regex, OptionsAndLineEnds) {
    struct Case {
        const char* pattern;
        RegexOptions options;
        std::u16string input;
        bool matches;
    };
    const Case cases[] = {
        {"a.b", RegexOptions::None, u"a\nb", false},
        {"a.b", RegexOptions::Singleline, u"a\nb", true},
        {"a.b", RegexOptions::None, u"a\rb", true},  // only "\n" ends a line
        {"^b$", RegexOptions::Multiline, u"a\nb\nc", true},
        {"<COLOR=", RegexOptions::IgnoreCase, u"<color=red>", true},
        {"<COLOR=", RegexOptions::None, u"<color=red>", false},
    };
    for (auto& c : cases) EXPECT_EQ(Regex(c.pattern, c.options).IsMatch(c.input), c.matches) << c.pattern;
}

TEST(Regex, EmptyMatchesMoveOn) {
    // After an empty match the search has to step forward by itself, or it would find the same
    // spot forever.
    auto all = Regex("x*").Matches(u"axb");
    ASSERT_EQ(all.size(), 4u);  // before a, "x", before b... and at the end
    EXPECT_EQ(all[1].value(), u"x");
}

TEST(Regex, SearchOutOfTimeCountsAsNoMatch) {
    auto sink = std::make_shared<engine::MemoryLogSink>();
    engine::Debug::AddSink(sink);
    Regex runaway("(a+)+b");
    // The nested repeats can split 64 letters in 2^63 ways, and no "b" follows to end the search
    // early.
    bool found = runaway.IsMatch(std::u16string(64, u'a'));
    engine::Debug::RemoveSink(sink);
    EXPECT_FALSE(found);
    EXPECT_TRUE(sink->Contains("Regex: a search ran out of time and counts as no match: (a+)+b"));
}

TEST(Regex, UnreadablePatternThrows) {
    try {
        Regex bad("(unclosed");
        FAIL();
    } catch (const engine::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid pattern '(unclosed'"), std::string::npos);
    }
}
