/*
 * Converts a tick count to and from calendar fields, time zones and text. Calendar dates pass
 * through a day number relative to 1970, which is also the base of the C library's time zone
 * lookup. Formatting and parsing share one tokenizer: the first appends text for each token, the
 * second consumes input for it and collects fields that are turned into a date-time only at the
 * end. Standard one-letter formats are expanded to custom patterns first, so both directions
 * follow the same path. Range errors met while parsing are rethrown as format errors.
 */
#include "util/DateTime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <ctime>

#include "engine/Exceptions.h"

// Index: calendar arithmetic, time zone, date-time, formatting, parsing.

namespace bx {

namespace {

// ---- [SECTION] calendar arithmetic ------------------------------------------

constexpr int64_t DaysTo1970 = 719162;  // days from 0001-01-01 to 1970-01-01
// Subtracting this turns ticks into time since 1970, adding it turns such a time back into ticks.
constexpr int64_t UnixEpochTicks = DaysTo1970 * TimeSpan::TicksPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end, where it shifts no other month.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months now run from March = 0 to February = 11; adding -3 to an unsigned wraps around and
    // still gives the right value. The quotient is the number of days before the month: April is
    // 1, and 155 / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2000-03-01 the era is 5 and doe is 0, giving 730485 - 719468 = 11017.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, working in the same years that start in March.
constexpr Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365, so that the last day of a leap year does not
    // spill into the next one. For doe 1460 this gives 1459 / 365 = 3; doy is then 365, mp 11 and
    // d 29, which is February 29 of year 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}
// Checks at compile time that the epoch constant and the calendar formula agree.
static_assert(DaysFromCivil(1, 1, 1) == -DaysTo1970);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be within 1 to 12, since it indexes the table directly.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / TimeSpan::TicksPerDay - DaysTo1970); }

[[noreturn]] void OutOfRange(const char* what) { throw engine::ArgumentOutOfRangeException(what); }

// Division that rounds down. Plain division rounds towards zero, which would put an instant one
// tick before 1970 into second 0 instead of second -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// ---- [SECTION] time zone ----------------------------------------------------

int64_t DateTime::LocalOffsetSeconds(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    // Reading the local fields back as if they were UTC leaves the offset as the difference: at
    // instant 0 in a zone two hours ahead, local time is 02:00, timegm gives 7200, and so does the
    // result. A failed conversion above counts as offset 0.
    return static_cast<int64_t>(timegm(&local)) - unixSeconds;
}

// ---- [SECTION] date-time ----------------------------------------------------

void DateTime::ThrowTicksOutOfRange() {
    OutOfRange("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : _kind(kind) {
    // The order matters: DaysInMonth is reached only once the month is known to be a valid index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        OutOfRange("Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        OutOfRange("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (millisecond < 0 || millisecond > 999) OutOfRange("Millisecond must be between 0 and 999.");
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + DaysTo1970;
    _ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
             second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    // One tick is 100 ns; any finer part of the clock reading is cut off.
    int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return DateTime(UnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

// Year, Month and Day each repeat the full conversion from ticks; FormatCustom does it once and
// reuses the result.
int DateTime::Year() const { return CivilOf(_ticks).year; }
int DateTime::Month() const { return CivilOf(_ticks).month; }
int DateTime::Day() const { return CivilOf(_ticks).day; }

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    // The wall-clock seconds, then the offset that applies at the instant
    // they name (looked up twice so that a change of offset is honoured).
    int64_t wall = FloorDiv(_ticks - UnixEpochTicks, TimeSpan::TicksPerSecond);
    int64_t offset = LocalOffsetSeconds(wall);
    // Suppose the offset goes from +1 to +2 hours at 01:00 UTC. A wall time of 01:30 first finds
    // +2, being looked up as if it were UTC; the second lookup, at 23:30 UTC, finds +1, and the
    // result is 00:30 UTC.
    offset = LocalOffsetSeconds(wall - offset);
    return DateTime(_ticks - offset * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) return *this;
    int64_t seconds = FloorDiv(_ticks - UnixEpochTicks, TimeSpan::TicksPerSecond);
    // One lookup is enough here, because the ticks already name a UTC instant. A shift past either
    // end of the range makes the constructor throw.
    return DateTime(_ticks + LocalOffsetSeconds(seconds) * TimeSpan::TicksPerSecond, DateTimeKind::Local);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    // Both limits are compared before adding, in a form that cannot overflow because _ticks lies
    // between 0 and MaxTicks.
    if ((ticks > 0 && ticks > MaxTicks - _ticks) || (ticks < 0 && ticks < -_ticks))
        OutOfRange("The added or subtracted value results in an un-representable DateTime.");
    return DateTime(_ticks + ticks, _kind);
}

DateTime DateTime::AddSeconds(int64_t seconds) const {
    // Bounds the count before it is multiplied, as the product could overflow before AddTicks gets
    // to check it. AddHours does the same.
    if (seconds > MaxTicks / TimeSpan::TicksPerSecond || seconds < -MaxTicks / TimeSpan::TicksPerSecond)
        OutOfRange("The added or subtracted value results in an un-representable DateTime.");
    return AddTicks(seconds * TimeSpan::TicksPerSecond);
}

DateTime DateTime::AddHours(int64_t hours) const {
    if (hours > MaxTicks / TimeSpan::TicksPerHour || hours < -MaxTicks / TimeSpan::TicksPerHour)
        OutOfRange("The added or subtracted value results in an un-representable DateTime.");
    return AddTicks(hours * TimeSpan::TicksPerHour);
}

// ---- [SECTION] formatting ---------------------------------------------------

namespace {

[[noreturn]] void BadFormat() { throw engine::FormatException("Input string was not in a correct format."); }

// The length of the run of equal characters starting at i, which must be inside f; at least 1.
size_t Run(std::string_view f, size_t i) {
    size_t n = 1;
    while (i + n < f.size() && f[i + n] == f[i]) ++n;
    return n;
}

// One piece of a custom date-time format, shared by formatting and parsing:
// a field (a pattern letter and how often it repeats), literal text, or one
// of the culture's separators.
struct Token {
    // A letter and count are set for fields only, text for literals only. The text is a view into
    // the pattern, so the pattern must outlive the token.
    enum Kind { Field, Literal, TimeSeparator, DateSeparator } kind;
    char letter = 0;
    size_t count = 0;
    std::string_view text;
};

bool IsFieldLetter(char c) { return std::string_view("yMdHhmsfFtzKg").find(c) != std::string_view::npos; }

// Calls `visit` with each token of `f` in order; a quote without its end, a
// trailing escape, a lone or doubled '%' or a fraction of more than seven
// digits is a malformed format.
template <class Visit>
void Tokenize(std::string_view f, Visit&& visit) {
    // Each branch leaves in n the number of pattern characters it used up, and the end of the loop
    // steps over them.
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        size_t n = 1;
        if (IsFieldLetter(c)) {
            // K has no longer forms, so "KK" is two separate fields.
            n = c == 'K' ? 1 : Run(f, i);
            if ((c == 'f' || c == 'F') && n > 7) BadFormat();
            visit(Token{Token::Field, c, n, {}});
        } else if (c == ':') {
            visit(Token{Token::TimeSeparator, 0, 0, {}});
        } else if (c == '/') {
            visit(Token{Token::DateSeparator, 0, 0, {}});
        } else if (c == '\'' || c == '"') {
            size_t end = f.find(c, i + 1);
            if (end == std::string_view::npos) BadFormat();
            // The text excludes the quotes while n includes them: 'T' yields a one-character
            // literal and consumes three characters. An empty pair yields an empty literal.
            visit(Token{Token::Literal, 0, 0, f.substr(i + 1, end - i - 1)});
            n = end + 1 - i;
        } else if (c == '\\') {
            if (i + 1 >= f.size()) BadFormat();
            visit(Token{Token::Literal, 0, 0, f.substr(i + 1, 1)});
            n = 2;
        } else if (c == '%') {
            // A valid '%' produces no token; the next turn reads the character after it as usual.
            // "%d" therefore gives a single d field.
            if (i + 1 >= f.size() || f[i + 1] == '%') BadFormat();
        } else {
            visit(Token{Token::Literal, 0, 0, f.substr(i, 1)});
        }
        i += n;
    }
}

// Pads to a minimum width and never shortens; the sign stands before the zeros, so -5 in two
// digits is "-05".
std::string Padded(int64_t v, int digits) {
    std::string s = std::to_string(v < 0 ? -v : v);
    while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}

std::string Offset(int64_t seconds, size_t n) {
    std::string sign = seconds < 0 ? "-" : "+";
    // Hours and minutes are split from the absolute value, so a negative offset gives no negative
    // remainders: -12600 becomes 3 and 30, printed as "-03:30". The forms for n of 1 and 2 leave
    // the minutes out.
    int64_t a = seconds < 0 ? -seconds : seconds;
    int64_t h = a / 3600, m = (a / 60) % 60;
    if (n == 1) return sign + std::to_string(h);
    if (n == 2) return sign + Padded(h, 2);
    return sign + Padded(h, 2) + ":" + Padded(m, 2);
}

// An unspecified date-time counts as local here, since ToUniversalTime reads it that way. That
// conversion can throw close to the ends of the range.
int64_t LocalOffsetOf(const DateTime& d) {
    if (d.Kind() == DateTimeKind::Utc) return 0;
    DateTime utc = d.ToUniversalTime();
    return (d.Ticks() - utc.Ticks()) / TimeSpan::TicksPerSecond;
}

// Sets toUtc for r, R and u and otherwise leaves it alone, so the caller must start it at false.
std::string StandardPattern(char c, const DateTimeFormatInfo& info, bool& toUtc) {
    switch (c) {
        case 'd': return info.ShortDatePattern;
        case 'D': return info.LongDatePattern;
        case 't': return info.ShortTimePattern;
        case 'T': return info.LongTimePattern;
        case 'f': return info.LongDatePattern + " " + info.ShortTimePattern;
        case 'F': return info.LongDatePattern + " " + info.LongTimePattern;
        case 'g': return info.ShortDatePattern + " " + info.ShortTimePattern;
        case 'G': return info.ShortDatePattern + " " + info.LongTimePattern;
        case 'm': case 'M': return info.MonthDayPattern;
        case 'y': case 'Y': return info.YearMonthPattern;
        // The quoted colons stay colons whatever the culture's time separator is. In the R pattern
        // the quotes also keep the M of GMT from being read as a month field.
        case 'o': case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r': case 'R': toUtc = true; return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 'u': toUtc = true; return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        default: BadFormat();
    }
}

std::string FormatCustom(const DateTime& d, std::string_view f, const DateTimeFormatInfo& info) {
    Civil civil = CivilOf(d.Ticks());
    std::string out;
    Tokenize(f, [&](const Token& token) {
        switch (token.kind) {
            case Token::Literal: out.append(token.text); return;
            case Token::TimeSeparator: out += info.TimeSeparator; return;
            case Token::DateSeparator: out += info.DateSeparator; return;
            case Token::Field: break;
        }
        const char c = token.letter;
        const size_t n = token.count;
        switch (c) {
            case 'y':
                // 2005 gives "05" for yy and "5" for y. Longer runs print the whole year, so yyyyy
                // gives "02005".
                if (n <= 2) out += Padded(civil.year % 100, static_cast<int>(n));
                else out += Padded(civil.year, static_cast<int>(n));
                break;
            case 'M':
                if (n <= 2) out += Padded(civil.month, static_cast<int>(n));
                else if (n == 3) out += info.AbbreviatedMonthNames[static_cast<size_t>(civil.month - 1)];
                else out += info.MonthNames[static_cast<size_t>(civil.month - 1)];
                break;
            case 'd':
                if (n <= 2) out += Padded(civil.day, static_cast<int>(n));
                else if (n == 3) out += info.AbbreviatedDayNames[static_cast<size_t>(d.DayOfWeek())];
                else out += info.DayNames[static_cast<size_t>(d.DayOfWeek())];
                break;
            // Runs longer than two letters print like the two-letter form; the same holds for h, m
            // and s.
            case 'H': out += Padded(d.Hour(), static_cast<int>(std::min<size_t>(n, 2))); break;
            case 'h': {
                // Both midnight and noon show as 12, and 13 as 1.
                int h = d.Hour() % 12;
                out += Padded(h == 0 ? 12 : h, static_cast<int>(std::min<size_t>(n, 2)));
                break;
            }
            case 'm': out += Padded(d.Minute(), static_cast<int>(std::min<size_t>(n, 2))); break;
            case 's': out += Padded(d.Second(), static_cast<int>(std::min<size_t>(n, 2))); break;
            case 'f':
            case 'F': {
                int64_t frac = d.Ticks() % TimeSpan::TicksPerSecond;
                // The fraction starts as seven digits and loses those not asked for, without
                // rounding. For 0.05 s under ff, 500000 is divided down to 5, and padding restores
                // the leading zero: "05".
                for (size_t k = n; k < 7; ++k) frac /= 10;
                std::string digits = Padded(frac, static_cast<int>(n));
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    // An all-zero F fraction also drops the '.' written before it.
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                break;
            }
            case 't': {
                const std::string& designator = d.Hour() < 12 ? info.AMDesignator : info.PMDesignator;
                out += n == 1 ? designator.substr(0, 1) : designator;
                break;
            }
            case 'z': out += Offset(LocalOffsetOf(d), std::min<size_t>(n, 3)); break;
            case 'K':
                // An unspecified kind prints nothing for K.
                if (d.Kind() == DateTimeKind::Utc) out += "Z";
                else if (d.Kind() == DateTimeKind::Local) out += Offset(LocalOffsetOf(d), 3);
                break;
            case 'g': out += "A.D."; break;
            default: break;
        }
    });
    return out;
}

}  // namespace

std::string DateTime::ToString(std::string_view format, const DateTimeFormatInfo* info) const {
    const DateTimeFormatInfo& conventions = info ? *info : DateTimeFormatInfo::CurrentInfo();
    if (format.empty()) format = "G";
    // A single character is a standard format, so "d" is the short date, while "%d" has two
    // characters and prints just the day.
    if (format.size() == 1) {
        bool toUtc = false;
        std::string pattern = StandardPattern(format[0], conventions, toUtc);
        DateTime value = toUtc ? ToUniversalTime() : *this;
        return FormatCustom(value, pattern, conventions);
    }
    return FormatCustom(*this, format, conventions);
}

// ---- [SECTION] parsing ------------------------------------------------------

namespace {

// For text that does not fit the pattern. BadFormat is for a faulty pattern, so parsing can end in
// a FormatException with either message.
[[noreturn]] void NotRecognized() { throw engine::FormatException("String was not recognized as a valid DateTime."); }

// A date part of -1 was not in the pattern, which lets ParseExact choose its defaults. The time of
// day starts at midnight.
struct Parsed {
    int year = -1, month = -1, day = -1;
    int hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;  // ticks
    int designator = -1;   // 0 AM, 1 PM
    bool hour12 = false;
    bool hasOffset = false;
    bool utc = false;
    int64_t offset = 0;  // seconds
};

// A cursor over the input. A read either consumes what it matched or throws; nothing is ever put
// back.
class Reader {
public:
    explicit Reader(std::string_view text) : _s(text) {}
    bool AtEnd() const { return _i >= _s.size(); }
    // Between minDigits and maxDigits decimal digits.
    int64_t Number(size_t minDigits, size_t maxDigits) {
        // Takes as many digits as it can up to maxDigits, which is what separates adjoining
        // fields: yyyyMMdd reads "20240115" as 2024, 01 and 15. With minDigits 0 and no digit
        // present, the result is 0.
        size_t start = _i;
        int64_t v = 0;
        while (_i < _s.size() && _i - start < maxDigits && _s[_i] >= '0' && _s[_i] <= '9') v = v * 10 + (_s[_i++] - '0');
        if (_i - start < minDigits) NotRecognized();
        return v;
    }
    size_t Position() const { return _i; }
    void Literal(std::string_view lit) {
        // Compares exactly, including case. Near the end the substring is cut short and so fails
        // to match.
        if (_s.substr(_i, lit.size()) != lit) NotRecognized();
        _i += lit.size();
    }
    // The index of the name that matches here, case-insensitively (longest first).
    template <size_t N>
    int Name(const std::array<std::string, N>& names) {
        int best = -1;
        size_t bestLen = 0;
        for (size_t k = 0; k < N; ++k) {
            const std::string& name = names[k];
            // Skipping names no longer than the best so far makes the longest match win, and the
            // first one on a tie. The last test keeps the comparison below within the text.
            if (name.empty() || name.size() <= bestLen || _i + name.size() > _s.size()) continue;
            bool same = true;
            for (size_t j = 0; j < name.size() && same; ++j)
                same = std::tolower(static_cast<unsigned char>(_s[_i + j])) == std::tolower(static_cast<unsigned char>(name[j]));
            if (same) {
                best = static_cast<int>(k);
                bestLen = name.size();
            }
        }
        if (best < 0) NotRecognized();
        _i += bestLen;
        return best;
    }
    char Peek() const { return AtEnd() ? '\0' : _s[_i]; }
    void Skip() { ++_i; }

private:
    std::string_view _s;
    size_t _i = 0;
};

// With n of 3 or more, ":" and two minute digits are required: "+05:30" gives 19800. With n of 2
// the hour needs two digits, otherwise one or two will do.
int64_t ReadOffset(Reader& r, size_t n) {
    char sign = r.Peek();
    if (sign != '+' && sign != '-') NotRecognized();
    r.Skip();
    int64_t h = r.Number(n == 2 ? 2 : 1, 2), m = 0;
    if (n >= 3) {
        r.Literal(":");
        m = r.Number(2, 2);
    }
    if (h > 14 || m > 59) NotRecognized();
    int64_t seconds = h * 3600 + m * 60;
    return sign == '-' ? -seconds : seconds;
}

// Fills p by walking the pattern and the text together. If a field occurs twice, the later value
// replaces the earlier one.
void ParseCustom(Reader& r, std::string_view f, const DateTimeFormatInfo& info, Parsed& p) {
    Tokenize(f, [&](const Token& token) {
        switch (token.kind) {
            case Token::Literal: r.Literal(token.text); return;
            case Token::TimeSeparator: r.Literal(info.TimeSeparator); return;
            case Token::DateSeparator: r.Literal(info.DateSeparator); return;
            case Token::Field: break;
        }
        const char c = token.letter;
        const size_t n = token.count;
        switch (c) {
            case 'y': {
                size_t start = r.Position();
                int64_t v = n <= 2 ? r.Number(1, 2) : r.Number(n, std::max<size_t>(n, 4));
                // Two-digit years fall between 1950 and 2049: 49 becomes 2049 and 50 becomes 1950.
                if (n <= 2 || r.Position() - start <= 2) v = v < 50 ? 2000 + v : 1900 + v;
                p.year = static_cast<int>(v);
                break;
            }
            case 'M':
                // M accepts one or two digits, MM exactly two. Names give a zero-based index,
                // hence the 1 added below.
                if (n <= 2) p.month = static_cast<int>(r.Number(n, 2));
                else p.month = (n == 3 ? r.Name(info.AbbreviatedMonthNames) : r.Name(info.MonthNames)) + 1;
                break;
            case 'd':
                if (n <= 2) p.day = static_cast<int>(r.Number(n, 2));
                else if (n == 3) r.Name(info.AbbreviatedDayNames);
                else r.Name(info.DayNames);
                break;
            // Whichever of H and h comes last decides how the hour is interpreted.
            case 'H': p.hour = static_cast<int>(r.Number(std::min<size_t>(n, 2), 2)); p.hour12 = false; break;
            case 'h': p.hour = static_cast<int>(r.Number(std::min<size_t>(n, 2), 2)); p.hour12 = true; break;
            case 'm': p.minute = static_cast<int>(r.Number(std::min<size_t>(n, 2), 2)); break;
            case 's': p.second = static_cast<int>(r.Number(std::min<size_t>(n, 2), 2)); break;
            case 'f':
            case 'F': {
                size_t start = r.Position();
                int64_t v = r.Number(c == 'f' ? n : 0, n);
                // Scales the digits actually read up to ticks: "25" is two digits, so 25 is
                // multiplied by ten five times, giving 2500000 ticks or 0.25 s.
                for (size_t k = r.Position() - start; k < 7; ++k) v *= 10;
                p.fraction = v;
                break;
            }
            case 't': {
                // The order of the array gives p.designator its meaning: index 0 is AM, 1 is PM.
                std::array<std::string, 2> names{info.AMDesignator, info.PMDesignator};
                if (n == 1) names = {info.AMDesignator.substr(0, 1), info.PMDesignator.substr(0, 1)};
                p.designator = r.Name(names);
                break;
            }
            case 'z':
                p.offset = ReadOffset(r, std::min<size_t>(n, 3));
                p.hasOffset = true;
                break;
            case 'K':
                // With neither Z nor a sign here, K consumes nothing and the result stays an
                // unspecified wall-clock time.
                if (r.Peek() == 'Z') {
                    r.Skip();
                    p.hasOffset = true;
                    p.utc = true;
                } else if (r.Peek() == '+' || r.Peek() == '-') {
                    p.offset = ReadOffset(r, 3);
                    p.hasOffset = true;
                }
                break;
            case 'g': r.Literal("A.D."); break;
            default: break;
        }
    });
    // Text left over after the last token is an error.
    if (!r.AtEnd()) NotRecognized();
}

}  // namespace

DateTime DateTime::ParseExact(std::string_view text, std::string_view format, const DateTimeFormatInfo& info) {
    // An empty format is refused here, whereas ToString takes it as G.
    if (format.empty()) BadFormat();
    std::string pattern(format);
    if (format.size() == 1) {
        bool toUtc = false;
        pattern = StandardPattern(format[0], info, toUtc);
    }
    Reader reader(text);
    Parsed p;
    ParseCustom(reader, pattern, info, p);
    if (p.hour12) {
        if (p.hour < 1 || p.hour > 12) NotRecognized();
        // Must come before the PM step: 12 AM becomes 0, and 12 PM becomes 0 and then 12. An hour
        // read by H that is already 12 or more is left as it is by that step.
        p.hour %= 12;
    }
    if (p.designator == 1 && p.hour < 12) p.hour += 12;
    // Today's date is used only if year, month and day are all absent. With some of them given,
    // the others become 1, so "MM/yyyy" means the first of that month.
    if (p.year < 0 && p.month < 0 && p.day < 0) {
        DateTime today = Now();
        p.year = today.Year();
        p.month = today.Month();
        p.day = today.Day();
    }
    if (p.year < 0) p.year = 1;
    if (p.month < 0) p.month = 1;
    if (p.day < 0) p.day = 1;
    DateTime wall;
    // The constructor does the range checks, so February 30 or hour 24 ends up as unrecognized
    // text. The fraction is added separately because the constructor takes nothing finer than
    // milliseconds.
    try {
        wall = DateTime(p.year, p.month, p.day, p.hour, p.minute, p.second, 0, DateTimeKind::Unspecified)
                   .AddTicks(p.fraction);
    } catch (const engine::ArgumentOutOfRangeException&) {
        NotRecognized();
    }
    if (!p.hasOffset) return wall;
    try {
        // The wall-clock ticks are labelled UTC and then corrected by the offset: 10:00 with
        // +02:00 becomes 08:00 UTC, which is converted to local time. Leaving the range on the way
        // is reported as unrecognized text.
        DateTime utc(wall.Ticks(), DateTimeKind::Utc);
        if (!p.utc) utc = utc.AddSeconds(-p.offset);
        return utc.ToLocalTime();
    } catch (const engine::ArgumentOutOfRangeException&) {
        NotRecognized();
    }
}

}  // namespace bx
