#pragma once
// Coordinate and colour spans of text labels (BXText, Text4Coord): the
// output texts that colour map coordinates, the spans they record, and the
// screen boxes of a span after layout.
//
// Indices are UTF-16 units of the output text; a span's startIndex and
// endIndex are mesh vertices (character n owns the vertices 4n to 4n+3:
// upper left, upper right, lower right, lower left).
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace bx {

struct TextCoordSpan {
    int startIndex = 0;
    int endIndex = 0;
    engine::Vector2 coord;
    // One rectangle per line of the span, in the label's local space.
    std::vector<engine::Rect> boxes;
    // The colour text of a colour span ("" for a coordinate span).
    std::string color;
};

namespace textspans {

// r, g, b, a each times 255, rounded to the nearest integer (halves to the
// even neighbour), as two upper-case hexadecimal digits: 0.5 gives "80".
std::string ColorToHex(engine::Color c);
// r, g, b each times 255, cut toward zero: 0.5 gives "7F".
std::string ColorToHexRgbTruncated(engine::Color c);

// The coordinate patterns: the label's (an optional "[" with an optional
// U+0007 after it) and the coordinate text's (an optional "[").
enum class CoordPattern { Label, CoordText };

// `text` with every coordinate x,y (x and y of one to three digits, below
// 500, separated by ",", ".", U+FF0C or U+3001) wrapped in a colour tag of
// `color` and square brackets; `spans` gets one span per coordinate. Other
// matches stay as written. `builder` is emptied and receives the output.
void CoordOutputText(std::string_view text, engine::Color color, CoordPattern pattern,
                     std::vector<TextCoordSpan>& spans, std::string& builder);

// Records every colour tag pair "<color=...>...</color>" (any case) of
// `text` as a span with its colour text and the coordinate written in it
// (GetCoord); the text itself needs no change. Linear in the text, also
// with many unclosed tags.
void RecordColourSpans(std::string_view text, std::vector<TextCoordSpan>& spans);

// The last "[x,y]" of `content` when 0 <= x, y < 500, else (0, 0).
engine::Vector2 GetCoord(std::string_view content);

// The boxes of a span, one per laid-out line: `lineStarts` are the first
// characters of the layout's lines, `positionAt(v)` the position of mesh
// vertex v (v below `vertexCount`).
template <class PositionAt>
void BoxesPerLine(TextCoordSpan& span, int vertexCount, const std::vector<int>& lineStarts, PositionAt positionAt) {
    span.boxes.clear();
    if (span.startIndex < 0 || span.startIndex >= vertexCount) return;
    size_t line = 0;
    auto lineOf = [&](int character) {
        while (line + 1 < lineStarts.size() && lineStarts[line + 1] <= character) ++line;
        return line;
    };
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool open = false;
    size_t current = 0;
    int last = std::min(span.endIndex, vertexCount - 1);
    for (int v = span.startIndex; v <= last; ++v) {
        size_t l = lineOf(v / 4);
        auto p = positionAt(v);
        if (open && l != current) {
            span.boxes.push_back({minX, minY, maxX - minX, maxY - minY});
            open = false;
        }
        if (!open) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            current = l;
            open = true;
            continue;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (open) span.boxes.push_back({minX, minY, maxX - minX, maxY - minY});
}

// The boxes of a span by the coordinate text's rule: a vertex left of the
// box so far starts the next line's box.
template <class PositionAt>
void BoxesByWrap(TextCoordSpan& span, int vertexCount, PositionAt positionAt) {
    span.boxes.clear();
    if (span.startIndex < 0 || span.startIndex >= vertexCount) return;
    auto start = positionAt(span.startIndex);
    float minX = start.x, minY = start.y, maxX = start.x, maxY = start.y;
    for (int v = span.startIndex; v < span.endIndex && v < vertexCount; ++v) {
        auto p = positionAt(v);
        if (p.x < minX) {
            span.boxes.push_back({minX, minY, maxX - minX, maxY - minY});
            minX = maxX = p.x;
            minY = maxY = p.y;
            continue;
        }
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    span.boxes.push_back({minX, minY, maxX - minX, maxY - minY});
}

}  // namespace textspans
}  // namespace bx
