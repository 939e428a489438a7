#pragma once
// Native value types that gameplay scripts pass by value and that the engine
// maths does not define: 8-bit colour, layer mask, animation key, date-time
// and time span. The vectors, rotation, colour and rectangle are the
// engine's own (engine/Math.h).
#include <cstdint>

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

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

// 100-nanosecond ticks since 0001-01-01, and the kind.
struct DateTime {
    static constexpr int64_t MaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    constexpr bool operator==(const DateTime&) const = default;
};

struct TimeSpan {
    int64_t ticks = 0;
    constexpr bool operator==(const TimeSpan&) const = default;
};

}  // namespace bx
