#pragma once
// Text helpers shared by the HTTP client and the codecs of this folder.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bx::nettext {

// The bytes as UTF-8 text; ill-formed sequences become U+FFFD.
std::string Utf8Text(const uint8_t* data, size_t size);

}  // namespace bx::nettext
