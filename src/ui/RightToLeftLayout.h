#pragma once
// The right-to-left layout of a label, in two steps around the engine's
// left-to-right layout:
//
//   Prepare(source)        shape the text (ArabicFixerTool::FixCustom), take
//                          the "<ignoreRTL>" tags out and note the runs that
//                          keep their left-to-right order
//   (the generator lays out Prepared::text)
//   Mirror(stream, ...)    move every glyph to the mirror place of its line;
//                          move each run as one block, its inner order kept
//
// Runs: the content of each "<ignoreRTL>" span, and every stretch of Latin
// letters, digits (Arabic-Indic ones too) and the signs % # + - * / = , .
// U+FF0C U+3001 U+066B U+066C, each optionally wrapped in one bracket of its
// own, with the blanks between its words (not before or after it). Brackets
// that the shaping swapped belong to the Arabic span they enclose, never to a
// run; the lam-alef placeholder U+FFFF belongs to its ligature.
//
// Positions are in the stream of the laid-out mesh: six vertices per
// character (corners 0, 1, 2, 2, 3, 0 of its quad). Main thread only.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ListPool.h"

namespace bx::rtl {

struct Prepared {
    // The text to lay out: shaped, without the "<ignoreRTL>" tags.
    std::u16string text;
    // The runs, in stream vertices (six per character), in text order.
    std::vector<int> runStarts, runLengths;
};

// True when `text` holds a character of the Arabic blocks.
bool HasArabic(std::u16string_view text);
void Prepare(std::u16string_view source, Prepared& out);

// The value at the position of the last key that is not above `index`; the
// value at position 0 when `index` is below the first key (keys ascending).
float GetCeilingValue(const std::vector<int>& keys, const std::vector<float>& values, int index);
// The keys k with start < k <= end, in order, preceded by the last key that
// is not above `start` (0 when there is none).
void GetTotalKeysBetweenStartAndEnd(const std::vector<int>& keys, int start, int end, std::vector<int>& out);

// Mirrors a laid-out triangle stream (see above). `lineStarts`: the first
// character of each line of the layout; `textLength`: the laid-out text's
// length. With `axis` set, everything mirrors about that x (the centre of the
// label's rectangle) instead of each line's centre. Vertex is any vertex type
// with a `position` of x, y and z.
template <class Vertex>
void Mirror(std::vector<Vertex>& stream, const std::vector<int>& lineStarts, int textLength,
            const std::vector<int>& runStarts, const std::vector<int>& runLengths, const float* axis = nullptr) {
    const int glyphs = static_cast<int>(stream.size() / 6);
    if (glyphs == 0) return;
    engine::ListPool<int>::Scoped starts, keys;
    engine::ListPool<float>::Scoped centres;

    // Extent of the glyphs [first, last]: the smallest left and largest right x.
    auto extent = [&](int first, int last, float& left, float& right) {
        left = std::numeric_limits<float>::max();
        right = std::numeric_limits<float>::lowest();
        for (int g = first; g <= last; ++g) {
            left = std::min(left, stream[6 * g].position.x);
            right = std::max(right, stream[6 * g + 1].position.x);
        }
    };
    for (size_t l = 0; l < lineStarts.size(); ++l) {
        int start = lineStarts[l];
        int end = l + 1 < lineStarts.size() ? lineStarts[l + 1] : textLength;
        if (start < 0 || start >= glyphs) continue;
        int last = std::min(end - 1, glyphs - 1);
        if (last < start) continue;
        float left, right;
        extent(start, last, left, right);
        starts->push_back(start);
        centres->push_back((left + right) / 2);
    }
    if (starts->empty()) return;
    auto axisOf = [&](int glyph) { return axis ? *axis : GetCeilingValue(*starts, *centres, glyph); };

    size_t run = 0, line = 0;
    for (int g = 0; g < glyphs;) {
        while (run < runStarts.size() && (runLengths[run] <= 0 || runStarts[run] < 6 * g)) ++run;
        if (run < runStarts.size() && runStarts[run] == 6 * g) {
            // A run: one block per line it covers, each mirrored as a whole.
            int first = g, last = std::min(g + runLengths[run] / 6 - 1, glyphs - 1);
            GetTotalKeysBetweenStartAndEnd(*starts, first, last, *keys);
            for (size_t j = 0; j < keys->size(); ++j) {
                int b = std::max(first, (*keys)[j]);
                int e = j + 1 < keys->size() ? std::min(last, (*keys)[j + 1] - 1) : last;
                if (e < b) continue;
                float left, right;
                extent(b, e, left, right);
                float shift = 2 * (axisOf(b) - (left + right) / 2);
                for (int v = 6 * b; v < 6 * (e + 1); ++v) stream[static_cast<size_t>(v)].position.x += shift;
            }
            g = last + 1;
            ++run;
            continue;
        }
        // Glyphs come in order, so the line follows along (GetCeilingValue
        // of the glyph, without the search).
        while (line + 1 < starts->size() && (*starts)[line + 1] <= g) ++line;
        auto* v = &stream[static_cast<size_t>(6 * g)];
        float c = axis ? *axis : (*centres)[line];
        float cx = (v[0].position.x + v[2].position.x) / 2, cy = (v[0].position.y + v[2].position.y) / 2;
        float nx = 2 * c - cx;
        float w = std::fabs(v[1].position.x - v[0].position.x) / 2, h = std::fabs(v[1].position.y - v[2].position.y) / 2;
        const float dx[6] = {-w, w, w, w, -w, -w}, dy[6] = {h, h, -h, -h, -h, h};
        for (int i = 0; i < 6; ++i) {
            v[i].position.x = nx + dx[i];
            v[i].position.y = cy + dy[i];
            v[i].position.z = 0;
        }
        ++g;
    }
}

}  // namespace bx::rtl
