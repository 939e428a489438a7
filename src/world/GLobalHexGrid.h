#pragma once
// The hex grid of the world map: "x,y" cell ids, neighbour rings and areas,
// cell and world positions, the small map and its cached border meshes.
//
// Cells are pointy-top hexagons of corner radius 1 on the ground plane y = 0.
// A cell is named by its column x and row y as the text "x,y". Rows advance
// toward -z and odd rows (lowest bit set, negative rows too) are shifted by
// half a cell toward -x; the neighbour steps of GLobal.h follow the same
// parity, so a cell's centre, the cell under that centre and its ring agree
// on every row.
//
// Directions, clockwise: 0 NE, 1 E, 2 SE, 3 SW, 4 W, 5 NW.
//
// Main thread only: the ring and area searches share one result list and the
// border meshes one cache, both unsynchronised.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/GLobal.h"
#include "engine/Math.h"
#include "engine/Mesh.h"

namespace bx::GLobal {

// The result list shared by SearchAroud and SearchAroudArea: every search
// clears it and returns it, so a caller that keeps a result copies it first.
extern std::vector<std::string> RoundPid;

// The ring of cells at exactly `distance` around the cell `pid` ("x,y"): for
// each direction d the corner `distance` steps out in d, then `distance` - 1
// steps in direction d + 2; 6 x distance ids for distance >= 1, the centre's
// id six times for distance <= 0. An id without a comma throws an
// index-out-of-range exception, a part that is not a decimal 32-bit integer a
// format exception.
std::vector<std::string>& SearchAroud(const std::string& pid, int distance = 1);
std::vector<std::string>& SearchAroud(int32_t x, int32_t y, int distance = 1);

// Every cell at distance 1 to `distance` around the cell (not the cell
// itself): per direction, the run of that direction of each ring from 1 out;
// 3 x n x (n + 1) ids, empty for distance <= 0. Ids fail as for SearchAroud.
std::vector<std::string>& SearchAroudArea(const std::string& pid, int distance = 1);
std::vector<std::string>& SearchAroundArea(int32_t x, int32_t y, int distance = 1);

// World centre of the cell with column pos.x and row pos.z (pos.y ignored).
engine::Vector3 GetWorldPosByMapPos(engine::Vector3 pos);

// (column, row) of the cell under the world position pos (x and z used), as
// whole numbers. Positions beyond the 32-bit cell range give the nearest
// cell of that range.
engine::Vector2 GetMapGridPosByClickPos(engine::Vector3 pos);

}  // namespace bx::GLobal

namespace bx::GLobal::SmallMapTool {

inline constexpr float sqrt3 = 1.7320508f;

// Hexagon corners in the mesh's own x-y plane, clockwise from the top.
inline constexpr engine::Vector3 defVector3s[6] = {
    {0, 1, 0}, {sqrt3 / 2, 0.5f, 0}, {sqrt3 / 2, -0.5f, 0},
    {0, -1, 0}, {-sqrt3 / 2, -0.5f, 0}, {-sqrt3 / 2, 0.5f, 0}};
// Texture coordinates of the inside, of an inserted edge midpoint and of a
// border corner.
inline constexpr engine::Vector2 uvCenter{0.6f, 0.6f};
inline constexpr engine::Vector2 uvMidderPoint{0.6f, 0.75f};
inline constexpr engine::Vector2 uvLine{0.6f, 0.92f};

// (world x, world z) of the cell with column pos.x and row pos.y.
engine::Vector2 Tiled2World(engine::Vector2 pos);

// Stores the small-map frame: the world (x, z) at the small map's origin, the
// world extent and the small-map extent it maps to.
void SetSmallMapParams(engine::Vector2 smallMapLeftTopPos, float worldWidth, float worldHeight,
                       float cfgmapWidth, float cfgMapHeight);
// World position (x, z used) to small-map position, and back (y = 0). Before
// SetSmallMapParams the extents are 0 and the results infinite or NaN.
engine::Vector2 WorldToMap(engine::Vector3 worldPos);
engine::Vector3 MapToWorld(engine::Vector2 mapPos);

// Border mask: six bits, bit 5 (32) for edge 0 (NE, corner 0 to corner 1)
// down to bit 0 (1) for edge 5 (NW, corner 5 to corner 0); a set bit is a
// border edge.
//
// Gives the filter the border mesh of `border` (0 to 63) and turns its object
// about z: a cached mesh of a rotation of the mask is shared and the object
// turned by -60 degrees per left rotation of the six bits; only when no
// rotation is cached is a mesh built, cached under `border` and logged
// ("未找到网格：" + six bits + " 创建该网格"). A null filter throws a
// null-reference exception, a mask outside 0 to 63 an argument-out-of-range
// exception.
void DrawGridBorder(int border, engine::MeshFilter* meshFilters);

// A new hexagon mesh for the mask (0 to 63): a fan from the centre whose
// border corners sample uvLine; an edge between two border edges that is not
// one itself is split at its midpoint (uvMidderPoint). Mask 0 is the plain
// hexagon of the six corners.
std::shared_ptr<engine::Mesh> CreateOneMesh(int modelId);

// Drops the cached border meshes; filters keep the meshes they show.
void ClearMeshCache();

}  // namespace bx::GLobal::SmallMapTool
