/*
 * Turns numbers into text. The decimal layouts first reduce a value to a sign, a string of digits
 * and the place of the point, so that rounding works on decimal text and not on binary fractions.
 * A composite format is scanned for placeholders, and the argument behind each one writes itself
 * under its spec. For a number, an empty spec gives the plain form, one letter with up to two
 * digits picks a standard layout, and any other spec is a pattern that is first measured and then
 * written out. Rounding has to come before the sign and the digits are written, since it can carry
 * into a new digit or leave zero.
 */
#include "engine/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Exceptions.h"

namespace engine {

// ---- [SECTION] decimal digits ---------------------------------------------
namespace {

// value = 0.d1 d2 d3 ... x 10^point, digits without leading zeros ("" is 0).
struct Decimal {
    bool negative = false;
    std::string digits;
    // The point may lie outside the digits: 0.05 is "5" with point -1, and 1200 is "12" with point
    // 4.
    int point = 0;
};

Decimal ToDecimal(double v, int significant) {
    Decimal d;
    d.negative = std::signbit(v);
    double a = std::fabs(v);
    // Zero leaves here with no digits and point 0, which the code below relies on to recognise it.
    // A negative zero keeps its flag, but Sign ignores the flag when there are no digits.
    if (a == 0) return d;
    char buf[64];
    // One digit stands before the point in this notation, so the precision is one less than the
    // digits wanted. The C library does the first rounding here, on the binary value.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, a);
    // buf = "d.ddddde[+-]xx"
    std::string text(buf);
    auto e = text.find('e');
    int exp10 = std::atoi(text.c_str() + e + 1);
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    // The notation d.ddd has its point after the first digit, while Decimal has it before, hence
    // the one. 0.125 prints with exponent -1 and becomes "125" with point 0.
    d.point = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

Decimal ToDecimal(uint64_t v, bool negative) {
    Decimal d;
    d.negative = negative;
    if (v == 0) return d;
    d.digits = std::to_string(v);
    // The point is taken from the full length before the trailing zeros go. 1200 gives point 4 and
    // then shrinks to "12"; measured afterwards it would read as 12.
    d.point = static_cast<int>(d.digits.size());
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Keeps `decimals` digits after the point, rounding half away from zero.
void RoundToDecimals(Decimal& d, int decimals) {
    // The count of leading digits that survive. It may be negative when the value starts far
    // behind the point, and a negative `decimals` rounds to the left of the point.
    int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first digit lies more than one place beyond the last kept one, so the value is below a
    // tenth of a unit and becomes zero. 0.004 to one decimal has point -2, so keep is -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // Looking at one digit is enough for half away from zero, because the sign is held apart. With
    // keep 0 this is the first digit: 0.6 to no decimals drops it, carries, and ends as "1" with
    // point 1.
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        // The carry ran through every kept digit, so the number grows by one place. 9.99 to one
        // decimal keeps "99", turns it to "00", then to "100" with point 2, which is 10 once the
        // zeros are stripped.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.point += 1;
        } else {
            d.digits[i] += 1;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Rounds to `significant` digits, half away from zero.
void RoundToSignificant(Decimal& d, int significant) {
    // Subtracting the point makes the kept count in RoundToDecimals equal to `significant`. 12345
    // to three digits passes -2, keeps 5 - 2 = 3 digits and stays at point 5, so it reads 12300.
    if (static_cast<int>(d.digits.size()) > significant) RoundToDecimals(d, significant - d.point);
}

char DigitAt(const Decimal& d, int position) {  // position 0 = first digit after 10^point
    // Positions outside the digits read as zero. This restores stripped trailing zeros, and also
    // the zeros between the point and the first digit when the point is negative.
    return position >= 0 && position < static_cast<int>(d.digits.size()) ? d.digits[position] : '0';
}

// A value below 1 has a point of 0 or less and yields no digits of its own, so the "0" before the
// point comes from `minDigits`.
std::string IntegerPart(const Decimal& d, int minDigits, bool group) {
    std::string s;
    for (int i = 0; i < d.point; ++i) s.push_back(DigitAt(d, i));
    while (static_cast<int>(s.size()) < minDigits) s.insert(s.begin(), '0');
    if (group && s.size() > 3) {
        std::string g;
        int n = static_cast<int>(s.size());
        for (int i = 0; i < n; ++i) {
            // A comma goes in when the digits still to come are a multiple of three. For 1234567
            // that holds at i = 1 and i = 4, which gives 1,234,567.
            if (i > 0 && (n - i) % 3 == 0) g.push_back(',');
            g.push_back(s[i]);
        }
        s = g;
    }
    return s;
}

std::string FractionPart(const Decimal& d, int decimals) {
    std::string s;
    // For 0.05 the point is -1, so the positions read are -1 and 0, giving "05".
    for (int i = 0; i < decimals; ++i) s.push_back(DigitAt(d, d.point + i));
    return s;
}

// Must be asked after rounding: -0.001 to two decimals has lost its digits by then and is written
// as 0.00 without a minus.
std::string Sign(const Decimal& d) { return d.negative && !d.digits.empty() ? "-" : ""; }

std::string Fixed(Decimal d, int decimals, bool group) {
    RoundToDecimals(d, decimals);
    std::string s = Sign(d) + IntegerPart(d, 1, group);
    if (decimals > 0) s += "." + FractionPart(d, decimals);
    return s;
}

std::string Exponent(int e, int minDigits) {
    std::string digits = std::to_string(std::abs(e));
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    return (e < 0 ? "-" : "+") + digits;
}

std::string Scientific(Decimal d, int decimals, char e, int expDigits) {
    // Zero has no first digit to put before the point, and its point of 0 would give an exponent
    // of -1, so it is written out separately.
    if (d.digits.empty()) {
        std::string s = "0";
        if (decimals > 0) s += "." + std::string(decimals, '0');
        return s + e + Exponent(0, expDigits);
    }
    // One digit before the point plus `decimals` after it. 1234.5 with two decimals rounds to
    // "123" at point 4 and is written as 1.23e+003 when `expDigits` is 3.
    RoundToSignificant(d, decimals + 1);
    std::string s = Sign(d) + d.digits.substr(0, 1);
    if (decimals > 0) {
        s += '.';
        for (int i = 1; i <= decimals; ++i) s.push_back(DigitAt(d, i));
    }
    return s + e + Exponent(d.point - 1, expDigits);
}

// "G": shortest of fixed and scientific, trailing zeros dropped.
std::string General(Decimal d, int precision, char e) {
    RoundToSignificant(d, precision);
    if (d.digits.empty()) return "0";
    int exp10 = d.point - 1;
    // The exponent alone decides the form, and it is taken after rounding because a carry can
    // raise it. With precision 7, 0.00001 has exponent -5 and stays fixed, 0.000001 becomes 1E-06,
    // and ten million becomes 1E+07.
    if (exp10 >= precision || exp10 < -5) {
        std::string s = Sign(d) + d.digits.substr(0, 1);
        if (d.digits.size() > 1) s += "." + d.digits.substr(1);
        return s + e + Exponent(exp10, 2);
    }
    std::string s = Sign(d) + IntegerPart(d, 1, false);
    // Digits left over behind the point. This is negative for 1200, held as "12" with point 4, and
    // then no fraction is written.
    int decimals = static_cast<int>(d.digits.size()) - d.point;
    if (decimals > 0) s += "." + FractionPart(d, decimals);
    return s;
}

// ---- [SECTION] custom numeric patterns --------------------------------------
//
// '0' a digit or zero, '#' a digit if any, '.' the decimal point, ',' grouping
// (between integer placeholders) or a scale by 1000 (right before the point
// or the end of the placeholders), '%' x100, "‰" x1000, "E0" / "E+0" / "e-0"
// an exponent, '\' quotes the next character, '...' and "..." quoted text,
// ';' separates the positive, negative and zero sections. Everything else is
// written as it stands.

constexpr std::string_view PerMille = "\xE2\x80\xB0";

// The unquoted ';' positions split the pattern into at most three sections.
std::vector<std::string_view> Sections(std::string_view spec) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < spec.size(); ++i) {
        char c = spec[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            size_t end = spec.find(c, i + 1);
            // A quote that is never closed runs to the end of the spec, so any ';' after it
            // belongs to the text. CustomSection treats such a quote in the same way.
            i = end == std::string_view::npos ? spec.size() : end;
        } else if (c == ';' && out.size() < 2) {
            // Once two sections are stored, a further ';' is no longer a separator and stays in
            // the third section as plain text.
            out.push_back(spec.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last section is added even when it is empty, so callers can rely on at least one entry.
    out.push_back(spec.substr(start));
    return out;
}

struct Pattern {
    int intPlaceholders = 0;
    int minInt = 0;        // placeholders from the first '0' to the point
    int maxFrac = 0, minFrac = 0;
    bool group = false;
    int scale = 0;         // powers of ten: +2 per '%', +3 per per-mille, -3 per scaling ','
    bool exponent = false;
    bool exponentPlus = false;
    int exponentDigits = 0;
};

// Measures a section before anything is written, because the rounding, the padding and the scale
// depend on the whole pattern. It has to skip quotes, escapes and exponents just as CustomSection
// does, or the placeholder counts would not match those met while writing.
Pattern Analyse(std::string_view f) {
    Pattern p;
    bool afterPoint = false, seenZero = false;
    int pendingCommas = 0;  // commas since the last integer placeholder
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        switch (c) {
            case '0':
            case '#':
                if (afterPoint) {
                    ++p.maxFrac;
                    // A '0' also forces the places before it, so ".#0" has a minimum of two
                    // decimals, while ".0##" has a minimum of one and a maximum of three.
                    if (c == '0') p.minFrac = p.maxFrac;
                } else {
                    // Only a comma with integer placeholders on both sides switches grouping on.
                    // Commas before the first placeholder are dropped by the reset below.
                    if (pendingCommas > 0 && p.intPlaceholders > 0) p.group = true;
                    pendingCommas = 0;
                    ++p.intPlaceholders;
                    if (c == '0') seenZero = true;
                    if (seenZero) ++p.minInt;
                }
                break;
            case ',':
                if (!afterPoint) ++pendingCommas;
                break;
            case '.':
                if (!afterPoint) {
                    afterPoint = true;
                    // No integer placeholder followed these commas, so they scale. "0,,." has two
                    // of them and divides by a million.
                    p.scale -= 3 * pendingCommas;
                    pendingCommas = 0;
                }
                break;
            case '%': p.scale += 2; break;
            case 'E':
            case 'e': {
                size_t j = i + 1;
                bool plus = false;
                if (j < f.size() && (f[j] == '+' || f[j] == '-')) plus = f[j++] == '+';
                size_t digits = 0;
                while (j + digits < f.size() && f[j + digits] == '0') ++digits;
                // Without at least one '0' after it the letter is ordinary text, and the
                // characters behind it are looked at one by one.
                if (digits > 0 && !p.exponent) {
                    p.exponent = true;
                    p.exponentPlus = plus;
                    p.exponentDigits = static_cast<int>(digits);
                    // Steps onto the last exponent zero, so that these zeros are not counted as
                    // digit placeholders.
                    i = j + digits - 1;
                }
                break;
            }
            case '\\': ++i; break;
            case '\'':
            case '"': {
                size_t end = f.find(c, i + 1);
                i = end == std::string_view::npos ? f.size() : end;
                break;
            }
            default:
                if (f.substr(i, PerMille.size()) == PerMille) {
                    p.scale += 3;
                    i += PerMille.size() - 1;
                }
                break;
        }
    }
    // A pattern without a point ends its integer part here. 12345 under "0,'k'" is scaled to
    // 12.345 and written as 12k.
    if (!afterPoint) p.scale -= 3 * pendingCommas;
    return p;
}

std::string CustomSection(Decimal d, std::string_view f, bool writeSign) {
    Pattern p = Analyse(f);
    // Multiplying by a power of ten only moves the point. Zero is left at point 0, since under '%'
    // it would otherwise gain two integer digits and be written as "00".
    if (!d.digits.empty()) d.point += p.scale;
    int exp10 = 0;
    if (p.exponent) {
        int lead = std::max(1, p.intPlaceholders);
        RoundToSignificant(d, lead + p.maxFrac);
        if (!d.digits.empty()) {
            // Taken after rounding, which may have moved the point. 9.999 under "0.0E+0" rounds to
            // "1" at point 2, so the exponent is 1 and the text is 1.0E+1.
            exp10 = d.point - lead;
            d.point = lead;
        }
    } else {
        RoundToDecimals(d, p.maxFrac);
    }
    std::string intDigits;
    // Empty for a value below 1 unless the pattern asks for zeros, so 0.5 under "#.#" is written
    // as .5 with nothing before the point.
    for (int i = 0; i < d.point; ++i) intDigits.push_back(DigitAt(d, i));
    while (static_cast<int>(intDigits.size()) < p.minInt) intDigits.insert(intDigits.begin(), '0');
    std::string frac = FractionPart(d, p.maxFrac);
    while (static_cast<int>(frac.size()) > p.minFrac && frac.back() == '0') frac.pop_back();

    std::string out;
    // The minus goes ahead of the whole section, literal text included: -5 under "$0" gives -$5.
    if (writeSign && d.negative && !d.digits.empty()) out.push_back('-');
    const int n = static_cast<int>(intDigits.size());
    int placeholder = 0;  // integer placeholders met so far
    int fracIndex = 0;
    bool afterPoint = false;
    auto emitInt = [&](int index) {
        out.push_back(intDigits[static_cast<size_t>(index)]);
        // The comma follows a digit when a multiple of three digits remains after it, counted over
        // all integer digits and not over the placeholders.
        if (p.group && index < n - 1 && (n - 1 - index) % 3 == 0) out.push_back(',');
    };
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        switch (c) {
            case '0':
            case '#':
                if (afterPoint) {
                    if (fracIndex < static_cast<int>(frac.size())) out.push_back(frac[static_cast<size_t>(fracIndex)]);
                    ++fracIndex;
                } else {
                    // The first placeholder takes every digit that has no placeholder of its own.
                    int first = n - (p.intPlaceholders - placeholder);
                    if (placeholder == 0)
                        for (int k = 0; k < first; ++k) emitInt(k);
                    if (first >= 0) emitInt(first);
                    ++placeholder;
                }
                break;
            case ',': break;
            case '.':
                if (!afterPoint) {
                    afterPoint = true;
                    // Without integer placeholders the integer part stands before the point.
                    if (p.intPlaceholders == 0)
                        for (int k = 0; k < n; ++k) emitInt(k);
                    // The point is dropped along with an empty fraction, so 3 under "0.#" is
                    // written as 3.
                    if (!frac.empty()) out.push_back('.');
                } else {
                    out.push_back('.');
                }
                break;
            case 'E':
            case 'e': {
                size_t j = i + 1;
                if (j < f.size() && (f[j] == '+' || f[j] == '-')) ++j;
                size_t digits = 0;
                while (j + digits < f.size() && f[j + digits] == '0') ++digits;
                if (digits == 0 || !p.exponent) {
                    out.push_back(c);
                    break;
                }
                out.push_back(c);
                std::string e = std::to_string(std::abs(exp10));
                while (static_cast<int>(e.size()) < p.exponentDigits) e.insert(e.begin(), '0');
                // A negative exponent shows its minus under each form; the pattern only decides
                // whether a positive one shows a plus.
                if (exp10 < 0) out.push_back('-');
                else if (p.exponentPlus) out.push_back('+');
                out += e;
                i = j + digits - 1;
                break;
            }
            case '\\':
                if (i + 1 < f.size()) out.push_back(f[++i]);
                break;
            case '\'':
            case '"': {
                size_t end = f.find(c, i + 1);
                if (end == std::string_view::npos) end = f.size();
                out.append(f.substr(i + 1, end - i - 1));
                i = end;
                break;
            }
            // '%' and the bytes of the per-mille sign end up here too: their scaling was done in
            // advance, and now they are written as text.
            default: out.push_back(c); break;
        }
    }
    return out;
}

std::string Custom(Decimal d, std::string_view spec) {
    std::vector<std::string_view> sections = Sections(spec);
    // Decided on the value before rounding. -0.001 under "0.0;(0.0);none" still takes the negative
    // section and gives (0.0).
    bool zero = d.digits.empty();
    if (sections.size() == 1) return CustomSection(d, sections[0], true);
    if (zero && sections.size() == 3 && !sections[2].empty()) return CustomSection(d, sections[2], false);
    if (d.negative && !zero && !sections[1].empty()) {
        // The negative section writes the magnitude; its own text carries any sign.
        Decimal magnitude = d;
        magnitude.negative = false;
        return CustomSection(magnitude, sections[1], false);
    }
    // Also serves zero without a section of its own, and a negative value whose section is empty,
    // which then gets its minus written.
    return CustomSection(d, sections[0], true);
}

// A standard format is one letter and up to two digits; anything else is a
// custom pattern.
bool IsStandard(std::string_view spec) {
    // The length limit means that "f100" is read as a pattern. The cast keeps bytes above 127 from
    // reaching isalpha as negative values, which it does not accept.
    if (spec.empty() || spec.size() > 3 || !std::isalpha(static_cast<unsigned char>(spec[0]))) return false;
    for (char c : spec.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

struct Spec {
    char kind = 0;       // 'f', 'd', 'n', 'x', 'g', 'e', 'p' or 0
    bool upper = false;
    int precision = -1;  // -1 when absent
};

// Fails for a letter outside the known kinds. The callers turn that into an exception and do not
// fall back to a pattern, so a spec such as "q" is an error.
bool ParseStandard(std::string_view spec, Spec& out) {
    if (spec.empty() || spec.size() > 3) return false;
    char c = spec[0];
    char lower = static_cast<char>(c | 0x20);
    if (std::string_view("fdnxgep").find(lower) == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(c))) return false;
    out.kind = lower;
    out.upper = c != lower;
    if (spec.size() > 1) {
        int p = 0;
        for (char digit : spec.substr(1)) {
            if (digit < '0' || digit > '9') return false;
            p = p * 10 + (digit - '0');
        }
        out.precision = p;
    }
    return true;
}

std::string FormatDecimal(const Decimal& d, const Spec& s, int generalPrecision) {
    switch (s.kind) {
        case 'f': return Fixed(d, s.precision < 0 ? 2 : s.precision, false);
        case 'n': return Fixed(d, s.precision < 0 ? 2 : s.precision, true);
        case 'e': return Scientific(d, s.precision < 0 ? 6 : s.precision, s.upper ? 'E' : 'e', 3);
        case 'p': {
            Decimal p = d;
            // A percentage moves the point two places before rounding: 0.125 with "p0" becomes
            // 12.5 and then 13 %. Zero stays put, as it would gain integer digits otherwise.
            if (!p.digits.empty()) p.point += 2;
            return Fixed(p, s.precision < 0 ? 2 : s.precision, true) + " %";
        }
        // A precision of 0 counts as absent here, unlike in the cases above, where 0 means no
        // decimals.
        default: return General(d, s.precision <= 0 ? generalPrecision : s.precision, s.upper || s.kind != 'g' ? 'E' : 'e');
    }
}

std::string Hex(uint64_t v, bool upper, int minDigits) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    // The body runs at least once, so 0 gives one digit. An absent precision arrives as -1 and
    // pads nothing.
    do {
        s.insert(s.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    while (static_cast<int>(s.size()) < minDigits) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

// ---- [SECTION] numbers ----------------------------------------------------

std::string FormatFloating(double v, bool isFloat, std::string_view spec) {
    // These values must be dealt with before ToDecimal, which looks for an exponent that their
    // printed text does not have. The spec is ignored for them.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    int precision = isFloat ? 7 : 15;
    Decimal d = ToDecimal(v, precision);
    if (spec.empty()) return General(d, precision, 'E');
    Spec s;
    if (!IsStandard(spec)) return Custom(d, spec);
    // 'd' and 'x' are for whole numbers only and throw here, although FormatIntegral accepts them.
    if (!ParseStandard(spec, s) || s.kind == 'd' || s.kind == 'x')
        throw FormatException("Format specifier was invalid.");
    return FormatDecimal(d, s, precision);
}

namespace {
// Takes the value twice: the magnitude with its sign for decimal layouts, and the raw 64 bits for
// hexadecimal. -1 under "x" is therefore written as sixteen f digits.
std::string FormatIntegral(uint64_t magnitude, bool negative, uint64_t bits, std::string_view spec) {
    Decimal d = ToDecimal(magnitude, negative);
    if (spec.empty()) return Sign(d) + (d.digits.empty() ? "0" : IntegerPart(d, 1, false));
    Spec s;
    if (!IsStandard(spec)) return Custom(d, spec);
    if (!ParseStandard(spec, s)) throw FormatException("Format specifier was invalid.");
    switch (s.kind) {
        // The precision is a minimum count of digits and leaves out the sign: -5 under "d3" gives
        // -005.
        case 'd': return Sign(d) + IntegerPart(d, std::max(1, s.precision), false);
        case 'x': return Hex(bits, s.upper, s.precision);
        case 'g': return Sign(d) + (d.digits.empty() ? "0" : IntegerPart(d, 1, false));
        default: return FormatDecimal(d, s, 19);
    }
}
}  // namespace

std::string FormatInteger(int64_t v, std::string_view spec) {
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude of 2^63
    // does not fit the signed type.
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return FormatIntegral(magnitude, v < 0, static_cast<uint64_t>(v), spec);
}

std::string FormatUnsigned(uint64_t v, std::string_view spec) { return FormatIntegral(v, false, v, spec); }

std::string HexText(const void* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    auto* bytes = static_cast<const uint8_t*>(data);
    std::string out(2 * size, '0');
    for (size_t i = 0; i < size; ++i) {
        // The high half of the byte comes first, so 0x1F is written as "1f".
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

bool FromHexText(std::string_view hex, std::vector<uint8_t>& out) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Earlier contents of `out` are dropped even when the text is then refused. Empty text is
    // accepted and gives no bytes.
    out.clear();
    if (hex.size() % 2) return false;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

// The float is widened to double on the way, and the 7-digit rule hides what that exposes: 0.1f is
// about 0.10000000149 as a double but is still written as 0.1.
std::string ToText(float v) { return FormatFloating(v, true, {}); }
std::string ToText(double v) { return FormatFloating(v, false, {}); }
std::string ToText(int64_t v) { return FormatInteger(v, {}); }
std::string ToText(bool v) { return v ? "True" : "False"; }

// Only numbers look at the spec. A bool, a text or an empty value is written the same way under
// "f2" as without a spec.
std::string FormatArg::ToString(std::string_view spec) const {
    struct Visitor {
        std::string_view spec;
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool v) const { return ToText(v); }
        std::string operator()(int64_t v) const { return FormatInteger(v, spec); }
        std::string operator()(uint64_t v) const { return FormatUnsigned(v, spec); }
        std::string operator()(float v) const { return FormatFloating(v, true, spec); }
        std::string operator()(double v) const { return FormatFloating(v, false, spec); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{spec}, _v);
}

// ---- [SECTION] composite format ---------------------------------------------

std::string FormatLenient(std::string_view format, const std::vector<std::string>& args, LenientOptions options) {
    std::string out;
    out.reserve(format.size());
    size_t filled = 0;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        if (options.braceEscapes && (c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{' && filled < options.maxFills) {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            // The bound on `index` stops the scan before a long run of digits can overflow. A
            // digit is then left where '}' is needed, so the placeholder stays as written.
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && index < 100000) {
                index = index * 10 + static_cast<size_t>(format[j] - '0');
                digits = true;
                ++j;
            }
            if (digits && j < format.size() && format[j] == '}' && index < args.size()) {
                // The argument's text goes straight to the output and is not scanned again, so
                // braces inside it are not filled.
                out += args[index];
                ++filled;
                i = j + 1;
                continue;
            }
        }
        // Only this one character is copied, and the scan goes on right behind it. With escapes
        // off, "{{0}" thus keeps its first brace and still fills {0}.
        out += c;
        ++i;
    }
    return out;
}

std::string Format(std::string_view format, const FormatArg* args, size_t count) {
    std::string out;
    out.reserve(format.size() + 16 * count);
    size_t i = 0;
    const auto bad = [] { return FormatException("Input string was not in a correct format."); };
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            throw bad();
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        ++i;
        size_t index = 0;
        bool any = false;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<size_t>(format[i] - '0');
            // Checked at each digit, so the multiplication cannot overflow however long the number
            // is.
            if (index > 1000000) throw bad();
            any = true;
            ++i;
        }
        // An index has to follow the brace at once: "{}" and "{ 0}" both throw, while spaces after
        // the index are skipped.
        if (!any) throw bad();
        int width = 0;
        bool left = false;
        while (i < format.size() && format[i] == ' ') ++i;
        if (i < format.size() && format[i] == ',') {
            ++i;
            while (i < format.size() && format[i] == ' ') ++i;
            if (i < format.size() && format[i] == '-') {
                left = true;
                ++i;
            }
            bool digits = false;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                width = width * 10 + (format[i] - '0');
                if (width > 100000) throw bad();
                digits = true;
                ++i;
            }
            if (!digits) throw bad();
        }
        while (i < format.size() && format[i] == ' ') ++i;
        std::string_view spec;
        if (i < format.size() && format[i] == ':') {
            size_t start = ++i;
            // The spec runs to the first '}', so it can hold neither kind of brace, not even a
            // doubled or quoted one.
            while (i < format.size() && format[i] != '}') {
                if (format[i] == '{') throw bad();
                ++i;
            }
            spec = format.substr(start, i - start);
        }
        if (i >= format.size() || format[i] != '}') throw bad();
        ++i;
        // Tested once the placeholder has been read to its end, so a malformed one is reported as
        // such even when its index is also too large.
        if (index >= count)
            throw FormatException("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        std::string text = args[index].ToString(spec);
        // The width is a minimum and longer text is not cut. 42 under "{0,5}" gets three spaces
        // before it, and under "{0,-5}" three after it.
        if (static_cast<int>(text.size()) < width) {
            std::string pad(static_cast<size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
    return Format(format, args.begin(), args.size());
}

}  // namespace engine
