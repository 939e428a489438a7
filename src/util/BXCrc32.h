#pragma once
// The published CRC-32 (zip, gzip, polynomial 0xEDB88320) written as four
// bytes, lowest first. An empty range gives 0.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bx {

class BXCrc32 {
public:
    // The CRC of all of `input` into output[0..3]. Throws ArgumentOutOfRangeException
    // when `output` has fewer than four bytes.
    static void Calc(const std::vector<uint8_t>& input, std::vector<uint8_t>& output);
    // The CRC of `len` bytes of `input` from `inputOffset` into
    // output[outputOffset..+3]. Ranges outside the arrays throw
    // ArgumentOutOfRangeException.
    static void Calc(const std::vector<uint8_t>& input, int inputOffset, std::vector<uint8_t>& output, int outputOffset,
                     int len);
    // The CRC of a byte range as a number.
    static uint32_t Compute(const uint8_t* data, size_t size);
};

}  // namespace bx
