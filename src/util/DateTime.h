#pragma once
// A date-time: a count of 100-ns ticks since 0001-01-01 00:00:00 together with
// a kind (UTC, local, or unspecified). Local time is the device's time zone,
// through the C library (TZ). Years 1 to 9999; anything outside throws
// ArgumentOutOfRangeException.
//
// Custom patterns (ToString, ParseExact): yyyy / yy / y year, MMMM / MMM /
// MM / M month, dddd / ddd day name, dd / d day, HH / H hour 0-23, hh / h
// hour 1-12, mm / m minute, ss / s second, f..fffffff and F..FFFFFFF
// fractions, tt / t AM-PM designator, zzz / zz / z offset from UTC, K the
// kind's offset ("Z" for UTC), g era, ":" and "/" the culture's separators,
// '...' and "..." quoted text, "\" quotes the next character, "%x" the one
// letter x as a pattern. A one-letter pattern is a standard format
// (d D t T f F g G M Y s u o R).
#include <cstdint>
#include <string>
#include <string_view>

#include "util/DateTimeFormatInfo.h"
#include "util/TimeSpan.h"

namespace bx {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr int64_t MaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999

    DateTime() = default;
    constexpr DateTime(int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
        if (ticks < 0 || ticks > MaxTicks) ThrowTicksOutOfRange();
    }
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime UtcNow();
    static DateTime Now();

    int64_t Ticks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((_ticks / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((_ticks / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((_ticks / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((_ticks / TimeSpan::TicksPerMillisecond) % 1000); }
    // 0 Sunday to 6 Saturday.
    int DayOfWeek() const { return static_cast<int>((_ticks / TimeSpan::TicksPerDay + 1) % 7); }

    // The same instant in UTC / local time. An unspecified date-time is read
    // as local time by ToUniversalTime and as UTC by ToLocalTime.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // Same kind, shifted.
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddSeconds(int64_t seconds) const;
    DateTime AddHours(int64_t hours) const;

    // Plain tick differences, whatever the kinds.
    TimeSpan operator-(const DateTime& other) const { return {_ticks - other._ticks}; }
    // Equal ticks; the kinds are not compared.
    bool operator==(const DateTime& other) const { return _ticks == other._ticks; }

    // The text under a custom or standard pattern, by `info`'s conventions
    // (the current culture's when null). A malformed pattern throws
    // FormatException.
    std::string ToString(std::string_view format, const DateTimeFormatInfo* info = nullptr) const;
    // Reads `text` exactly by `format`; throws FormatException "String was not
    // recognized as a valid DateTime." when it does not match. Without a date
    // in the pattern the date is today's; with an offset (z, K) the result is
    // that instant in local time, otherwise the wall-clock time, unspecified.
    static DateTime ParseExact(std::string_view text, std::string_view format, const DateTimeFormatInfo& info);

    // The local time zone's offset from UTC at a UTC instant (seconds since
    // 1970), in seconds.
    static int64_t LocalOffsetSeconds(int64_t unixSeconds);

private:
    [[noreturn]] static void ThrowTicksOutOfRange();
    int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace bx
