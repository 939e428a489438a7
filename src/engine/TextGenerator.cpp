/*
 * Turns a text and its settings into glyph quads, line records and character records for a
 * synthetic font whose metrics are computed from the character and size alone. A layout runs in
 * two passes over one glyph list: ReadGlyphs applies the rich-text tags and gives each UTF-16 unit
 * its style and metrics, then BreakLines cuts the list into lines and measures them. Populate
 * picks the size, runs both passes, drops the lines that do not fit and writes four vertices per
 * remaining unit; the preferred-size methods stop after the measuring. The glyph cells are
 * process-wide state shared by all generators and changed without a lock, and measuring a text
 * adds cells to them too. Heights inside a layout run downwards from 0 as negative numbers,
 * because y points up.
 */
#include "engine/TextGenerator.h"

// Index:
//   [SECTION] synthetic font    metrics, the glyph cells of each font
//   [SECTION] rich-text tags    the engine's tags read into glyph styles
//   [SECTION] layout            lines, wrapping, truncation, alignment
//   [SECTION] generator         Populate, preferred sizes

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>
#include <mutex>

#include "engine/Asset.h"
#include "engine/NumberParse.h"
#include "engine/Utf16.h"

namespace engine {

// ---- [SECTION] synthetic font -------------------------------------------------------------

namespace {

// The characters after which a line may wrap. Metrics gives them an advance but no rectangle, and
// BreakLines leaves them out of a line's width when they end it. The line feed is not one of them;
// BreakLines handles it separately.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000 || c == 0x00A0; }

// Characters that draw nothing and take no room.
bool IsEmpty(char16_t c) {
    // The surrogates and the tab are settled before the category switch. A tab is a control
    // character to ICU, so without this line it would lose its advance and stop being a blank with
    // room.
    if (c == u'\t') return false;
    if (c >= 0xDC00 && c <= 0xDFFF) return true;  // drawn with its lead unit
    if (c >= 0xD800 && c <= 0xDBFF) return false;
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_UNASSIGNED:
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK: return true;
        default: return false;
    }
}

// A glyph's key in its font's texture: unit, size and style.
uint64_t GlyphKey(char16_t ch, int size, FontStyle style) {
    // Bits 0 to 15 hold the unit, 16 to 47 the size and 48 upwards the style, so the parts cannot
    // overlap. 'A' (0x41) at size 14 in bold gives 0x10000000E0041. The cast to uint32_t keeps a
    // negative size from spreading its sign into the style bits.
    return static_cast<uint64_t>(ch) | (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 16) |
           (static_cast<uint64_t>(style) << 48);
}

// The glyph cells of one font: the cell number of every glyph requested.
struct FontTexture {
    // Glyph key to cell number. Numbers are given in order from 0 and entries are not removed, so
    // the map's size is the next free number; erasing an entry would make two glyphs get the same
    // number.
    std::unordered_map<uint64_t, int> cells;
};

// Fonts by instance: a font's cells stay while the process runs, so a font
// loaded again finds its glyphs where they were.
std::unordered_map<int, FontTexture>& Textures() {
    // Keyed by instance ID. References to a map element survive later insertions, which ReadGlyphs
    // relies on when it holds a pointer to one font's cells.
    static std::unordered_map<int, FontTexture> textures;
    return textures;
}

// A size of 0 or less means the font's own size, and 14 when the font has none either. Requests
// and lookups must both resolve the size this way, or a glyph requested at 0 would not be found
// under its real size.
int SizeOr(const Font& font, int size) { return size > 0 ? size : (font.size > 0 ? font.size : 14); }

// Fills only the texture corners, so it runs after Metrics, which returns a fresh record. Cells
// count along a row first: cell 70 is column 6 of row 1, so u0 is 6/64 and v0 is 1/64. Numbers
// wrap at 4096, so cell 4097 uses the same square as cell 1.
void CellUv(int cell, CharacterInfo& info) {
    int slot = cell % (FontGlyphs::kCells * FontGlyphs::kCells);
    float step = 1.0f / FontGlyphs::kCells;
    float u0 = static_cast<float>(slot % FontGlyphs::kCells) * step, v0 = static_cast<float>(slot / FontGlyphs::kCells) * step;
    info.uvBottomLeft = {u0, v0};
    info.uvBottomRight = {u0 + step, v0};
    info.uvTopRight = {u0 + step, v0 + step};
    info.uvTopLeft = {u0, v0 + step};
}

}  // namespace

// The order of the tests matters: empty characters leave with no advance, white space leaves with
// an advance but no rectangle, and the rest get both. At size 20, 'A' advances 10 and spans y -4
// to 16, while a character outside ASCII advances 20. The size is used as given; 0 is not replaced
// by the font's size here.
CharacterInfo FontGlyphs::Metrics(char16_t ch, int size, FontStyle style) {
    CharacterInfo info;
    info.index = ch;
    info.size = size;
    info.style = style;
    float s = static_cast<float>(size);
    if (IsEmpty(ch)) return info;
    info.advance = ch < 0x80 ? s / 2 : s;
    if (IsBlank(ch) || u_isUWhiteSpace(ch)) return info;
    info.minX = 0;
    info.maxX = info.advance;
    info.minY = -0.2f * s;
    info.maxY = 0.8f * s;
    return info;
}

void FontGlyphs::RequestCharactersInTexture(const Font& font, std::u16string_view characters, int size,
                                            FontStyle style) {
    auto& cells = Textures()[font.GetInstanceID()].cells;
    int s = SizeOr(font, size);
    for (char16_t c : characters) {
        if (!HasCharacter(font, c)) continue;
        // emplace leaves a glyph that is already there on its old cell, so repeated requests do
        // not move it.
        cells.emplace(GlyphKey(c, s, style), static_cast<int>(cells.size()));
    }
}

// A pure lookup: it uses find instead of operator[], so asking about an unknown font or glyph does
// not create an entry. `info` is left as it was when the result is false.
bool FontGlyphs::GetCharacterInfo(const Font& font, char16_t ch, CharacterInfo& info, int size, FontStyle style) {
    auto texture = Textures().find(font.GetInstanceID());
    if (texture == Textures().end()) return false;
    int s = SizeOr(font, size);
    auto cell = texture->second.cells.find(GlyphKey(ch, s, style));
    if (cell == texture->second.cells.end()) return false;
    info = Metrics(ch, s, style);
    CellUv(cell->second, info);
    return true;
}

bool FontGlyphs::HasCharacter(const Font&, char16_t ch) {
    // The answer depends on the character alone, not on the font. Surrogates count as present
    // because half a pair says nothing about the code point it belongs to.
    return !(u_charType(ch) == U_UNASSIGNED && !(ch >= 0xD800 && ch <= 0xDFFF));
}

int FontGlyphs::GlyphCount(const Font& font) {
    auto texture = Textures().find(font.GetInstanceID());
    return texture == Textures().end() ? 0 : static_cast<int>(texture->second.cells.size());
}

float FontGlyphs::LineHeight(const Font& font, int size) { return 1.2f * static_cast<float>(SizeOr(font, size)); }

// ---- [SECTION] rich-text tags -------------------------------------------------------------

namespace {

struct Glyph {
    char16_t ch = 0;
    int size = 0;  // pixels
    FontStyle style = FontStyle::Normal;
    Color color;
    bool tag = false;   // part of a rich-text tag: no room
    bool quad = false;  // the "<" of a quad tag
    float quadWidth = 1;
    Rect quadUv{0, 0, 1, 1};
    CharacterInfo info;
};

// Only `a` is folded to lower case, so `b` must be given in lower case.
bool EqualsNoCase(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t c = a[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(b[i])) return false;
    }
    return true;
}

std::string Ascii(std::u16string_view s) {
    std::string out;
    // A unit outside ASCII becomes '?', so it cannot be cut down to some other valid character and
    // pass as part of a number or colour.
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::u16string_view Unquote(std::u16string_view v) {
    // The length test keeps a lone quote mark from counting as both the opening and the closing
    // one.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The style state of the engine's tags while the glyphs are read.
struct TagState {
    // Bold and italic are counted, not flagged, so nested tags need as many closings: in
    // "<b><b>x</b>y" the y is still bold. The other tags are stacks whose last entry is in force.
    // Materials do not change a glyph; their stack only tells whether a closing tag has something
    // to close.
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<int> sizes;
    std::vector<int> materials;
    FontStyle Style(FontStyle base) const {
        // Bold is bit 1 and italic bit 2, so tags add to the base style and cannot remove it: an
        // italic base with an open bold tag gives 3, BoldAndItalic.
        int s = static_cast<int>(base) | (bold > 0 ? 1 : 0) | (italic > 0 ? 2 : 0);
        return static_cast<FontStyle>(s);
    }
};

// Reads the tag at text[at] ("<" ...). Returns its length (0: not a tag) and
// applies it to `state`; a quad tag fills `quad`.
size_t ReadTag(std::u16string_view text, size_t at, TagState& state, float scale, Glyph& quad) {
    // The tag reaches to the first ">" after the "<". Each path that returns 0 leaves `state`
    // unchanged, so the caller can then treat the "<" as an ordinary character.
    size_t gt = text.find(u'>', at + 1);
    if (gt == std::u16string_view::npos) return 0;
    std::u16string_view body = text.substr(at + 1, gt - at - 1);
    size_t length = gt - at + 1;
    if (!body.empty() && body[0] == u'/') {
        std::u16string_view name = body.substr(1);
        // Shared by the three stack tags. With an empty stack it returns 0, so an unmatched
        // closing tag is shown as text.
        auto pop = [&](auto& stack) {
            if (stack.empty()) return size_t(0);
            stack.pop_back();
            return length;
        };
        // The comma expression lowers the count and yields the tag's length; with nothing open the
        // result is 0 and the count cannot go negative.
        if (EqualsNoCase(name, "b")) return state.bold > 0 ? (--state.bold, length) : 0;
        if (EqualsNoCase(name, "i")) return state.italic > 0 ? (--state.italic, length) : 0;
        if (EqualsNoCase(name, "color")) return pop(state.colors);
        if (EqualsNoCase(name, "size")) return pop(state.sizes);
        if (EqualsNoCase(name, "material")) return pop(state.materials);
        return 0;
    }
    if (EqualsNoCase(body, "b")) return ++state.bold, length;
    if (EqualsNoCase(body, "i")) return ++state.italic, length;
    size_t eq = body.find(u'=');
    if (eq != std::u16string_view::npos) {
        // The name runs to the first "=". For "<quad size=20>" it is "quad size", which matches
        // none of the names below, so the tag falls through to the quad branch.
        std::u16string_view name = body.substr(0, eq), value = Unquote(body.substr(eq + 1));
        if (EqualsNoCase(name, "color")) {
            Color c;
            if (!ColorUtility::TryParseHtmlString(Ascii(value), c)) return 0;
            state.colors.push_back(c);
            return length;
        }
        if (EqualsNoCase(name, "size") || EqualsNoCase(name, "material")) {
            float v = 0;
            // Written as !(v >= 0) so that NaN is refused along with negative numbers; the upper
            // limit keeps the rounding to int in range.
            if (!TryParseSingle(Ascii(value), v) || !(v >= 0) || v > 10000) return 0;
            // Stored in pixels, as the base size is: "<size=20>" at scale 2 pushes 40. The value
            // replaces the base size, so text inside the tag keeps its size while best fit tries
            // others.
            if (EqualsNoCase(name, "size")) state.sizes.push_back(static_cast<int>(std::lround(v * scale)));
            else state.materials.push_back(static_cast<int>(v));
            return length;
        }
    }
    // "<quad" and its attributes, each name=value, an optional "/" at the end.
    if (body.size() >= 4 && EqualsNoCase(body.substr(0, 4), "quad") && (body.size() == 4 || body[4] == u' ' || body[4] == u'/')) {
        std::u16string_view rest = body.substr(4);
        // A size of -1 means no size attribute was given; the quad then keeps the size of the text
        // around it.
        float size = -1, width = 1, height = 1, x = 0, y = 0;
        size_t p = 0;
        while (p < rest.size()) {
            while (p < rest.size() && (rest[p] == u' ' || rest[p] == u'/')) ++p;
            if (p >= rest.size()) break;
            size_t e = rest.find(u' ', p);
            std::u16string_view attribute = rest.substr(p, e == std::u16string_view::npos ? rest.size() - p : e - p);
            p = e == std::u16string_view::npos ? rest.size() : e;
            size_t q = attribute.find(u'=');
            // One attribute without "=" or with a value that is not a number rejects the whole
            // tag, and `quad` is filled only after the loop has accepted them all.
            if (q == std::u16string_view::npos) return 0;
            std::u16string_view name = attribute.substr(0, q);
            std::string value = Ascii(Unquote(attribute.substr(q + 1)));
            while (!value.empty() && value.back() == '/') value.pop_back();
            float v = 0;
            if (!TryParseSingle(value, v)) return 0;
            if (EqualsNoCase(name, "size")) size = v * scale;
            else if (EqualsNoCase(name, "width")) width = v;
            else if (EqualsNoCase(name, "height")) height = v;
            else if (EqualsNoCase(name, "x")) x = v;
            else if (EqualsNoCase(name, "y")) y = v;
        }
        quad.quad = true;
        if (size >= 0) quad.size = static_cast<int>(std::lround(size));
        quad.quadWidth = width;
        // The width serves twice, as a factor of the size for the advance and as the width of the
        // texture rectangle. The height affects the texture rectangle only.
        quad.quadUv = {x, y, width, height};
        return length;
    }
    return 0;
}

}  // namespace

// ---- [SECTION] layout ----------------------------------------------------------------------

namespace {

// Lines follow each other without gaps: each starts where the one before ends, and a line feed or
// hanging blank belongs to the line it ends. Populate uses this to take the last kept line's end
// as its character count.
struct Line {
    int start = 0, end = 0;  // characters [start, end)
    float size = 0;          // the largest glyph size, pixels
    float width = 0;         // without trailing blanks and tags
    float top = 0;           // relative to the block's top
};

struct Layout {
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    float height = 0;  // all lines
    float width = 0;   // the widest line
};

// Reads the glyphs of `text` at base size `size` (pixels).
void ReadGlyphs(std::u16string_view text, const TextGenerationSettings& s, int size, std::vector<Glyph>& glyphs) {
    // Every glyph is written below; the list keeps its storage between layouts.
    glyphs.resize(text.size());
    TagState state;
    float scale = s.scaleFactor > 0 ? s.scaleFactor : 1;
    for (size_t i = 0; i < text.size();) {
        Glyph base;
        // The size, style and colour in force before a possible tag at this position; a tag takes
        // effect from the character after it.
        base.size = state.sizes.empty() ? size : state.sizes.back();
        base.style = state.Style(s.fontStyle);
        base.color = state.colors.empty() ? s.color : state.colors.back();
        if (s.richText && text[i] == u'<') {
            Glyph quad = base;
            if (size_t n = ReadTag(text, i, state, scale, quad)) {
                for (size_t k = 0; k < n; ++k) {
                    // Tag characters stay in the list as glyphs, so that index i in the glyphs,
                    // the character records and the text is the same character.
                    glyphs[i + k] = base;
                    glyphs[i + k].ch = text[i + k];
                    glyphs[i + k].tag = true;
                }
                if (quad.quad) {
                    // The "<" stands for the whole quad and is no longer marked as a tag, so it
                    // gets an advance and counts towards the line's size. The rest of the tag's
                    // characters stay without room.
                    glyphs[i] = quad;
                    glyphs[i].ch = text[i];
                    glyphs[i].tag = false;
                }
                i += n;
                continue;
            }
        }
        glyphs[i] = base;
        glyphs[i].ch = text[i];
        ++i;
    }
    auto* cells = s.font ? &Textures()[s.font->GetInstanceID()].cells : nullptr;
    struct Recent {
        // No glyph key has all bits set, since the style takes only the lowest bits above 48, so
        // an unused slot cannot match.
        uint64_t key = ~uint64_t(0);
        CharacterInfo info;
    };
    Recent recent[64];
    for (auto& g : glyphs) {
        if (g.tag) {
            g.info = CharacterInfo{};
        } else if (g.quad) {
            float q = static_cast<float>(g.size);
            g.info = CharacterInfo{};
            g.info.advance = q * g.quadWidth;
            g.info.maxX = g.info.advance;
            g.info.minY = -0.2f * q;
            g.info.maxY = 0.8f * q;
            g.info.uvBottomLeft = {g.quadUv.x, g.quadUv.y};
            g.info.uvBottomRight = {g.quadUv.x + g.quadUv.width, g.quadUv.y};
            g.info.uvTopRight = {g.quadUv.x + g.quadUv.width, g.quadUv.y + g.quadUv.height};
            g.info.uvTopLeft = {g.quadUv.x, g.quadUv.y + g.quadUv.height};
        } else if (cells) {
            // The text asks for its characters; one the font lacks draws
            // nothing. Texts repeat their characters: the last glyphs met
            // are kept at hand.
            uint64_t key = GlyphKey(g.ch, g.size, g.style);
            // One slot per hash value. The full key is compared, so two glyphs that share a slot
            // only replace each other and cost another map lookup. A hit may skip the cell map
            // because the miss that filled the slot has already made the cell.
            auto& hit = recent[(key ^ (key >> 16) ^ (key >> 40)) % std::size(recent)];
            if (hit.key == key) {
                g.info = hit.info;
                continue;
            }
            if (!FontGlyphs::HasCharacter(*s.font, g.ch)) {
                g.info = CharacterInfo{};
            } else {
                auto cell = cells->try_emplace(key, static_cast<int>(cells->size())).first;
                g.info = FontGlyphs::Metrics(g.ch, g.size, g.style);
                CellUv(cell->second, g.info);
            }
            hit = {key, g.info};
        }
    }
}

// Breaks the glyphs into lines; `wrapWidth` <= 0: no wrapping.
void BreakLines(Layout& l, float wrapWidth, int baseSize, float lineSpacing) {
    l.lines.clear();
    const auto& g = l.glyphs;
    // Tolerance for rounding in the summed advances, so a line that fills the width exactly does
    // not wrap.
    const float eps = 1e-3f;
    int n = static_cast<int>(g.size());
    // `lastBreak` is the index after the last blank of the current line, -1 when it has none, and
    // `xAtBreak` is the pen position there. close() resets the first, so the second is not read
    // until another blank sets it.
    int start = 0, lastBreak = -1;
    float x = 0, xAtBreak = 0;
    auto close = [&](int end) {
        l.lines.push_back({start, end});
        start = end;
        lastBreak = -1;
    };
    for (int i = 0; i < n; ++i) {
        const Glyph& c = g[static_cast<size_t>(i)];
        if (!c.tag && c.ch == u'\n') {
            close(i + 1);
            x = 0;
            continue;
        }
        float advance = c.info.advance;
        // Wraps before this character if it would pass the width. The test x > 0 keeps a character
        // wider than the whole width on a line of its own instead of making empty lines before it.
        // Tags, having no advance, do not start a line.
        if (wrapWidth > 0 && advance > 0 && !IsBlank(c.ch) && x > 0 && x + advance > wrapWidth + eps) {
            if (lastBreak > start) {
                close(lastBreak);
                // The characters after the blank move to the new line, so the pen keeps their
                // width. With width 30 and size 10 in "ab cdef", f would end at 35; the line
                // closes after the blank at 15, and "cde" leaves x at 15 before f is added.
                x -= xAtBreak;
            } else {
                close(i);
                x = 0;
            }
        }
        x += advance;
        if (!c.tag && IsBlank(c.ch)) {
            lastBreak = i + 1;
            xAtBreak = x;
        }
    }
    // Adds the last line. It is also added, empty, for an empty text and after a final line feed:
    // "a\n" has two lines. The empty check stands before g.back(), which must not be called on an
    // empty list.
    if (start < n || l.lines.empty() || g.back().ch == u'\n') l.lines.push_back({start, n});

    float top = 0;
    l.width = 0;
    for (auto& line : l.lines) {
        float size = 0, width = 0, pen = 0;
        for (int i = line.start; i < line.end; ++i) {
            const Glyph& c = g[static_cast<size_t>(i)];
            if (!c.tag) size = std::max(size, static_cast<float>(c.size));
            pen += c.info.advance;
            // The pen is recorded only after visible glyphs, so blanks at the end do not shift
            // centred or right-aligned lines: "ab" and two blanks at size 10 move the pen to 20
            // but give a width of 10.
            if (!c.tag && !IsBlank(c.ch) && c.ch != u'\n' && c.info.advance > 0) width = pen;
        }
        // A line with no characters, or with tags only, takes the base size, so blank lines still
        // have a height.
        line.size = size > 0 ? size : static_cast<float>(baseSize);
        line.width = width;
        line.top = top;
        top -= 1.2f * line.size * lineSpacing;
        l.width = std::max(l.width, width);
    }
    l.height = -top;
}

float LineHeight(const Line& line) { return 1.2f * line.size; }

void Lay(std::u16string_view text, const TextGenerationSettings& s, int size, float wrapWidth, Layout& l) {
    ReadGlyphs(text, s, size, l.glyphs);
    BreakLines(l, wrapWidth, size, s.lineSpacing);
}

// Rounds to whole pixels and does not go below 0: 14 points at scale 1.5 are 21 pixels.
int PixelSize(int points, float scale) { return std::max(0, static_cast<int>(std::lround(static_cast<float>(points) * scale))); }

}  // namespace

// ---- [SECTION] generator -------------------------------------------------------------------

void TextGenerator::Invalidate() { _valid = false; }

// Converts first, so all indices in the records count UTF-16 units, not bytes of the given text.
bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    return Populate(ToUtf16(text), settings);
}

bool TextGenerator::Populate(std::u16string_view text, const TextGenerationSettings& settings) {
    // The settings are compared field by field, with the font compared by its address.
    if (_valid && text == _lastText && settings == _lastSettings) return true;
    // The vertex list keeps its storage: it is sized and written whole below.
    _lines.clear();
    _chars.clear();
    _extents = {};
    // Cleared before the font check, so a call that fails cannot leave an older result to be taken
    // as current.
    _valid = false;
    if (!settings.font) {
        _verts.clear();
        return false;
    }
    float scale = settings.scaleFactor > 0 ? settings.scaleFactor : 1;
    float width = settings.generationExtents.x * scale, height = settings.generationExtents.y * scale;
    // Zero turns wrapping off in BreakLines, so extents without a positive width do not wrap
    // either.
    float wrapWidth = settings.horizontalOverflow == HorizontalWrapMode::Wrap ? width : 0;
    bool truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;

    // Keeps its storage between calls. Its content is valid only until the next Lay, so nothing in
    // it may be kept by reference after this call.
    thread_local Layout layout;
    int size = PixelSize(settings.fontSize, scale);
    _fontSizeUsed = settings.fontSize;
    if (settings.resizeTextForBestFit) {
        // The largest size whose lines fit the extents; the smallest when none does.
        int lo = std::min(settings.resizeTextMinSize, settings.resizeTextMaxSize), hi = settings.resizeTextMaxSize;
        // Binary search over whole point sizes, which takes it that sizes below a fitting one fit
        // too. From 10 to 40 it tries 25; if that fits it goes on with 26 to 40, else with 10 to
        // 24. `best` starts at the smallest size and so remains there if none fits.
        int best = lo;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            Lay(text, settings, PixelSize(mid, scale), wrapWidth, layout);
            // The width matters even when wrapping, as a single character can be wider than the
            // extents. Extents without a positive width are not tested for it.
            bool fits = layout.height <= height + 1e-3f && (width <= 0 || layout.width <= width + 1e-3f);
            if (fits) best = mid, lo = mid + 1;
            else hi = mid - 1;
        }
        _fontSizeUsed = best;
        size = PixelSize(best, scale);
    }
    // Needed after the search as well, because the last size tried need not be the best one.
    Lay(text, settings, size, wrapWidth, layout);

    // The lines that fit.
    size_t kept = layout.lines.size();
    if (truncate) {
        kept = 0;
        for (auto& line : layout.lines) {
            // The left side is the distance from the block's top to this line's bottom. At size
            // 10, spacing 1 and height 30 the bottoms are at 12, 24 and 36, so two lines stay. The
            // loop ends at the first line that does not fit, so the kept lines are the first ones
            // without gaps.
            if (-(line.top - LineHeight(line)) > height + 1e-3f) break;
            ++kept;
        }
    }
    float blockHeight = 0;
    if (kept > 0) blockHeight = -(layout.lines[kept - 1].top - LineHeight(layout.lines[kept - 1]));
    int anchor = static_cast<int>(settings.textAnchor);
    // The pivot is the origin: with height 100 and pivot 0.5 the rectangle's top is at 50.
    float rectTop = (1 - settings.pivot.y) * height, rectLeft = -settings.pivot.x * width;
    // The anchor's value divided by 3 gives the row and its remainder the column. With height 100,
    // pivot 0.5 and a block of 40, the block's top is at 50 for upper, 20 for middle and -10 for
    // lower.
    float blockTop = anchor / 3 == 0 ? rectTop : anchor / 3 == 1 ? rectTop - (height - blockHeight) / 2
                                                                  : rectTop - height + blockHeight;

    int made = kept > 0 ? layout.lines[kept - 1].end : 0;
    _verts.resize(static_cast<size_t>(made) * 4);
    _chars.reserve(static_cast<size_t>(made) + 1);
    // The loop writes through this pointer exactly four vertices per character made, so _verts
    // must not change size until it ends.
    ui::UIVertex* out = _verts.data();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    Vector2 pen{rectLeft, blockTop};
    for (size_t li = 0; li < kept; ++li) {
        const Line& line = layout.lines[li];
        float lineTop = blockTop + line.top;
        float x = rectLeft;
        if (anchor % 3 == 1) x += (width - line.width) / 2;
        else if (anchor % 3 == 2) x += width - line.width;
        float baseline = lineTop - line.size;
        _lines.push_back({line.start, LineHeight(line), lineTop});
        for (int i = line.start; i < line.end; ++i) {
            const Glyph& g = layout.glyphs[static_cast<size_t>(i)];
            const CharacterInfo& c = g.info;
            _chars.push_back({{x, baseline}, c.advance});
            Vector3 ul{x + c.minX, baseline + c.maxY}, ur{x + c.maxX, baseline + c.maxY};
            Vector3 lr{x + c.maxX, baseline + c.minY}, ll{x + c.minX, baseline + c.minY};
            // A tag's quad shrinks to the pen position but is still written, so character i keeps
            // its vertices at 4 * i.
            if (g.tag) ul = ur = lr = ll = Vector3{x, baseline};
            Color32 color(g.color);
            auto put = [&](Vector3 p, Vector2 uv) {
                *out = ui::UIVertex{};
                out->position = p;
                out->color = color;
                out->uv0 = Vector4(uv);
                ++out;
            };
            put(ul, c.uvTopLeft);
            put(ur, c.uvTopRight);
            put(lr, c.uvBottomRight);
            put(ll, c.uvBottomLeft);
            if (!g.tag && c.glyphWidth() > 0) {
                // The first visible glyph sets the box; starting from the zeros would stretch it
                // to the pivot. Tags and blanks do not count towards it.
                if (!any) minX = ul.x, maxX = ur.x, minY = lr.y, maxY = ul.y, any = true;
                minX = std::min(minX, ul.x), maxX = std::max(maxX, ur.x);
                minY = std::min(minY, lr.y), maxY = std::max(maxY, ul.y);
            }
            x += c.advance;
        }
        pen = {x, baseline};
    }
    // The record for the end of the text, placed after the last character made, or at the block's
    // top left when no line was kept.
    _chars.push_back({pen, 0});
    // Reached when truncation dropped each line; a successful call thus has at least one line
    // record.
    if (_lines.empty()) _lines.push_back({0, LineHeight(Line{0, 0, static_cast<float>(size)}), blockTop});
    _extents = {minX, minY, maxX - minX, maxY - minY};
    _lastText.assign(text);
    _lastSettings = settings;
    // Set last, once the records, the text and the settings belong together.
    _valid = true;
    return true;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    float scale = settings.scaleFactor > 0 ? settings.scaleFactor : 1;
    thread_local Layout layout;
    // Lays out at the settings' font size without wrapping; best fit is not applied, and the
    // result of the last Populate is not touched.
    Lay(ToUtf16(text), settings, PixelSize(settings.fontSize, scale), 0, layout);
    return layout.width;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    // An empty text must leave here, since its layout has one empty line and would report that
    // line's height.
    if (!settings.font || text.empty()) return 0;
    float scale = settings.scaleFactor > 0 ? settings.scaleFactor : 1;
    float wrapWidth = settings.horizontalOverflow == HorizontalWrapMode::Wrap ? settings.generationExtents.x * scale : 0;
    thread_local Layout layout;
    Lay(ToUtf16(text), settings, PixelSize(settings.fontSize, scale), wrapWidth, layout);
    return layout.height;
}

}  // namespace engine
