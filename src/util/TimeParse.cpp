/*
 * Converts between unix seconds and date-times by tick arithmetic around TimeStampZero, and writes
 * countdown texts from float seconds. The conversions build on one another: local and zoned dates
 * start from Timestamp2DateTime, and parsed or current times end in DateTime2TimeStamp. The
 * countdown formats first take off the sign, then split the magnitude with floor and fmod, passing
 * fields through a saturating integer.
 */
#include "util/TimeParse.h"

#include <cmath>

#include "util/GLobal.h"
#include "engine/Exceptions.h"

namespace bx {

namespace {
constexpr int64_t TicksPerSecond = 10000000;

// A countdown field: the floor of `value` as an integer, two digits at least.
void Two(std::string& out, float value) {
    // Flooring drops the fraction, so 59.9 is written as 59 and a field never rounds up to 60.
    int32_t n = GLobal::SaturateToInt(std::floor(value));
    if (n <= 9 && n >= 0) out.push_back('0');
    out += std::to_string(n);
}

// Writes the sign and makes `ts` its magnitude.
void Sign(std::string& out, float& ts) {
    if (ts < 0) {
        out.push_back('-');
        ts = -ts;
    }
}
}  // namespace

int64_t TimeParse::UtcTimestamp() { return DateTime2TimeStamp(DateTime::UtcNow()); }

int64_t TimeParse::DateTime2TimeStamp(const DateTime& dataTime) {
    // Both tick counts must be in UTC before subtracting, or the result would be off by the local
    // offset; 15000000 ticks past zero give 1.
    return (dataTime.ToUniversalTime().Ticks() - TimeStampZero.Ticks()) / TicksPerSecond;
}

TimeSpan TimeParse::LocalTimeSpan() { return DateTime::Now() - TimeStampZero; }
TimeSpan TimeParse::UtcTimeSpan() { return DateTime::UtcNow() - TimeStampZero; }
// The span covers all the days since 1970, but hh leaves whole days out, which is why only the
// time of day remains.
std::string TimeParse::LocalTimeFlag() { return LocalTimeSpan().ToString("hh\\:mm\\:ss\\.fff"); }
std::string TimeParse::UtcTimeFlag() { return UtcTimeSpan().ToString("hh\\:mm\\:ss\\.fff"); }

DateTime TimeParse::Timestamp2DateTime(int64_t time) { return TimeStampZero.AddSeconds(time); }

DateTime TimeParse::Timestamp2LocalDateTime(int64_t time) { return Timestamp2DateTime(time).ToLocalTime(); }

DateTime TimeParse::TimeStamp2CertainDate(int64_t ts, int tz) {
    // The hours are added to the ticks and the kind is merely relabelled, so ts 0 with tz 8 reads
    // 08:00 on any device. Converting the result back with DateTime2TimeStamp applies the device's
    // own offset, not tz.
    return DateTime(Timestamp2DateTime(ts).AddHours(tz).Ticks(), DateTimeKind::Local);
}

std::string TimeParse::TimeStamp2String(int64_t ts, const std::string& format, const DateTimeFormatInfo* provider) {
    return Timestamp2DateTime(ts).ToString(format, provider);
}

std::string TimeParse::TimeStamp2LocalString(int64_t ts, const std::string& format, const DateTimeFormatInfo* provider) {
    return Timestamp2LocalDateTime(ts).ToString(format, provider);
}

int64_t TimeParse::String2Timestamp(const std::string& data, const std::string& pattern) {
    return DateTime2TimeStamp(DateTime::ParseExact(data, pattern, DateTimeFormatInfo::InvariantInfo()));
}

namespace {
// "[dd<daySeparator>]hh:mm:ss": the days only when asked and at least one.
std::string Clock(float ts, bool toDay, const std::string& daySeparator) {
    // With toDay and ":" as separator, 90061 seconds give 01:01:01:01; without toDay the hours
    // carry the days and the text is 25:01:01.
    std::string out;
    Sign(out, ts);
    if (toDay) {
        float d = std::floor(ts / 86400.0f);
        if (d >= 1) {
            Two(out, d);
            out += daySeparator;
            // Only the remainder may reach the hours field once the days are written, or they
            // would count twice.
            ts = std::fmod(ts, 86400.0f);
        }
    }
    Two(out, ts / 3600.0f);
    out.push_back(':');
    float r = std::fmod(ts, 3600.0f);
    Two(out, r / 60.0f);
    out.push_back(':');
    Two(out, std::fmod(r, 60.0f));
    return out;
}
}  // namespace

std::string TimeParse::TimeFormat(float ts, bool toDay) { return Clock(ts, toDay, ":"); }

std::string TimeParse::TimeFormat1(float ts, bool toDay, const std::string& day) { return Clock(ts, toDay, day + " "); }

std::string TimeParse::TimeFormat2(float ts, bool toDay) {
    std::string out;
    Sign(out, ts);
    if (toDay) {
        float d = std::floor(ts / 86400.0f);
        if (d >= 1) {
            out += std::to_string(GLobal::SaturateToInt(d));
            out.push_back('d');
            ts = std::fmod(ts, 86400.0f);
        }
    }
    // The units are floored before the tests, so 3605 gives 01h05sec, and a magnitude below one
    // second leaves no unit at all.
    float h = std::floor(ts / 3600.0f);
    float r = std::fmod(ts, 3600.0f);
    float m = std::floor(r / 60.0f);
    float s = std::floor(std::fmod(r, 60.0f));
    if (h >= 1) {
        Two(out, h);
        out += "h";
    }
    if (m >= 1) {
        Two(out, m);
        out += "min";
    }
    if (s >= 1) {
        Two(out, s);
        out += "sec";
    }
    return out;
}

std::string TimeParse::TimeFormat3(float ts) {
    std::string out;
    Sign(out, ts);
    Two(out, ts / 60.0f);
    out.push_back(':');
    Two(out, std::fmod(ts, 60.0f));
    return out;
}

}  // namespace bx
