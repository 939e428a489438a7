/*
 * Checks the two steps of right-to-left layout and the line lookups. Prepare reshapes the text and
 * records the runs that must keep their left-to-right order; Mirror then flips the glyph vertices
 * of each line and moves those runs as blocks. Runs are measured in vertices, six to a character,
 * in both steps. The mirror tests use an artificial stream of square glyphs, so expected positions
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/Math.h"
#include "engine/Utf16.h"
#include "ui/RightToLeftLayout.h"

namespace rtl = bx::rtl;

namespace {

struct Runs {
    std::vector<int> starts, lengths;  // in characters
};

// Turns vertex offsets back into character indexes, so a run that starts at vertex 12 is reported
// at character 2.
Runs RunsOf(const rtl::Prepared& p) {
    Runs r;
    for (size_t i = 0; i < p.runStarts.size(); ++i) {
        r.starts.push_back(p.runStarts[i] / 6);
        r.lengths.push_back(p.runLengths[i] / 6);
    }
    return r;
}

}  // namespace

TEST(RightToLeftPrepare, RunsKeepTheirLeftToRightOrder) {
    struct Case {
        const char* what;
        std::u16string in, laidOut;
        std::vector<int> starts, lengths;
    };
    const Case cases[] = {
        {"Latin words and a number are one run", u"hello world 2024 \u0645", u"hello world 2024 \u0645", {0}, {16}},
        {"Arabic-Indic digits are a number run", u"\u0645 \u0661\u0662\u0663 \u0645",
         u"\u0645 \u0661\u0662\u0663 \u0645", {2}, {3}},
        {"two ignored spans stay apart", u"<ignoreRTL>a</ignoreRTL>\u0645<ignoreRTL>b</ignoreRTL>",
         u"a\u0645b", {0, 2}, {1, 1}},
        {"runs after an ignored span sit where the layout puts them",
         u"<ignoreRTL>x y</ignoreRTL> \u0645 abc", u"x y \u0645 abc", {0, 6}, {3, 3}},
        {"the lam-alef placeholder is no run character", u"\u0644\u0627 abc", u"\uFEFB\uFFFF abc", {3}, {3}},
        {"a swapped bracket stays with its Arabic span", u"(\u0645\u0646)2024", u")\uFEE3\uFEE6(2024", {4}, {4}},
        {"a bracketed Latin word is one run", u"(abc) \u0645", u"(abc) \u0645", {0}, {5}},
        {"signs join a run, blanks at its ends do not", u"\u0645 10% - 5 \u0645", u"\u0645 10% - 5 \u0645", {2}, {7}},
        {"an empty ignored span makes no run", u"<ignoreRTL></ignoreRTL>\u0645", u"\u0645", {}, {}},
        {"runs end at a line break", u"ab\ncd \u0645", u"ab\ncd \u0645", {0, 3}, {2, 2}},
    };
    for (auto& c : cases) {
        rtl::Prepared p;
        rtl::Prepare(c.in, p);
        EXPECT_EQ(engine::ToUtf8(p.text), engine::ToUtf8(c.laidOut)) << c.what;
        auto runs = RunsOf(p);
        EXPECT_EQ(runs.starts, c.starts) << c.what;
        EXPECT_EQ(runs.lengths, c.lengths) << c.what;
    }
}

TEST(RightToLeftPrepare, LineLookups) {
    const std::vector<int> keys = {0, 5, 9};
    const std::vector<float> values = {1, 2, 3};
    // Despite the name, this picks the value of the last key that is not above the argument: 4
    // lies between 0 and 5 and gets the value of key 0.
    EXPECT_EQ(rtl::GetCeilingValue(keys, values, 0), 1);
    EXPECT_EQ(rtl::GetCeilingValue(keys, values, 4), 1);
    EXPECT_EQ(rtl::GetCeilingValue(keys, values, 5), 2);
    EXPECT_EQ(rtl::GetCeilingValue(keys, values, 100), 3);
    EXPECT_EQ(rtl::GetCeilingValue({3, 5}, {7, 8}, 1), 7);  // below the first key
    std::vector<int> out;
    // The result begins with the line that holds the start, here 0 for 3, and goes up to and
    // including the end. With no key at or below the start, 0 is put in front. The same vector is
    // passed each time, so old contents must not survive a call.
    rtl::GetTotalKeysBetweenStartAndEnd(keys, 3, 9, out);
    EXPECT_EQ(out, (std::vector<int>{0, 5, 9}));
    rtl::GetTotalKeysBetweenStartAndEnd(keys, 5, 8, out);
    EXPECT_EQ(out, (std::vector<int>{5}));
    rtl::GetTotalKeysBetweenStartAndEnd({4, 8}, 1, 8, out);
    EXPECT_EQ(out, (std::vector<int>{0, 4, 8}));
}

namespace {

struct Vertex {
    engine::Vector3 position;
};

// A stream of glyphs 10 wide and 10 high: `perLine` glyphs on each line,
// lines 10 apart going down, each starting at x = 0.
std::vector<Vertex> Stream(int glyphs, int perLine) {
    std::vector<Vertex> s;
    for (int g = 0; g < glyphs; ++g) {
        float x = 10.0f * static_cast<float>(g % perLine), y = -10.0f * static_cast<float>(g / perLine);
        // Two triangles per glyph: upper left, upper right, lower right, then lower right, lower
        // left, upper left. With three glyphs per line, glyph 4 has its upper left corner at (10,
        // -10).
        const float xs[6] = {x, x + 10, x + 10, x + 10, x, x}, ys[6] = {y, y, y - 10, y - 10, y - 10, y};
        for (int i = 0; i < 6; ++i) s.push_back({{xs[i], ys[i], 0}});
    }
    return s;
}

float Left(const std::vector<Vertex>& s, int g) { return s[static_cast<size_t>(6 * g)].position.x; }

// Compares all six vertices in their original order. A glyph whose vertices were merely reflected
// would cover the same square but with left and right swapped, and so fail here.
void ExpectWholeGlyph(const std::vector<Vertex>& s, int g, float left, float top) {
    const float xs[6] = {left, left + 10, left + 10, left + 10, left, left};
    const float ys[6] = {top, top, top - 10, top - 10, top - 10, top};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(s[static_cast<size_t>(6 * g + i)].position.x, xs[i]) << "glyph " << g << " vertex " << i;
        EXPECT_FLOAT_EQ(s[static_cast<size_t>(6 * g + i)].position.y, ys[i]) << "glyph " << g << " vertex " << i;
    }
}

}  // namespace

TEST(RightToLeftMirror, GlyphsMirrorAboutTheirLineAndRunsMoveWhole) {
    // The line spans 0 to 40 and turns about 20, so glyph 0 goes from [0, 10] to [30, 40].
    auto s = Stream(4, 4);
    // Glyphs 1 and 2 are a run.
    rtl::Mirror(s, {0}, 4, {6}, {12});
    ExpectWholeGlyph(s, 0, 30, 0);
    ExpectWholeGlyph(s, 1, 10, 0);  // the run [10, 30] keeps its order
    ExpectWholeGlyph(s, 2, 20, 0);  // every vertex of its last glyph moved too
    ExpectWholeGlyph(s, 3, 0, 0);
}

TEST(RightToLeftMirror, ARunOverTwoLinesMovesPerLine) {
    // Two lines of three glyphs; the run covers glyphs 1 to 4.
    auto s = Stream(6, 3);
    // Line starts and the total are in glyphs, but the run is in vertices: start 6 and length 24
    // mean glyphs 1 to 4. Each line turns about its own middle, here 15.
    rtl::Mirror(s, {0, 3}, 6, {6}, {24});
    EXPECT_FLOAT_EQ(Left(s, 0), 20);
    EXPECT_FLOAT_EQ(Left(s, 1), 0);   // the run's part on line 0: [10, 30] to [0, 20]
    EXPECT_FLOAT_EQ(Left(s, 2), 10);
    ExpectWholeGlyph(s, 3, 10, -10);  // its part on line 1: [0, 20] to [10, 30]
    ExpectWholeGlyph(s, 4, 20, -10);
    EXPECT_FLOAT_EQ(Left(s, 5), 0);
}

TEST(RightToLeftMirror, AnAxisMirrorsEveryLineAboutIt) {
    auto s = Stream(2, 2);
    float axis = 50;  // the centre of a 100 wide rectangle starting at 0
    // With the axis at 50, x becomes 100 - x, so glyph 0 moves from [0, 10] to [90, 100]. Without
    // it the line would turn about its own middle, 10, and stay within [0, 20].
    rtl::Mirror(s, {0}, 2, {}, {}, &axis);
    EXPECT_FLOAT_EQ(Left(s, 0), 90);  // the line ends flush with the right edge
    EXPECT_FLOAT_EQ(Left(s, 1), 80);
}
