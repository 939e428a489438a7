/*
 * Finds map coordinates and colour tags in label text and records where they lie as ranges of mesh
 * vertices. CoordOutputText writes a new string with coloured coordinates, while RecordColourSpans
 * only scans and has GetCoord read the coordinate inside a tag pair. Text is converted to UTF-16
 * for matching and counting and back to UTF-8 for results. Tag characters count in the indices
 * like visible ones, four vertices per unit. The boxes of new spans stay empty until they are
 * computed from a layout.
 */
#include "ui/TextSpans.h"

#include <unicode/uchar.h>

#include <cstdint>

#include "engine/Format.h"
#include "engine/NumberParse.h"
#include "engine/Regex.h"
#include "engine/Utf16.h"

namespace bx::textspans {

namespace {

// The two modes part at fractions: 0.5 scales to 127.5, which rounds to 128 but truncates to 127.
uint32_t Channel(float v, bool truncate) {
    float scaled = v * 255;
    // std::nearbyint rounds halves to even under the default rounding mode.
    float whole = truncate ? std::trunc(scaled) : std::nearbyint(scaled);
    // Kept in the 32-bit range the two-digit format reads.
    whole = std::max(-2147483648.0f, std::min(whole, 2147483520.0f));
    // Goes through a signed integer because converting a negative float straight to an unsigned
    // type is undefined.
    return static_cast<uint32_t>(static_cast<int32_t>(whole));
}

// Both patterns number their groups alike (1 opening bracket, 2 x, 3 y, 4 closing bracket), so the
// caller need not know which one it got. They are compiled once, on first use.
const engine::Regex& CoordRegex(CoordPattern pattern) {
    static const engine::Regex label("(\\[\u0007?)?([0-9]{1,3})[,\\.\uff0c\u3001]([0-9]{1,3})(\\])?",
                                     engine::RegexOptions::Singleline);
    static const engine::Regex coordText("(\\[)?([0-9]{1,3})[,\\.\uff0c\u3001]([0-9]{1,3})(\\])?",
                                         engine::RegexOptions::Singleline);
    return pattern == CoordPattern::Label ? label : coordText;
}

// ASCII case-insensitive find of `what` (lower case) in `text` from `from`.
size_t FindNoCase(std::u16string_view text, std::u16string_view what, size_t from) {
    if (what.size() > text.size()) return std::u16string_view::npos;
    for (size_t i = from; i + what.size() <= text.size(); ++i) {
        size_t k = 0;
        for (; k < what.size(); ++k) {
            char16_t c = text[i + k];
            // Only A to Z are folded, so `what` has to be in lower case already.
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != what[k]) break;
        }
        if (k == what.size()) return i;
    }
    return std::u16string_view::npos;
}

}  // namespace

std::string ColorToHex(engine::Color c) {
    return engine::FormatText("{0:X2}{1:X2}{2:X2}{3:X2}", Channel(c.r, false), Channel(c.g, false),
                              Channel(c.b, false), Channel(c.a, false));
}

std::string ColorToHexRgbTruncated(engine::Color c) {
    return engine::FormatText("{0:X2}{1:X2}{2:X2}", Channel(c.r, true), Channel(c.g, true), Channel(c.b, true));
}

void CoordOutputText(std::string_view text, engine::Color color, CoordPattern pattern,
                     std::vector<TextCoordSpan>& spans, std::string& builder) {
    // `text` must not be a view into `builder`, which is emptied before the text is read.
    builder.clear();
    spans.clear();
    std::u16string input = engine::ToUtf16(text);
    const std::string open = "<Color=#" + ColorToHex(color) + ">";
    // Counted separately because the builder holds UTF-8, whose byte length differs once the text
    // is not plain ASCII. Whatever is appended before a later span must be added here too.
    size_t outputUnits = 0;  // the builder's length in UTF-16 units
    size_t last = 0;
    for (auto& m : CoordRegex(pattern).Matches(input)) {
        int32_t x = 0, y = 0;
        // The pattern admits up to 999, so the limit is checked here. A rejected match leaves
        // `last` alone and is copied with the text that follows.
        if (!engine::TryParseInt32(engine::ToUtf8(m.Group(2).value), x) ||
            !engine::TryParseInt32(engine::ToUtf8(m.Group(3).value), y) || x >= 500 || y >= 500)
            continue;
        auto before = std::u16string_view(input).substr(last, static_cast<size_t>(m.index()) - last);
        builder += engine::ToUtf8(before);
        outputUnits += before.size();
        builder += open;
        outputUnits += open.size();
        // A bracket already written is part of the match and so of the span; an added one lies
        // outside it.
        if (!m.Group(1).success) {
            builder += '[';
            ++outputUnits;
        }
        TextCoordSpan span;
        // In "at 12,34" three units, a 17-unit opening tag and the added bracket come first, so
        // the span starts at 21 * 4 = 84 and its five units end at 26 * 4 - 1 = 103.
        span.startIndex = static_cast<int>(outputUnits) * 4;
        span.endIndex = static_cast<int>(outputUnits + static_cast<size_t>(m.length())) * 4 - 1;
        span.coord = {static_cast<float>(x), static_cast<float>(y)};
        spans.push_back(std::move(span));
        builder += engine::ToUtf8(m.value());
        outputUnits += static_cast<size_t>(m.length());
        last = static_cast<size_t>(m.index() + m.length());
        if (!m.Group(4).success) {
            builder += ']';
            ++outputUnits;
        }
        builder += "</Color>";
        outputUnits += 8;
    }
    // Copies what follows the last accepted coordinate, or the whole text if there was none.
    builder += engine::ToUtf8(std::u16string_view(input).substr(last));
}

void RecordColourSpans(std::string_view text, std::vector<TextCoordSpan>& spans) {
    spans.clear();
    std::u16string input = engine::ToUtf16(text);
    constexpr std::u16string_view open = u"<color=", close = u"</color>";
    size_t from = 0;
    while (true) {
        size_t start = FindNoCase(input, open, from);
        if (start == std::u16string::npos) break;
        // The colour: one or more characters up to ">", none of them a line
        // break or white space.
        size_t p = start + open.size(), colourEnd = p;
        while (colourEnd < input.size() && input[colourEnd] != u'>' && input[colourEnd] != u'\n' &&
               !u_isUWhiteSpace(input[colourEnd]))
            ++colourEnd;
        if (colourEnd == p || colourEnd >= input.size() || input[colourEnd] != u'>') {
            // A malformed tag is skipped by one unit, so a proper tag right after it is still
            // found.
            from = start + 1;
            continue;
        }
        size_t closing = FindNoCase(input, close, colourEnd + 1);
        // No closing tag after this one means none after any later one either.
        if (closing == std::u16string::npos) break;
        size_t end = closing + close.size();
        TextCoordSpan span;
        // The span includes both tags: "<color=red>[3,4]</color>" has 24 units and gives vertices
        // 0 to 95, colour "red" and coordinate (3, 4).
        span.startIndex = static_cast<int>(start) * 4;
        span.endIndex = static_cast<int>(end) * 4 - 1;
        span.color = engine::ToUtf8(std::u16string_view(input).substr(p, colourEnd - p));
        span.coord = GetCoord(engine::ToUtf8(std::u16string_view(input).substr(colourEnd + 1, closing - colourEnd - 1)));
        spans.push_back(std::move(span));
        // The search resumes behind the closing tag, so an opening tag nested in the pair gets no
        // span of its own.
        from = end;
    }
}

// Accepts only plain digits and a comma, without spaces. A result of (0, 0) can mean a written
// "[0,0]" as well as no usable coordinate.
engine::Vector2 GetCoord(std::string_view content) {
    static const engine::Regex pattern("\\[([0-9]+),([0-9]+)\\]", engine::RegexOptions::Singleline);
    auto matches = pattern.Matches(engine::ToUtf16(content));
    if (matches.empty()) return {0, 0};
    // Only the last match counts: "[1,2] [600,3]" gives (0, 0), not the earlier pair.
    auto& m = matches.back();
    float x = 0, y = 0;
    // The digit runs have no length limit, so they are read as floats and left to the range check
    // below.
    if (!engine::TryParseSingle(engine::ToUtf8(m.Group(1).value), x) ||
        !engine::TryParseSingle(engine::ToUtf8(m.Group(2).value), y))
        return {0, 0};
    if (x >= 0 && x < 500 && y >= 0 && y < 500) return {x, y};
    return {0, 0};
}

}  // namespace bx::textspans
