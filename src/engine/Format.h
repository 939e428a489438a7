#pragma once
// Composite formatting of texts: "{0}", "{1:f2}", "{0,-8}", "{0:0.0}", "{0:.0}".
//
// Every number text of the system goes through here, so that the same value
// reads the same everywhere. The rounding rule: a float is first taken to 7
// significant digits and a double to 15 (round to nearest on the exact binary
// value), then a format with a fixed number of decimals rounds that decimal
// text half away from zero. So 0.125 with "f2" gives "0.13", 2.5 with "f0"
// gives "3", and the double 2.675 (binary 2.67499999...) with "f2" gives "2.68".
//
// Standard formats are one letter and up to two digits (f, n, e, g, p, d, x).
// Any other spec is a custom pattern: '0' and '#' placeholders, '.', ','
// grouping or scaling, '%', per-mille, "E+0" exponents, quoted or escaped
// literal text, and up to three ';' sections (positive; negative; zero).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class FormatArg {
public:
    using Value = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string>;

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : _v(v) {}
    FormatArg(float v) : _v(v) {}
    FormatArg(double v) : _v(v) {}
    FormatArg(const char* v) : _v(v ? std::string(v) : std::string()) { if (!v) _v = std::monostate{}; }
    FormatArg(std::string v) : _v(std::move(v)) {}
    FormatArg(std::string_view v) : _v(std::string(v)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FormatArg(T v) {
        if constexpr (std::is_signed_v<T>) _v = static_cast<int64_t>(v);
        else _v = static_cast<uint64_t>(v);
    }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}

    const Value& value() const { return _v; }
    // The text of the value under a format spec ("" for the ordinary text form).
    std::string ToString(std::string_view spec = {}) const;

private:
    Value _v;
};

// Formats `format` with the arguments; throws FormatException on a malformed
// format or an index past the arguments.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
std::string Format(std::string_view format, const FormatArg* args, size_t count);

// The lenient form, for texts that come from translations, servers and the
// gameplay: a placeholder "{N}" (digits only) whose argument is given takes
// that argument's text; anything else (a placeholder past the arguments, one
// with an alignment or a format, a stray brace) stays as written. Never throws.
struct LenientOptions {
    bool braceEscapes = true;       // "{{" and "}}" give one brace
    size_t maxFills = SIZE_MAX;     // placeholders filled, in text order; later ones stay
};
std::string FormatLenient(std::string_view format, const std::vector<std::string>& args, LenientOptions options = {});

// GCC 12 reports the text alternative of an argument as "maybe uninitialized"
// once the argument array is inlined into a sanitized build; it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <class... A>
std::string FormatText(std::string_view format, A&&... args) {
    if constexpr (sizeof...(A) == 0) {
        return Format(format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(std::forward<A>(args))...};
        return Format(format, list, sizeof...(A));
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The ordinary text forms.
std::string ToText(float v);
std::string ToText(double v);
std::string ToText(int64_t v);
std::string ToText(bool v);

// A number under a standard or custom numeric format ("f2", "d3", "n0", "x",
// "g", "e3", "0.00", "#.#"). `isFloat` picks the 7-digit rule.
std::string FormatFloating(double v, bool isFloat, std::string_view spec);
std::string FormatInteger(int64_t v, std::string_view spec);
std::string FormatUnsigned(uint64_t v, std::string_view spec);

// Bytes as lower-case hexadecimal digits, two a byte (digests, identifiers).
std::string HexText(const void* data, size_t size);
// Hexadecimal digits of either case, two a byte, back into `out`; false for
// an odd length or a character that is not a digit (`out` then holds what
// was read before it).
bool FromHexText(std::string_view hex, std::vector<uint8_t>& out);

}  // namespace engine
