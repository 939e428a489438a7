#pragma once
// What the hex grid and the road search share inside src/world.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bx::hexgrid {

// One step of (x, z) in direction 0 to 5 by the row's parity (lowest bit).
// Column and row wrap at the 32-bit range. A direction outside 0 to 5 throws
// an index-out-of-range exception.
void Step(int32_t& x, int32_t& z, int direction);

// "x,y" of a cell.
std::string MakePid(int32_t x, int32_t y);

// A column or row moved by a step, wrapped at the 32-bit range.
inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Reads an id written exactly as MakePid writes it (no blanks, no plus sign,
// no leading zeros, no "-0", both parts in the 32-bit range); false for any
// other text, which names no cell a ring can reach.
bool ParsePlainPid(std::string_view pid, int32_t& x, int32_t& y);

// Reads an id: split at ",", the first two parts as 32-bit integers (blanks
// around them and a sign allowed), further parts ignored. Throws an
// index-out-of-range exception without a comma, a format exception for a part
// that is not an integer or out of range.
void ParsePid(std::string_view pid, int32_t& x, int32_t& y);

// A cell offset of a ring, in ring order.
struct Offset {
    int32_t dx, dy;
};
// The ring at `distance` as offsets from a cell whose row has the given
// parity (0 even, 1 odd), in the order SearchAroud lists it.
std::vector<Offset> RingOffsets(int distance, int parity);

}  // namespace bx::hexgrid
