/*
 * Feeds literal strings and a hand-made glyph mesh to the span functions, with no scene. The first
 * half covers text: colours to hex, coordinates wrapped in colour tags, and the spans recorded for
 * them. The second half covers geometry, where a recorded span is turned into boxes. The two
 * halves meet in the index unit: a span counts mesh vertices, four to a character, with both ends
 * included.
 */
#include <gtest/gtest.h>

#include "ui/TextSpans.h"

namespace spans = bx::textspans;
using engine::Color;
using engine::Rect;
using engine::Vector3;

TEST(TextSpans, ColourTexts) {
    EXPECT_EQ(spans::ColorToHex(Color{0.5f, 0, 1, 1}), "8000FFFF");      // 127.5 rounds to even: 128
    // 0.502 x 255 = 128.01 gives 80 and 0.498 x 255 = 126.99 gives 7F, so the value is rounded to
    // the nearest, not cut.
    EXPECT_EQ(spans::ColorToHex(Color{0.502f, 0.498f, 0, 0}), "807F0000");
    EXPECT_EQ(spans::ColorToHexRgbTruncated(Color{0.5f, 0, 1, 1}), "7F00FF");  // cut toward zero: 127
    EXPECT_EQ(spans::ColorToHexRgbTruncated(Color{0, 1, 0, 1}), "00FF00");
}

TEST(TextSpans, CoordinatesBecomeColouredSpans) {
    const std::string open = "<Color=#FFFFFFFF>";
    struct Case {
        spans::CoordPattern pattern;
        std::string in, out;
        std::vector<engine::Vector2> coords;
    };
    using P = spans::CoordPattern;
    // A part may be at most 499, and 500,1 stays whole instead of shrinking to 00,1. With four
    // digits the match starts at the second, which leaves the 1 of 1234,5 outside. Brackets
    // already there are not doubled. The two patterns differ on \a after the bracket: Label takes
    // it into the span, while CoordText leaves "[\a" in front and adds a bracket of its own.
    const Case cases[] = {
        {P::Label, "at 12,34!", "at " + open + "[12,34]</Color>!", {{12, 34}}},
        {P::Label, "[12,34]", open + "[12,34]</Color>", {{12, 34}}},
        {P::Label, "499,1", open + "[499,1]</Color>", {{499, 1}}},
        {P::Label, "500,1", "500,1", {}},
        {P::Label, "1,500 and 2.3", "1,500 and " + open + "[2.3]</Color>", {{2, 3}}},
        {P::Label, "12\uFF0C34", open + "[12\uFF0C34]</Color>", {{12, 34}}},
        {P::Label, "12\u300134", open + "[12\u300134]</Color>", {{12, 34}}},
        {P::Label, "1234,5", "1" + open + "[234,5]</Color>", {{234, 5}}},
        {P::Label, "[\a7,8]", open + "[\a7,8]</Color>", {{7, 8}}},
        {P::CoordText, "[\a7,8]", "[\a" + open + "[7,8]</Color>", {{7, 8}}},
        {P::CoordText, "12,34", open + "[12,34]</Color>", {{12, 34}}},
    };
    for (auto& c : cases) {
        std::vector<bx::TextCoordSpan> got;
        // Old content shows that the output string is replaced, not appended to.
        std::string builder = "stale";
        spans::CoordOutputText(c.in, Color::white(), c.pattern, got, builder);
        EXPECT_EQ(builder, c.out) << c.in;
        ASSERT_EQ(got.size(), c.coords.size()) << c.in;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].coord, c.coords[i]) << c.in;
    }
    // The span covers the written coordinate: from its first character to
    // the last vertex of its last one, in UTF-16 units of the output.
    std::vector<bx::TextCoordSpan> got;
    std::string out;
    spans::CoordOutputText("\u4F60 12,34", Color::white(), P::Label, got, out);
    ASSERT_EQ(got.size(), 1u);
    // Two characters come first, then the 17 of the opening tag, then the added bracket: 20 x 4 =
    // 80. The first character is three bytes in UTF-8 but one UTF-16 unit, so counting bytes would
    // give a larger index.
    EXPECT_EQ(got[0].startIndex, (2 + 17 + 1) * 4);
    EXPECT_EQ(got[0].endIndex, (2 + 17 + 1 + 5) * 4 - 1);
}

TEST(TextSpans, ColourSpansAreRecorded) {
    std::vector<bx::TextCoordSpan> got;
    spans::RecordColourSpans("a<color=#f00>[12,34]</color>b<COLOR=red>x</COLOR><color=bad colour>y</color>", got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].startIndex, 4);
    // Here the span includes its tags: 1 + 12 + 7 + 8 = 28 characters end at vertex 111. The tag
    // name matches in either case, a colour with a space in it is not recorded, and a span without
    // a coordinate gets 0,0.
    EXPECT_EQ(got[0].endIndex, 28 * 4 - 1);
    EXPECT_EQ(got[0].color, "#f00");
    EXPECT_EQ(got[0].coord, (engine::Vector2{12, 34}));
    EXPECT_EQ(got[1].color, "red");
    EXPECT_EQ(got[1].coord, (engine::Vector2{0, 0}));
    // Many unclosed tags: nothing to record.
    std::string unclosed;
    for (int i = 0; i < 2000; ++i) unclosed += "<color=a>";
    // The vector still holds the two spans from above, so an empty result also means the call
    // clears it.
    spans::RecordColourSpans(unclosed, got);
    EXPECT_TRUE(got.empty());
}

TEST(TextSpans, CoordinateInBrackets) {
    EXPECT_EQ(spans::GetCoord("[1,2] then [3,4]"), (engine::Vector2{3, 4}));
    EXPECT_EQ(spans::GetCoord("[600,1]"), (engine::Vector2{0, 0}));
    EXPECT_EQ(spans::GetCoord("[1,2] [600,1]"), (engine::Vector2{0, 0}));  // the last one counts
    EXPECT_EQ(spans::GetCoord("1,2"), (engine::Vector2{0, 0}));
    // Twenty digits overflow even a 64-bit integer; the answer must be 0,0, not an exception.
    EXPECT_EQ(spans::GetCoord("[99999999999999999999,1]"), (engine::Vector2{0, 0}));
}

namespace {

// Quads of glyphs 10 wide: line 0 from y 0 down to -10, line 1 from -12 to
// -22; glyph 1 is twice as tall (it reaches up to 10).
std::vector<Vector3> Quads() {
    std::vector<Vector3> q;
    const float lefts[] = {0, 10, 20, 0, 10, 20};
    for (int g = 0; g < 6; ++g) {
        float x = lefts[g], top = g < 3 ? 0.0f : -12.0f;
        if (g == 1) top = 10;
        float bottom = g < 3 ? -10.0f : -22.0f;
        // Corners go upper left, upper right, lower right, lower left, so vertex v belongs to
        // glyph v / 4.
        q.insert(q.end(), {{x, top}, {x + 10, top}, {x + 10, bottom}, {x, bottom}});
    }
    return q;
}

}  // namespace

TEST(TextSpans, OneBoxPerLaidOutLine) {
    auto quads = Quads();
    auto at = [&](int v) { return quads[static_cast<size_t>(v)]; };
    bx::TextCoordSpan span;
    span.startIndex = 4;      // glyph 1, the tall one
    span.endIndex = 5 * 4 - 1;  // to glyph 4
    // The list {0, 3} names the first glyph of each line. Glyphs 1 and 2 span x 10 to 30 and y -10
    // to 10, the tall one setting the height; glyphs 3 and 4 span x 0 to 20 and y -22 to -12.
    spans::BoxesPerLine(span, static_cast<int>(quads.size()), {0, 3}, at);
    ASSERT_EQ(span.boxes.size(), 2u);
    EXPECT_EQ(span.boxes[0], (Rect{10, -10, 20, 20}));
    EXPECT_EQ(span.boxes[1], (Rect{0, -22, 20, 10}));
    // A span past the mesh has no boxes.
    span.startIndex = 24;
    // Vertex 24 is the first one past six glyphs. The boxes of the previous call must go too.
    spans::BoxesPerLine(span, 24, {0, 3}, at);
    EXPECT_TRUE(span.boxes.empty());
}

TEST(TextSpans, CoordinateTextBoxesStartAgainWhenTheSpanWraps) {
    auto quads = Quads();
    auto at = [&](int v) { return quads[static_cast<size_t>(v)]; };
    bx::TextCoordSpan span;
    span.startIndex = 8;  // glyphs 2 to 4
    span.endIndex = 5 * 4 - 1;
    // No line starts are passed, so the break has to come from the positions: glyph 2 lies at x 20
    // and glyph 3 is back at x 0, one line down.
    spans::BoxesByWrap(span, static_cast<int>(quads.size()), at);
    ASSERT_EQ(span.boxes.size(), 2u);
    EXPECT_EQ(span.boxes[0], (Rect{20, -10, 10, 10}));
    EXPECT_EQ(span.boxes[1], (Rect{0, -22, 20, 10}));
}
