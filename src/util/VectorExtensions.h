#pragma once
#include "engine/Math.h"

namespace bx {

class VectorExtensions {
public:
    // `before` turned by a quarter circle about the vertical axis through
    // `pivot`: with d = before - pivot, pivot + (-d.z, d.y, d.x).
    static engine::Vector3 MoveMinusQuarterCircle(engine::Vector3 pivot, engine::Vector3 before) {
        engine::Vector3 d = before - pivot;
        return pivot + engine::Vector3(-d.z, d.y, d.x);
    }
};

}  // namespace bx
