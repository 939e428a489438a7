#pragma once
#include <cstdint>

namespace bx {

// Where an army is and where it moves.
class MapArmyInMainProj {
public:
    uint32_t LastPoint = 0;  // point number where the army is
    uint32_t NextPoint = 0;  // point number it moves to; 0 while it stands still
};

}  // namespace bx
