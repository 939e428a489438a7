/*
 * Checksums a byte range: the short Calc forwards to the long one, which checks both ranges before
 * Compute runs the bytes through a table built at compile time.
 */
#include "util/BXCrc32.h"

#include <array>
#include <string>

#include "engine/Exceptions.h"

namespace bx {

namespace {
constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t h = i;
        // One step per bit, lowest first: eight steps turn index 1 into 0x77073096, which the
        // assertion below pins.
        for (int k = 0; k < 8; ++k) h = (h & 1) ? 0xEDB88320u ^ (h >> 1) : h >> 1;
        table[i] = h;
    }
    return table;
}
constexpr std::array<uint32_t, 256> _crcTable = MakeTable();
static_assert(_crcTable[1] == 0x77073096u && _crcTable[255] == 0x2D02EF8Du);
}  // namespace

uint32_t BXCrc32::Compute(const uint8_t* data, size_t size) {
    uint32_t h = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) h = _crcTable[(data[i] ^ h) & 0xFF] ^ (h >> 8);
    // With no bytes the start value is merely inverted, giving 0.
    return ~h;
}

void BXCrc32::Calc(const std::vector<uint8_t>& input, std::vector<uint8_t>& output) {
    Calc(input, 0, output, 0, static_cast<int>(input.size()));
}

void BXCrc32::Calc(const std::vector<uint8_t>& input, int inputOffset, std::vector<uint8_t>& output, int outputOffset,
                   int len) {
    if (inputOffset < 0 || len < 0 || static_cast<size_t>(inputOffset) > input.size() ||
        static_cast<size_t>(len) > input.size() - static_cast<size_t>(inputOffset))
        throw engine::ArgumentOutOfRangeException("the input range is outside the array");
    // The size test must come before the subtraction, which would wrap around for fewer than four
    // bytes.
    if (outputOffset < 0 || output.size() < 4 || static_cast<size_t>(outputOffset) > output.size() - 4)
        throw engine::ArgumentOutOfRangeException("the output needs four bytes from index " + std::to_string(outputOffset));
    uint32_t crc = Compute(input.data() + inputOffset, static_cast<size_t>(len));
    // A CRC of 0x77073096 is stored as 96 30 07 77.
    for (int i = 0; i < 4; ++i) output[static_cast<size_t>(outputOffset + i)] = static_cast<uint8_t>(crc >> (8 * i));
}

}  // namespace bx
