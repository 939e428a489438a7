/*
 * Converts text to integers and floating-point numbers through two shared readers, one for each
 * kind. The readers report failure by their return value and write the result only on success. The
 * TryParse functions pass that outcome on as a bool, leaving the caller's variable unchanged on
 * failure, while the Parse functions turn it into a FormatException. White space around the number
 * is ignored, and empty text is malformed.
 */
#include "engine/NumberParse.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Exceptions.h"

namespace engine {

namespace {

constexpr const char* kMalformed = "Input string was not in a correct format.";

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimWhite(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

enum class IntResult { Ok, Malformed, Overflow };

template <class T>
IntResult ReadInteger(std::string_view text, T& out) {
    std::string_view s = TrimWhite(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return IntResult::Malformed;
    // All characters are checked before any arithmetic, so a long text with a stray letter counts
    // as malformed and not as an overflow.
    for (char c : s)
        if (!IsDigit(c)) return IntResult::Malformed;
    // Accumulated as a negative number, which reaches the type's minimum.
    T value = 0;
    for (char c : s) {
        T digit = static_cast<T>(c - '0');
        // Tests before multiplying, because signed overflow is undefined. The division truncates
        // toward zero, which gives the exact lower limit: for 32 bits and digit 8 it is
        // -214748364, so -2147483648 is still reached, while digit 9 gives -214748363 and the same
        // prefix overflows.
        if (value < (std::numeric_limits<T>::min() + digit) / 10) return IntResult::Overflow;
        value = static_cast<T>(value * 10 - digit);
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "2147483648" overflows as a 32-bit number
        // although "-2147483648" is accepted.
        if (value == std::numeric_limits<T>::min()) return IntResult::Overflow;
        value = static_cast<T>(-value);
    }
    out = value;
    return IntResult::Ok;
}

// The power of ten of the first significant digit of a cleaned number text
// ("-12.5e3" gives 4), saturated far beyond every floating type's range.
long DecimalMagnitude(std::string_view clean) {
    size_t e = clean.find('e');
    std::string_view mantissa = clean.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        size_t i = e + 1;
        bool negative = i < clean.size() && clean[i] == '-';
        if (i < clean.size() && (clean[i] == '-' || clean[i] == '+')) ++i;
        // The cap keeps a very long exponent from overflowing the long.
        for (; i < clean.size(); ++i) exponent = std::min(exponent * 10 + (clean[i] - '0'), 100000L);
        if (negative) exponent = -exponent;
    }
    size_t point = mantissa.find('.');
    if (point == std::string_view::npos) point = mantissa.size();
    size_t first = mantissa.find_first_of("123456789");
    // A mantissa of zeros alone has no significant digit and counts as extremely small.
    if (first == std::string_view::npos) return -100000;
    // The point itself takes up one position, so the two sides differ by one: "12.5" gives 2 - 0 -
    // 1 = 1, and "0.05" gives -(3 - 1) = -2.
    long position = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
    return position + exponent;
}

// The float grammar above, copied into `clean` without group separators, then
// read at the precision of T (so a float is rounded once).
template <class T>
bool ReadFloat(std::string_view text, T& out) {
    std::string_view s = TrimWhite(text);
    if (s == "NaN") {
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    std::string clean;
    clean.reserve(s.size());
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        // Only a minus is copied, since std::from_chars does not accept a leading plus.
        if (s[i] == '-') clean += '-';
        ++i;
    }
    std::string_view rest = s.substr(i);
    if (rest == "Infinity") {
        out = clean.empty() ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
        return true;
    }
    size_t digits = 0;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            clean += s[i];
            ++digits;
        } else if (s[i] == ',' && digits > 0) {
            // Separators are skipped wherever they follow a digit of the whole part, without
            // checking group sizes: "1,2,345" reads as 12345. After the point a comma ends the
            // number and the text is rejected.
            continue;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        clean += '.';
        for (++i; i < s.size() && IsDigit(s[i]); ++i) {
            clean += s[i];
            ++digits;
        }
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass but "." does not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
        size_t exponentDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++exponentDigits) clean += s[i];
        if (exponentDigits == 0) return false;
    }
    if (i != s.size()) return false;
    T value = 0;
    auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (end != clean.data() + clean.size()) return false;
    // std::from_chars leaves the value unmodified here and does not say which limit was passed, so
    // the decimal magnitude decides: "1e999" has 999 and becomes infinity, "-1e-999" has -999 and
    // becomes negative zero.
    if (error == std::errc::result_out_of_range) {
        // Too large reads as an infinity, too small as zero, keeping the sign.
        bool negative = clean.front() == '-';
        T infinity = std::numeric_limits<T>::infinity();
        value = DecimalMagnitude(clean) < 0 ? (negative ? -T(0) : T(0)) : (negative ? -infinity : infinity);
    } else if (error != std::errc()) {
        return false;
    }
    out = value;
    return true;
}

template <class T>
T ParseInteger(std::string_view text, const char* typeName) {
    T value = 0;
    switch (ReadInteger(text, value)) {
        case IntResult::Ok: return value;
        case IntResult::Overflow:
            throw FormatException(std::string("Value was either too large or too small for an ") + typeName + ".");
        case IntResult::Malformed: break;
    }
    throw FormatException(kMalformed);
}

}  // namespace

bool TryParseInt32(std::string_view text, int32_t& out) { return ReadInteger(text, out) == IntResult::Ok; }
bool TryParseInt64(std::string_view text, int64_t& out) { return ReadInteger(text, out) == IntResult::Ok; }
bool TryParseDouble(std::string_view text, double& out) { return ReadFloat(text, out); }
bool TryParseSingle(std::string_view text, float& out) { return ReadFloat(text, out); }

int32_t ParseInt32(std::string_view text) { return ParseInteger<int32_t>(text, "Int32"); }
int64_t ParseInt64(std::string_view text) { return ParseInteger<int64_t>(text, "Int64"); }
double ParseDouble(std::string_view text) {
    double value = 0;
    if (!ReadFloat(text, value)) throw FormatException(kMalformed);
    return value;
}
float ParseSingle(std::string_view text) {
    float value = 0;
    if (!TryParseSingle(text, value)) throw FormatException(kMalformed);
    return value;
}

}  // namespace engine
