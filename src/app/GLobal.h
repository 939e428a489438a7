#pragma once
// Static utilities shared by the framework. GLobal is a namespace so that its
// parts (number and colour texts, byte arrays, files, the hex grid of the map)
// can live beside the code they belong to.
#include <array>
#include <cstdint>

namespace bx::GLobal {

// Hex-grid neighbour steps by direction (0 NE, 1 E, 2 SE, 3 SW, 4 W, 5 NW):
// the column change from an odd row, from an even row, and the row change.
inline constexpr std::array<int32_t, 6> OffsetxJ{0, 1, 0, -1, -1, -1};
inline constexpr std::array<int32_t, 6> OffsetxO{1, 1, 1, 0, -1, 0};
inline constexpr std::array<int32_t, 6> Offsetz{-1, 0, 1, 1, 0, -1};

}  // namespace bx::GLobal
