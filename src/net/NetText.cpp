/*
 * Cleans bytes into well-formed UTF-8 by a round trip through ICU's UTF-16 string, whose decoding
 * replaces ill-formed sequences.
 */
#include <unicode/unistr.h>

#include "net/NetTextPrivate.h"

namespace bx::nettext {

std::string Utf8Text(const uint8_t* data, size_t size) {
    std::string out;
    if (size == 0) return out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)))
        .toUTF8String(out);
    return out;
}

}  // namespace bx::nettext
