#pragma once
// Tilts a group of map objects about the horizontal axis and stretches their
// height by a factor that depends on the tilt: with s = sin(30 - tilt)
// degrees, the height is 0.5 / s times the base height (1 at a tilt of 0).
// Near a tilt of 30 or 210 degrees s vanishes and no usable stretch exists;
// there the last usable stretch is kept.
#include <cstdint>

#include "engine/GameObject.h"

namespace bx {

class MapRoate : public engine::Component {
public:
    // The height stretch at `roate` degrees, or `lastUsable` where there is none.
    static float Stretch(int32_t roate, float lastUsable);
};

}  // namespace bx
