#include <gtest/gtest.h>

#include "engine/Asset.h"
#include "engine/TextGenerator.h"

using namespace engine;

namespace {

class TextGeneratorTest : public ::testing::Test {
protected:
    TextGenerationSettings Settings(float width = 100, float height = 100) {
        TextGenerationSettings s;
        s.font = font.get();
        s.fontSize = 10;
        s.generationExtents = {width, height};
        s.pivot = {0, 1};  // the rectangle's top left at the origin
        return s;
    }
    std::shared_ptr<Font> font = std::make_shared<Font>();
    TextGenerator gen;
};

float Left(TextGenerator& g, int ch) { return g.verts()[static_cast<size_t>(4 * ch)].position.x; }
float Right(TextGenerator& g, int ch) { return g.verts()[static_cast<size_t>(4 * ch + 1)].position.x; }

}  // namespace

TEST_F(TextGeneratorTest, FourVerticesPerUnitAndOneCharacterMore) {
    // "a", a CJK ideograph, a pair of surrogates (two units).
    ASSERT_TRUE(gen.Populate("a\u4F60\U0001F600", Settings()));
    EXPECT_EQ(gen.vertexCount(), 16);
    EXPECT_EQ(gen.characterCount(), 5);
    // ASCII takes half the size, anything else the whole size; the pair
    // draws on its first unit.
    EXPECT_FLOAT_EQ(gen.characters()[0].charWidth, 5);
    EXPECT_FLOAT_EQ(gen.characters()[1].charWidth, 10);
    EXPECT_FLOAT_EQ(gen.characters()[2].charWidth, 10);
    EXPECT_FLOAT_EQ(gen.characters()[3].charWidth, 0);
    EXPECT_FLOAT_EQ(gen.characters()[4].cursorPos.x, 25);  // the end of the text
    // Corners: upper left, upper right, lower right, lower left; the line's
    // top at 0, the baseline one size below it.
    auto& v = gen.verts();
    EXPECT_EQ(v[0].position, (Vector3{0, -2}));
    EXPECT_EQ(v[1].position, (Vector3{5, -2}));
    EXPECT_EQ(v[2].position, (Vector3{5, -12}));
    EXPECT_EQ(v[3].position, (Vector3{0, -12}));
    ASSERT_EQ(gen.lineCount(), 1);
    EXPECT_FLOAT_EQ(gen.lines()[0].topY, 0);
    EXPECT_FLOAT_EQ(gen.lines()[0].height, 12);
}

TEST_F(TextGeneratorTest, GlyphsComeFromTheFontTexture) {
    CharacterInfo info;
    EXPECT_FALSE(FontGlyphs::GetCharacterInfo(*font, u'_', info, 64));
    FontGlyphs::RequestCharactersInTexture(*font, u"_", 64);
    ASSERT_TRUE(FontGlyphs::GetCharacterInfo(*font, u'_', info, 64));
    EXPECT_FLOAT_EQ(info.advance, 32);
    EXPECT_LT(info.uvBottomLeft.x, info.uvBottomRight.x);
    EXPECT_LT(info.uvBottomLeft.y, info.uvTopLeft.y);
    // A laid-out text asks for its own characters; each glyph takes a cell.
    int before = FontGlyphs::GlyphCount(*font);
    gen.Populate("xyx", Settings());
    EXPECT_EQ(FontGlyphs::GlyphCount(*font), before + 2);
    EXPECT_TRUE(FontGlyphs::GetCharacterInfo(*font, u'y', info, 10));
    EXPECT_EQ(gen.verts()[4].uv0, Vector4(info.uvTopLeft));
    EXPECT_EQ(gen.verts()[0].uv0, gen.verts()[8].uv0);
    // Characters the font lacks take no room.
    EXPECT_FALSE(FontGlyphs::HasCharacter(*font, 0xFFFF));
    gen.Populate(u"a\uFFFFb", Settings());
    EXPECT_FLOAT_EQ(Left(gen, 2), 5);
}

TEST_F(TextGeneratorTest, EngineTagsTakeNoRoom) {
    auto s = Settings();
    s.color = {1, 1, 1, 0.5f};
    ASSERT_TRUE(gen.Populate("a<color=#FF000080>b</color><size=20>c</size><b>d</b>", s));
    EXPECT_EQ(gen.vertexCount(), 4 * 52);
    auto& v = gen.verts();
    // "b" (index 18) follows "a" directly and takes the tag's colour; the
    // tag's characters are empty quads at the pen.
    EXPECT_FLOAT_EQ(Left(gen, 18), 5);
    EXPECT_EQ(v[4 * 1].position, v[4 * 1 + 2].position);
    EXPECT_EQ(v[4 * 18].color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(v[0].color, Color32(s.color));
    // "c" (index 36) at size 20 is 10 wide; the line grows to its size.
    EXPECT_FLOAT_EQ(Right(gen, 36) - Left(gen, 36), 10);
    EXPECT_FLOAT_EQ(gen.lines()[0].height, 24);
    // Tag names in any case; a closing tag with nothing open is text.
    gen.Populate("<Color=red>x</Color></b>", s);
    EXPECT_EQ(gen.verts()[4 * 11].color, (Color32{255, 0, 0, 255}));
    EXPECT_FLOAT_EQ(Left(gen, 21), 10);  // "</b>" takes room
    // Without rich text the tags are plain characters.
    s.richText = false;
    gen.Populate("<b>x", s);
    EXPECT_FLOAT_EQ(Left(gen, 3), 15);
}

TEST_F(TextGeneratorTest, QuadTagDrawsOnItsFirstCharacter) {
    ASSERT_TRUE(gen.Populate("a<quad size=20 width=2 x=0.5 y=0.25 height=0.5 />b", Settings()));
    EXPECT_FLOAT_EQ(Right(gen, 1) - Left(gen, 1), 40);
    EXPECT_FLOAT_EQ(gen.verts()[4 * 1 + 3].uv0.x, 0.5f);
    EXPECT_FLOAT_EQ(gen.verts()[4 * 1 + 3].uv0.y, 0.25f);
    EXPECT_FLOAT_EQ(gen.verts()[4 * 1 + 1].uv0.x, 2.5f);
    EXPECT_FLOAT_EQ(gen.verts()[4 * 1].uv0.y, 0.75f);
    EXPECT_FLOAT_EQ(gen.characters()[2].charWidth, 0);
    EXPECT_FLOAT_EQ(Left(gen, 47), 45);  // "b" after the quad
    // Without a size the quad takes the text's size.
    gen.Populate("<quad />", Settings());
    EXPECT_FLOAT_EQ(Right(gen, 0) - Left(gen, 0), 10);
}

TEST_F(TextGeneratorTest, LinesWrapAtBlanks) {
    // 5 per letter: "aaaa bbbb" is 45 wide; at 30 it wraps after the blank.
    ASSERT_TRUE(gen.Populate("aaaa bbbb\ncc", Settings(30)));
    ASSERT_EQ(gen.lineCount(), 3);
    EXPECT_EQ(gen.lines()[0].startCharIdx, 0);
    EXPECT_EQ(gen.lines()[1].startCharIdx, 5);
    EXPECT_EQ(gen.lines()[2].startCharIdx, 10);
    EXPECT_FLOAT_EQ(gen.lines()[1].topY, -12);
    EXPECT_FLOAT_EQ(Left(gen, 5), 0);
    // A word longer than the line breaks where it no longer fits.
    gen.Populate("aaaaaaaa", Settings(30));
    ASSERT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.lines()[1].startCharIdx, 6);
    // Overflow keeps one line.
    auto s = Settings(30);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    gen.Populate("aaaa bbbb", s);
    EXPECT_EQ(gen.lineCount(), 1);
    // Line spacing moves the lines, not their height.
    s = Settings(30);
    s.lineSpacing = 2;
    gen.Populate("a\nb", s);
    EXPECT_FLOAT_EQ(gen.lines()[1].topY, -24);
    EXPECT_FLOAT_EQ(gen.lines()[1].height, 12);
}

TEST_F(TextGeneratorTest, PreferredSizes) {
    auto s = Settings(30);
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("aaaa bbbb\ncc", s), 45);
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("aaaa bbbb\ncc", s), 36);
    s.scaleFactor = 2;  // pixels per unit: everything in pixels
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("aaaa", s), 40);
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("aaaa", Settings(0, 0)), 12);
}

TEST_F(TextGeneratorTest, AnchorsPlaceTheLinesInTheRectangle) {
    struct Case {
        TextAnchor anchor;
        float left, top;
    };
    // "ab" is 10 wide and 12 high in a 100 x 50 rectangle centred on the origin.
    const Case cases[] = {
        {TextAnchor::UpperLeft, -50, 25},   {TextAnchor::UpperCenter, -5, 25}, {TextAnchor::UpperRight, 40, 25},
        {TextAnchor::MiddleLeft, -50, 6},   {TextAnchor::MiddleCenter, -5, 6}, {TextAnchor::LowerRight, 40, -13},
    };
    for (auto& c : cases) {
        auto s = Settings(100, 50);
        s.pivot = {0.5f, 0.5f};
        s.textAnchor = c.anchor;
        gen.Populate("ab  ", s);  // trailing blanks do not count
        EXPECT_FLOAT_EQ(Left(gen, 0), c.left) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(gen.lines()[0].topY, c.top) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextGeneratorTest, TruncationMakesOnlyTheLinesThatFit) {
    ASSERT_TRUE(gen.Populate("a\nb\nc", Settings(100, 30)));
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.vertexCount(), 4 * 4);      // "a\nb\n"
    EXPECT_EQ(gen.characterCount(), 5);
    auto s = Settings(100, 30);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    gen.Populate("a\nb\nc", s);
    EXPECT_EQ(gen.lineCount(), 3);
}

TEST_F(TextGeneratorTest, BestFitTakesTheLargestSizeThatFits) {
    auto s = Settings(40, 30);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 4;
    s.resizeTextMaxSize = 40;
    gen.Populate("abcd", s);  // 4 x size / 2 <= 40 and 1.2 x size <= 30
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 20);
    EXPECT_FLOAT_EQ(Right(gen, 3), 40);
}

TEST_F(TextGeneratorTest, NoFontMakesNothing) {
    auto s = Settings();
    s.font = nullptr;
    EXPECT_FALSE(gen.Populate("abc", s));
    EXPECT_EQ(gen.vertexCount(), 0);
}

TEST_F(TextGeneratorTest, SameTextAndSettingsKeepTheResultUntilInvalidated) {
    auto s = Settings();
    gen.Populate("abc", s);
    gen.verts().clear();
    gen.Populate("abc", s);
    EXPECT_EQ(gen.vertexCount(), 0);
    gen.Invalidate();
    gen.Populate("abc", s);
    EXPECT_EQ(gen.vertexCount(), 12);
}
