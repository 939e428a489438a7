#pragma once
// A span of time in 100-ns ticks.
#include <cstdint>
#include <string>
#include <string_view>

namespace bx {

struct TimeSpan {
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = 10000000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    int64_t Ticks = 0;

    // The components of the span (negative for a negative span).
    int32_t Days() const { return static_cast<int32_t>(Ticks / TicksPerDay); }
    int32_t Hours() const { return static_cast<int32_t>((Ticks / TicksPerHour) % 24); }
    int32_t Minutes() const { return static_cast<int32_t>((Ticks / TicksPerMinute) % 60); }
    int32_t Seconds() const { return static_cast<int32_t>((Ticks / TicksPerSecond) % 60); }
    int32_t Milliseconds() const { return static_cast<int32_t>((Ticks / TicksPerMillisecond) % 1000); }
    double TotalSeconds() const { return static_cast<double>(Ticks) / TicksPerSecond; }

    // A custom span pattern: d..dddddddd days, h/hh hours, m/mm minutes, s/ss
    // seconds, f..fffffff and F..FFFFFFF fractions, '...' or "..." quoted
    // text, "\" quotes the next character. Other characters, and an empty
    // pattern, throw FormatException. "hh\:mm\:ss\.fff" -> "13:05:09.123".
    std::string ToString(std::string_view format) const;

    constexpr bool operator==(const TimeSpan&) const = default;
};

}  // namespace bx
