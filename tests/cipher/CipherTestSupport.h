/*
 * Converts between byte arrays, hex and text so that the cipher tests can state their data as
 * readable strings.
 */
#pragma once
#include <string>
#include <vector>

#include "net/ICipher.h"

namespace ciphertest {

inline bx::Bytes Hex(const std::string& hex) {
    bx::Bytes out;
    // Takes two digits at a time; a single digit left at the end is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string ToHex(const bx::Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline bx::Bytes Text(const std::string& s) { return bx::Bytes(s.begin(), s.end()); }

}  // namespace ciphertest
