#pragma once
// The kinds of cipher of the encrypted HTTP body. The value travels in the low
// four bits of the body's first byte.
#include <cstdint>
#include <string>

namespace bx {

enum class CipherType : uint8_t {
    None = 0,
    Rc4_Crc32 = 1,
};

// "None", "Rc4_Crc32", or the number for a value without a name.
std::string CipherTypeName(CipherType type);

}  // namespace bx
