#pragma once
// The times the game server sends as unix timestamps (whole seconds since
// 1970-01-01 00:00:00 UTC): conversions to and from date-times, date texts,
// and countdown texts from a number of seconds. Main thread.
//
// Countdown fields are written two-digit (a leading "0" up to 9, more digits
// from 100); a negative count is written with "-" and its magnitude. Counts
// of NaN or infinity are defined: each field goes through an integer that
// saturates (NaN gives 0).
#include <cstdint>
#include <string>

#include "util/DateTime.h"

namespace bx {

class TimeParse {
public:
    // 1970-01-01 00:00:00, UTC.
    static constexpr DateTime TimeStampZero{621355968000000000, DateTimeKind::Utc};

    static int64_t UtcTimestamp();
    // Seconds since TimeStampZero, truncated toward zero; a local or
    // unspecified date-time is read as local time.
    static int64_t DateTime2TimeStamp(const DateTime& dataTime);
    // The local / UTC time of day as "hh:mm:ss.fff" (13:05:09.123).
    static std::string LocalTimeFlag();
    static std::string UtcTimeFlag();
    // The current local / UTC wall-clock date-time minus TimeStampZero, as
    // plain tick counts.
    static TimeSpan LocalTimeSpan();
    static TimeSpan UtcTimeSpan();

    // Out-of-range timestamps throw ArgumentOutOfRangeException.
    static DateTime Timestamp2DateTime(int64_t time);
    static DateTime Timestamp2LocalDateTime(int64_t time);
    // The wall-clock time of the zone UTC + tz hours, of kind local.
    static DateTime TimeStamp2CertainDate(int64_t ts, int tz);
    // A custom or standard date-time pattern (see DateTime), by the current
    // culture's conventions or `provider`'s.
    static std::string TimeStamp2String(int64_t ts, const std::string& format, const DateTimeFormatInfo* provider = nullptr);
    static std::string TimeStamp2LocalString(int64_t ts, const std::string& format, const DateTimeFormatInfo* provider = nullptr);
    // Reads `data` exactly by `pattern` in the invariant conventions; without
    // a zone in the pattern it is local time. A mismatch throws FormatException.
    static int64_t String2Timestamp(const std::string& data, const std::string& pattern);

    // [-][DD:]HH:MM:SS; days only when `toDay` and at least one day.
    static std::string TimeFormat(float ts, bool toDay = false);
    // [-][DD<day> ]HH:MM:SS.
    static std::string TimeFormat1(float ts, bool toDay = false, const std::string& day = "");
    // [-][Nd][HHh][MMmin][SSsec], leaving out the units whose value is 0.
    static std::string TimeFormat2(float ts, bool toDay = false);
    // [-]MM:SS, minutes not folded into hours.
    static std::string TimeFormat3(float ts);
};

}  // namespace bx
