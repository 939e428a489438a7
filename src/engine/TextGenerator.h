#pragma once
// Text generation: the engine's layout of a text into glyph quads, with the
// synthetic font every font of the engine draws with.
//
// Index: the synthetic font (FontStyle, CharacterInfo, FontGlyphs),
// TextGenerationSettings, UILineInfo and UICharInfo, TextGenerator.
//
// The synthetic font, at size s (pixels): a character advances s / 2 when it
// is ASCII and s otherwise; characters that draw nothing (line breaks and
// other controls, format characters, combining marks, low surrogates and
// code points the font lacks, such as U+FFFF) advance 0. A glyph's rectangle
// runs from the baseline-relative x 0 to its advance and y -0.2 s to 0.8 s;
// white space has an empty rectangle at its origin. A line is 1.2 s high with
// its baseline s below its top. Glyphs sit in cells of the font texture, one
// per character, size and style, in the order they were requested: a glyph
// has texture coordinates only once a text (or RequestCharactersInTexture)
// asked for it.
//
// The layout (TextGenerator::Populate):
// - one quad of four vertices per UTF-16 unit of the text, corners upper
//   left, upper right, lower right, lower left; a surrogate pair draws on
//   its first unit;
// - with rich text on, the engine's tags b, i, color, size, material and quad
//   (names in any case) take no room: their characters get empty quads at
//   the pen position. A closing tag only counts when its kind is open;
//   "<quad ...>" draws one quad on its "<" (attributes size, width, height,
//   x, y: the quad is size x width wide and takes the texture rectangle
//   x, y, width, height);
// - lines wrap at the extents' width (HorizontalWrapMode::Wrap and a
//   positive width): after the last blank that fits, or before the character
//   that does not when the line has no blank; blanks never wrap and hang at
//   the end of their line; "\n" ends its line;
// - with VerticalWrapMode::Truncate only the lines that fit the extents'
//   height are made (their characters, vertices and records);
// - the lines are placed by the anchor within the extents, relative to the
//   pivot; positions are in pixels (the settings' units times scaleFactor).
// characterCount() is the number of characters made plus one, the end of the
// text, which has a character record (its pen position) but no quad.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Graphic.h"
#include "engine/Math.h"

namespace engine {

class Font;

// ---- [SECTION] the synthetic font ------------------------------------------------------

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct CharacterInfo {
    int index = 0;  // the UTF-16 unit
    int size = 0;
    FontStyle style = FontStyle::Normal;
    float advance = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    Vector2 uvBottomLeft, uvBottomRight, uvTopRight, uvTopLeft;
    float glyphWidth() const { return maxX - minX; }
    float glyphHeight() const { return maxY - minY; }
};

class FontGlyphs {
public:
    // The font texture's grid: kCells x kCells glyph cells. Past the last
    // cell, glyphs share cells from the first on.
    static constexpr int kCells = 64;

    // Puts the characters at `size` (0: the font's own size) and `style`
    // into the font's texture.
    static void RequestCharactersInTexture(const Font& font, std::u16string_view characters, int size = 0,
                                           FontStyle style = FontStyle::Normal);
    // The glyph of `ch`; false when it was never requested at that size and
    // style (or the font lacks it).
    static bool GetCharacterInfo(const Font& font, char16_t ch, CharacterInfo& info, int size = 0,
                                 FontStyle style = FontStyle::Normal);
    static bool HasCharacter(const Font& font, char16_t ch);
    // The glyphs in the font's texture.
    static int GlyphCount(const Font& font);
    // 1.2 x the size (0: the font's own size).
    static float LineHeight(const Font& font, int size = 0);
    // The metrics alone: advance and rectangle of `ch` at `size`, texture
    // coordinates left empty.
    static CharacterInfo Metrics(char16_t ch, int size, FontStyle style);
};

// ---- [SECTION] settings and records ---------------------------------------------------

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    // The font to lay out with; none makes nothing.
    const Font* font = nullptr;
    Color color = Color::white();
    int fontSize = 14;
    float lineSpacing = 1;
    bool richText = true;
    float scaleFactor = 1;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // The rectangle's size in the caller's units and its pivot (0..1).
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};

    bool operator==(const TextGenerationSettings&) const = default;
};

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;  // pixels
    float topY = 0;    // pixels, relative to the pivot
};

struct UICharInfo {
    Vector2 cursorPos;  // the pen position on the baseline, pixels
    float charWidth = 0;  // the advance, pixels
};

// ---- [SECTION] TextGenerator -----------------------------------------------------------

class TextGenerator {
public:
    // Lays `text` (UTF-8) out; false, with nothing made, without a font. A
    // second call with the same text and settings keeps the first result
    // unless Invalidate was called.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    bool Populate(std::u16string_view text, const TextGenerationSettings& settings);
    // Forgets the last result, so the next Populate lays out again.
    void Invalidate();

    // The width of the widest line without wrapping, and the height of all
    // lines wrapped at the extents' width, in pixels, never truncated (an
    // empty text has no height).
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    // The quads of the last Populate, four vertices per character made. The
    // list is the generator's own; callers may empty it.
    std::vector<ui::UIVertex>& verts() { return _verts; }
    const std::vector<UILineInfo>& lines() const { return _lines; }
    const std::vector<UICharInfo>& characters() const { return _chars; }
    int vertexCount() const { return static_cast<int>(_verts.size()); }
    int lineCount() const { return static_cast<int>(_lines.size()); }
    int characterCount() const { return static_cast<int>(_chars.size()); }
    int characterCountVisible() const { return characterCount() > 0 ? characterCount() - 1 : 0; }
    // The size the best fit chose (the settings' size without best fit).
    int fontSizeUsedForBestFit() const { return _fontSizeUsed; }
    // The text of the last Populate, in UTF-16 units.
    const std::u16string& populatedText() const { return _lastText; }
    // The box of every quad made, in pixels.
    Rect rectExtents() const { return _extents; }

private:
    std::vector<ui::UIVertex> _verts;
    std::vector<UILineInfo> _lines;
    std::vector<UICharInfo> _chars;
    int _fontSizeUsed = 0;
    Rect _extents;
    bool _valid = false;
    std::u16string _lastText;
    TextGenerationSettings _lastSettings;
};

}  // namespace engine
