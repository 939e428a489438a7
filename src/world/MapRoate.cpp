#include "world/MapRoate.h"

#include <cmath>

namespace bx {

float MapRoate::Stretch(int32_t roate, float lastUsable) {
    // The angle is formed in single precision with this pi, as the map's art was tuned with it.
    const float pi = 3.1415927f;
    const float s = std::sin(static_cast<float>(30 - static_cast<int64_t>(roate)) * pi / 180.0f);
    // Within a few thousandths of a degree of 30 or 210 the stretch runs into
    // the millions: the objects would vanish or fill the screen.
    if (!(std::fabs(s) >= 1e-4f)) return lastUsable;
    return 0.5f / s;
}

}  // namespace bx
