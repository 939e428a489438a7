#pragma once
// Numbers read from texts the same way on every machine, whatever the locale
// of the process: the invariant number rules.
//
// Integer: optional white space, an optional "+" or "-", decimal digits,
// optional white space.
// Float: optional white space, an optional sign, digits in which "," groups
// the integer part (and is skipped: "1,5" reads 15), an optional "." with
// digits, an optional exponent ("e" or "E", a sign, digits), optional white
// space; or "Infinity", "-Infinity", "NaN". A value beyond the type's range
// reads as an infinity.
//
// Parse* throws FormatException "Input string was not in a correct format."
// for a malformed text, and for an integer out of range FormatException
// "Value was either too large or too small for an Int32." (or "Int64").
#include <cstdint>
#include <string_view>

namespace engine {

bool TryParseInt32(std::string_view text, int32_t& out);
bool TryParseInt64(std::string_view text, int64_t& out);
bool TryParseDouble(std::string_view text, double& out);
bool TryParseSingle(std::string_view text, float& out);

int32_t ParseInt32(std::string_view text);
int64_t ParseInt64(std::string_view text);
double ParseDouble(std::string_view text);
float ParseSingle(std::string_view text);

}  // namespace engine
