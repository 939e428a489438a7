#pragma once
// A 32 x 32 table of colours that a renderer's shader reads by cell index,
// changed one cell at a time. Cell index i is texel (i mod 32, i div 32), so
// the indices run from 0 to 1023.
#include <cstdint>

#include "engine/GameObject.h"

namespace bx {

class IndexColor : public engine::Component {
public:
    static constexpr int32_t TableSize = 32;
    struct Texel {
        int32_t x = 0, y = 0;
        bool operator==(const Texel&) const = default;
    };
    // The texel of cell `index`; an index outside 0 to 1023 throws
    // ArgumentOutOfRangeException.
    static Texel TexelOf(int32_t index);
};

}  // namespace bx
