#include "world/IndexColor.h"

#include <string>

#include "engine/Exceptions.h"

namespace bx {

IndexColor::Texel IndexColor::TexelOf(int32_t index) {
    if (index < 0 || index >= TableSize * TableSize)
        throw engine::ArgumentOutOfRangeException("colour index " + std::to_string(index) +
                                                  " is outside the table (0 to " + std::to_string(TableSize * TableSize - 1) + ")");
    return {index % TableSize, index / TableSize};
}

}  // namespace bx
