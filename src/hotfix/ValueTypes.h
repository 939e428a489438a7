#pragma once
// Native value types that gameplay scripts pass by value and that the engine
// maths does not define: 8-bit colour, layer mask, animation key. The
// vectors, rotation, colour and rectangle are the engine's own
// (engine/Math.h); date-time and time span are the framework's
// (app/DateTime.h).
#include <cstdint>

#include "util/DateTime.h"

namespace bx {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
};

struct LayerMask {
    int32_t value = 0;
    constexpr bool operator==(const LayerMask&) const = default;
};

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0, inWeight = 0, outWeight = 0;
    int32_t weightedMode = 0;
    int32_t tangentMode = 0;  // native only: not carried to scripts
    constexpr bool operator==(const Keyframe&) const = default;
};

}  // namespace bx
