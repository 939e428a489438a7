/*
 * Checks conversions between Unix seconds, DateTime values and text, plus the countdown formats.
 * Tests that depend on local time first create a TimeZone object, which changes the process-wide
 * TZ variable, so the expected values hold on any machine. The same instants return throughout,
 * such as 1609459200 for 2021-01-01 00:00 UTC, so results of different tests can be compared.
 * Formatting and parsing share one pattern language and are tested against each other, both for
 * round trips and for malformed patterns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include "util/DateTime.h"
#include "util/TimeParse.h"
#include "engine/Exceptions.h"

namespace {

using bx::DateTime;
using bx::DateTimeKind;
using bx::TimeParse;

// Sets TZ for the test's lifetime and restores the previous value.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned. An empty optional records that TZ was not set.
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", tz, 1);
        // The C library keeps its own zone state, and tzset makes it read TZ again.
        tzset();
    }
    ~TimeZone() {
        // A variable that was not set before must be removed, not set to an empty text, which
        // would be a zone setting of its own.
        if (_old) setenv("TZ", _old->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _old;
};

TEST(TimeParseTest, UnixConversions) {
    DateTime newYear(2021, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(TimeParse::DateTime2TimeStamp(newYear), 1609459200);
    EXPECT_EQ(TimeParse::Timestamp2DateTime(0), TimeParse::TimeStampZero);
    EXPECT_EQ(TimeParse::TimeStampZero.Kind(), DateTimeKind::Utc);
    // Ticks are 100 ns long and count from year 1: 719162 days of 864000000000 ticks.
    EXPECT_EQ(TimeParse::TimeStampZero.Ticks(), 621355968000000000);
    DateTime back = TimeParse::Timestamp2DateTime(1609459200);
    EXPECT_EQ(back, newYear);
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    // The instant is half a second before the epoch. Dropping the fraction of -0.5 gives 0, where
    // rounding down would give -1.
    EXPECT_EQ(TimeParse::DateTime2TimeStamp(DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc)), 0);  // toward zero
    DateTime leap(2024, 2, 29, 13, 5, 9, 123, DateTimeKind::Utc);
    EXPECT_EQ(leap.Year(), 2024);
    EXPECT_EQ(leap.Month(), 2);
    EXPECT_EQ(leap.Day(), 29);
    EXPECT_EQ(leap.DayOfWeek(), 4);  // Thursday
    EXPECT_THROW(DateTime(2023, 2, 29), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(TimeParse::Timestamp2DateTime(std::numeric_limits<int64_t>::max()), engine::ArgumentOutOfRangeException);
    int64_t now = TimeParse::UtcTimestamp();
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(std::time(nullptr)), 2);
}

TEST(TimeParseTest, LocalTimeFollowsTheZone) {
    // POSIX zone texts state what to add to local time to reach UTC, so "CST-8" lies eight hours
    // ahead of UTC and midnight UTC reads 08:00.
    TimeZone tz("CST-8");
    DateTime local = TimeParse::Timestamp2LocalDateTime(1609459200);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Hour(), 8);
    EXPECT_EQ(TimeParse::DateTime2TimeStamp(local), 1609459200);
    // Unspecified is read as local time.
    EXPECT_EQ(TimeParse::DateTime2TimeStamp(DateTime(2021, 1, 1, 8, 0, 0)), 1609459200);
    // A fixed zone, whatever the device's.
    DateTime ny = TimeParse::TimeStamp2CertainDate(1609459200, -5);
    // The result is marked Local although its offset comes from the argument, not from TZ.
    // Midnight UTC less five hours is 19:00 on 31 December.
    EXPECT_EQ(ny.Kind(), DateTimeKind::Local);
    EXPECT_EQ(ny.Day(), 31);
    EXPECT_EQ(ny.Hour(), 19);
    EXPECT_EQ(TimeParse::TimeStamp2LocalString(1609459200, "yyyy-MM-dd HH:mm zzz"), "2021-01-01 08:00 +08:00");
}

TEST(TimeParseTest, DaylightSavingChangesAreHonoured) {
    // One hour ahead of UTC in winter and two in summer, from the last Sunday of March until the
    // last Sunday of October at 03:00.
    TimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    // 2021-07-01 12:00 UTC is 14:00 summer time; 2021-01-01 12:00 UTC is 13:00.
    EXPECT_EQ(TimeParse::Timestamp2LocalDateTime(1625140800).Hour(), 14);
    EXPECT_EQ(TimeParse::Timestamp2LocalDateTime(1609502400).Hour(), 13);
    // Parsing must use the offset valid on the parsed date: 14:00 less two hours is 12:00 UTC,
    // whatever the season when the test runs.
    EXPECT_EQ(TimeParse::String2Timestamp("2021-07-01 14:00", "yyyy-MM-dd HH:mm"), 1625140800);
}

TEST(TimeParseTest, ParsingWithoutZoneIsLocalTime) {
    // Declared outside the blocks because each block limits the life of its TimeZone, and the
    // results are compared after both zones are restored.
    int64_t atUtc, atPlus8;
    {
        TimeZone tz("UTC0");
        atUtc = TimeParse::String2Timestamp("2021-01-01 00:00:00", "yyyy-MM-dd HH:mm:ss");
    }
    {
        TimeZone tz("CST-8");
        atPlus8 = TimeParse::String2Timestamp("2021-01-01 00:00:00", "yyyy-MM-dd HH:mm:ss");
        // With an offset in the text the zone of the device does not matter.
        EXPECT_EQ(TimeParse::String2Timestamp("2021-01-01T00:00:00+00:00", "yyyy-MM-dd'T'HH:mm:sszzz"), 1609459200);
        EXPECT_EQ(TimeParse::String2Timestamp("2021-01-01T00:00:00Z", "yyyy-MM-dd'T'HH:mm:ssK"), 1609459200);
    }
    EXPECT_EQ(atUtc, 1609459200);
    // Midnight comes eight hours earlier at UTC+8, and 8 * 3600 is 28800 seconds.
    EXPECT_EQ(atUtc - atPlus8, 28800);
}

TEST(TimeParseTest, PatternFormatting) {
    TimeZone tz("UTC0");
    // The single-digit month and day tell "M" from "MM", and 13 hours tells "h" from "HH". The
    // date is a Friday.
    int64_t ts = TimeParse::DateTime2TimeStamp(DateTime(2024, 2, 9, 13, 5, 9, 0, DateTimeKind::Utc));
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-02-09 13:05:09"},
        {"yy/M/d h:m:s tt", "24/2/9 1:5:9 PM"},
        {"dddd, dd MMMM yyyy", "Friday, 09 February 2024"},
        {"ddd MMM", "Fri Feb"},
        {"HH\\h mm'm'", "13h 05m"},
        {"\"at\" HH", "at 13"},
        {"%d", "9"},
        {"yyyy-MM-ddTHH:mm:ssK", "2024-02-09T13:05:09Z"},
        {"s", "2024-02-09T13:05:09"},
        {"u", "2024-02-09 13:05:09Z"},
        {"d", "02/09/2024"},
        {"HH:mm:ss.fff", "13:05:09.000"},
        {"HH:mm:ss.FFF", "13:05:09"},
    };
    // A lone letter such as "d" names a whole standard format, while "%d" forces the custom day
    // field and gives "9". "FFF" drops trailing zeros and, when nothing is left, the dot before
    // them too.
    for (const Case& c : cases) EXPECT_EQ(TimeParse::TimeStamp2String(ts, c.pattern), c.text) << c.pattern;

    bx::DateTimeFormatInfo french = bx::DateTimeFormatInfo::InvariantInfo();
    // Month names are indexed from 0, so 1 is February. The "/" in the pattern stands for
    // DateSeparator and comes out as ".".
    french.MonthNames[1] = "février";
    french.DateSeparator = ".";
    EXPECT_EQ(TimeParse::TimeStamp2String(ts, "dd/MMMM/yyyy", &french), "09.février.2024");
    EXPECT_THROW(TimeParse::TimeStamp2String(ts, "'open"), engine::FormatException);
    EXPECT_THROW(TimeParse::TimeStamp2String(ts, "Q"), engine::FormatException);
}

TEST(TimeParseTest, ParsingRoundTripsAndRefusesMismatches) {
    TimeZone tz("UTC0");
    const char* patterns[] = {"yyyy-MM-dd HH:mm:ss", "dd MMM yyyy hh:mm:ss tt", "yyyyMMddHHmmss", "dddd, dd MMMM yyyy HH:mm:ss.fff"};
    // The values are whole seconds and the patterns keep date and time down to the second, so
    // nothing is lost. The last is 2099-12-31 23:59:59, which does not fit a signed 32-bit count.
    for (int64_t ts : {int64_t{0}, int64_t{1609459200}, int64_t{1709989509}, int64_t{4102444799}}) {
        for (const char* p : patterns) {
            std::string text = TimeParse::TimeStamp2String(ts, p);
            EXPECT_EQ(TimeParse::String2Timestamp(text, p), ts) << p << " " << text;
        }
    }
    EXPECT_EQ(TimeParse::String2Timestamp("12/31/99", "MM/dd/yy"), 946598400);  // two-digit years: 1950 to 2049
    const std::pair<const char*, const char*> bad[] = {
        {"2021-13-01", "yyyy-MM-dd"}, {"2021-02-30", "yyyy-MM-dd"}, {"2021-01-01 24:00", "yyyy-MM-dd HH:mm"},
        {"2021-01-01x", "yyyy-MM-dd"}, {"2021-01", "yyyy-MM-dd"},       {"21-01-01", "yyyy-MM-dd"},
        {"13:00 PM", "hh:mm tt"},      {"", "yyyy"},                    {"2021-1-01", "yyyy-MM-dd"},
    };
    // The texts fail on a range (month 13, 30 February, hour 24, hour 13 on a 12-hour clock), on
    // leftover or missing text, or on too few digits for the field.
    for (auto [text, pattern] : bad) EXPECT_THROW(TimeParse::String2Timestamp(text, pattern), engine::FormatException) << text;
}

// Formatting and parsing read a pattern alike, so both refuse the same malformed ones.
TEST(TimeParseTest, MalformedPatternsAreRefusedByBothDirections) {
    TimeZone tz("UTC0");
    // An unclosed quote, an escape with nothing after it, a bare percent sign, a doubled one, and
    // eight fraction digits where a tick resolves seven.
    for (const char* pattern : {"'open", "yyyy\\", "%", "%%d", "ss.ffffffff"}) {
        EXPECT_THROW(TimeParse::TimeStamp2String(0, pattern), engine::FormatException) << pattern;
        EXPECT_THROW(TimeParse::String2Timestamp("1970", pattern), engine::FormatException) << pattern;
    }
    // The escaped quote is a plain character here and opens no quoted part. The missing day and
    // time default to the first of the month at midnight, which gives 0.
    EXPECT_EQ(TimeParse::String2Timestamp("1970'01", "yyyy\\'MM"), 0);
}

TEST(TimeParseTest, TimeOfDayFlags) {
    std::string flag = TimeParse::UtcTimeFlag();
    // An assertion, because the indexing below relies on this length.
    ASSERT_EQ(flag.size(), 12u) << flag;
    EXPECT_EQ(flag[2], ':');
    EXPECT_EQ(flag[5], ':');
    EXPECT_EQ(flag[8], '.');
    EXPECT_LT(std::stoi(flag.substr(0, 2)), 24);
    bx::TimeSpan span{((13 * 60 + 5) * 60 + 9) * bx::TimeSpan::TicksPerSecond + 123 * bx::TimeSpan::TicksPerMillisecond +
                      400 * bx::TimeSpan::TicksPerDay};
    // "hh" gives the hours within the day, so the 400 days do not show unless the pattern has a
    // "d".
    EXPECT_EQ(span.ToString("hh\\:mm\\:ss\\.fff"), "13:05:09.123");
    EXPECT_EQ(span.ToString("d'd 'h"), "400d 13");
    EXPECT_THROW(span.ToString("hh:mm"), engine::FormatException);  // ":" must be quoted
    {
        TimeZone tz("CST-8");
        int local = std::stoi(TimeParse::LocalTimeFlag().substr(0, 2));
        int utc = std::stoi(TimeParse::UtcTimeFlag().substr(0, 2));
        // The modulo covers the hours when the zone is already on the next day: 20 UTC is 4 local.
        EXPECT_EQ((utc + 8) % 24, local);
    }
}

TEST(TimeParseTest, CountdownForms) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {TimeParse::TimeFormat(3725), "01:02:05"},
        {TimeParse::TimeFormat(90061), "25:01:01"},
        {TimeParse::TimeFormat(90061, true), "01:01:01:01"},
        {TimeParse::TimeFormat(3661, true), "01:01:01"},
        {TimeParse::TimeFormat(-5), "-00:00:05"},
        {TimeParse::TimeFormat(0.9f), "00:00:00"},
        {TimeParse::TimeFormat(100 * 86400.0f, true), "100:00:00:00"},
        {TimeParse::TimeFormat(360000), "100:00:00"},
        {TimeParse::TimeFormat1(90061, true, "天"), "01天 01:01:01"},
        {TimeParse::TimeFormat1(90061, false, "天"), "25:01:01"},
        {TimeParse::TimeFormat2(3725), "01h02min05sec"},
        {TimeParse::TimeFormat2(60), "01min"},
        {TimeParse::TimeFormat2(90061, true), "1d01h01min01sec"},
        {TimeParse::TimeFormat2(0), ""},
        {TimeParse::TimeFormat2(-7200), "-02h"},
        {TimeParse::TimeFormat3(3725), "62:05"},
        {TimeParse::TimeFormat3(5), "00:05"},
        {TimeParse::TimeFormat3(-65), "-01:05"},
    };
    // 90061 is one day, one hour, one minute and one second, so it reads 25 hours unless days are
    // asked for. A day field of zero is left out, as for 3661. TimeFormat2 skips zero parts, so 0
    // gives an empty text, and TimeFormat3 folds hours into minutes: 62 * 60 + 5 = 3725.
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(TimeParseTest, CountdownsOfNanAndInfinityAreDefined) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(TimeParse::TimeFormat(nan), "00:00:00");
    // Converting an infinite float to int is undefined in C++, so the leading field is held at the
    // largest int and the lower fields read zero. NaN counts as 0.
    EXPECT_EQ(TimeParse::TimeFormat(inf), "2147483647:00:00");
    EXPECT_EQ(TimeParse::TimeFormat(-inf, true), "-2147483647:00:00:00");
    EXPECT_EQ(TimeParse::TimeFormat2(nan, true), "");
    EXPECT_EQ(TimeParse::TimeFormat3(inf), "2147483647:00");
    // rfind with position 0 tests for a prefix, so the minutes and seconds of this huge but finite
    // value are left open.
    EXPECT_EQ(TimeParse::TimeFormat(1e30f).rfind("2147483647:", 0), 0u);  // hours saturate
}

}  // namespace
