#pragma once
// Base64 (the standard alphabet, with padding) of byte strings: the HTTP
// body codec and the protected texts of the stored settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bx::Base64 {

std::string Encode(const uint8_t* data, size_t size);
inline std::string Encode(const std::vector<uint8_t>& bytes) { return Encode(bytes.data(), bytes.size()); }
// False for a text that is not Base64: a character out of the alphabet, more
// than two padding characters, padding inside the text, or a length that is
// not a whole number of four-character groups. Line breaks are skipped.
bool Decode(const std::string& text, std::vector<uint8_t>& out);

}  // namespace bx::Base64
