// Sections: [SECTION] ids and steps, [SECTION] rings and areas,
// [SECTION] positions, [SECTION] small map, [SECTION] border meshes.
#include "world/GLobalHexGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "world/HexGridPrivate.h"

// ---- [SECTION] ids and steps ----
namespace bx::hexgrid {
namespace {

// Space, and the five control characters from tab to carriage return.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The lenient reader: outer blanks, a plus sign and leading zeros pass, so " +07 " gives 7. Blanks
// between digits do not.
int32_t ParseInt32(std::string_view s) {
    size_t i = 0, end = s.size();
    while (i < end && IsBlank(s[i])) ++i;
    while (end > i && IsBlank(s[end - 1])) --end;
    bool negative = false;
    if (i < end && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // Catches empty and blank input as well as a lone sign.
    if (i == end) throw engine::FormatException("Input string was not in a correct format.");
    int64_t value = 0;
    for (; i < end; ++i) {
        if (s[i] < '0' || s[i] > '9') throw engine::FormatException("Input string was not in a correct format.");
        value = value * 10 + (s[i] - '0');
        // The loop goes on after the cap, so a stray character further along still gives the
        // format error and not the range error.
        if (value > int64_t{1} << 32) value = int64_t{1} << 32;  // stays out of range, never overflows
    }
    // Negated before the range test, because -2147483648 has no positive 32-bit counterpart.
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw engine::FormatException("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(value);
}

}  // namespace

void Step(int32_t& x, int32_t& z, int direction) {
    if (direction < 0 || direction > 5) throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    // Picked by the row being left, since odd rows lie half a cell off the even ones. The bit test
    // also holds for negative rows: -3 & 1 is 1, where -3 % 2 would be -1.
    const auto& dx = (z & 1) ? GLobal::OffsetxJ : GLobal::OffsetxO;
    // Added in 64 bits, so the sum cannot overflow before Wrap takes it.
    x = Wrap(int64_t{x} + dx[direction]);
    z = Wrap(int64_t{z} + GLobal::Offsetz[direction]);
}

std::string MakePid(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }

namespace {
// One part of a plain id: "0", or an optional "-" and digits without a
// leading zero, within the 32-bit range.
bool ParsePlainPart(std::string_view s, int32_t& out) {
    size_t i = 0;
    bool negative = !s.empty() && s[0] == '-';
    if (negative) ++i;
    // Turns away "", "-", "007" and "-0". The limit of 10 digits fits each 32-bit value and keeps
    // the 64-bit sum below from overflowing.
    if (i == s.size() || s.size() - i > 10 || (s[i] == '0' && (s.size() - i > 1 || negative))) return false;
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(value);
    return true;
}
}  // namespace

// Accepts just the form MakePid writes. A second comma falls into the second part and fails there.
// On false, x may already have been written.
bool ParsePlainPid(std::string_view pid, int32_t& x, int32_t& y) {
    size_t comma = pid.find(',');
    return comma != std::string_view::npos && ParsePlainPart(pid.substr(0, comma), x) &&
           ParsePlainPart(pid.substr(comma + 1), y);
}

// Looser than ParsePlainPid: text after a second comma is ignored, so "3, 4,z" gives 3 and 4. A
// missing comma throws before x or y is written.
void ParsePid(std::string_view pid, int32_t& x, int32_t& y) {
    size_t comma = pid.find(',');
    if (comma == std::string_view::npos) throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    x = ParseInt32(pid.substr(0, comma));
    std::string_view rest = pid.substr(comma + 1);
    y = ParseInt32(rest.substr(0, rest.find(',')));
}

std::vector<Offset> RingOffsets(int distance, int parity) {
    std::vector<Offset> out;
    for (int d = 0; d < 6; ++d) {
        // Starts on row `parity` so that Step picks the offsets of a real cell on such a row;
        // subtracting it afterwards makes the result relative to the centre.
        int32_t x = 0, z = parity;
        for (int i = 0; i < distance; ++i) Step(x, z, d);
        out.push_back({x, z - parity});
        // Direction d has given its corner; distance - 1 steps along d + 2 fill the gap to the
        // next. Distance 2 gives 6 * 2 = 12 offsets, and distance 0 gives the centre six times.
        for (int i = 0; i < distance - 1; ++i) {
            Step(x, z, (d + 2) % 6);
            out.push_back({x, z - parity});
        }
    }
    return out;
}

}  // namespace bx::hexgrid

// ---- [SECTION] rings and areas ----
namespace bx::GLobal {

// The one result buffer of all the searches, which return a reference to it. The next search
// overwrites it, so copy a result that must last.
std::vector<std::string> RoundPid;

namespace {

// Appends the run of direction d of the ring at r around (x, y).
void AppendRun(int32_t x, int32_t y, int d, int r) {
    // x and y are copies, so each run sets out from the centre. A run at r = 3 adds one corner and
    // two cells after it; r = 0 still adds the centre.
    for (int i = 0; i < r; ++i) hexgrid::Step(x, y, d);
    RoundPid.push_back(hexgrid::MakePid(x, y));
    for (int i = 0; i < r - 1; ++i) {
        hexgrid::Step(x, y, (d + 2) % 6);
        RoundPid.push_back(hexgrid::MakePid(x, y));
    }
}

// Remainder of the row by 2 taken toward minus infinity, so that every odd
// row (negative ones too) gets the same half-cell shift as its steps.
float RowParity(float row) {
    // fmod keeps the sign of the row: -3 gives -1, which becomes 1 below.
    float r = std::fmod(row, 2.0f);
    return r < 0 ? r + 2.0f : r;
}

// Whole rows and half-cell bands, bounded well beyond the 32-bit cell range
// (the result is bounded to that range afterwards).
int64_t FloorBounded(float v) {
    constexpr double bound = 1099511627776.0;  // 2^40
    // Only NaN differs from itself. It must be caught here, because clamp lets it through and
    // casting it to an integer is undefined.
    if (!(v == v)) return 0;
    double f = std::floor(static_cast<double>(v));
    return static_cast<int64_t>(std::clamp(f, -bound, bound));
}

// Floats hold each whole number only up to 2^24, so far cells are rounded; the upper limit comes
// out as 2147483648.
float ClampCell(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    return static_cast<float>(v);
}

}  // namespace

std::vector<std::string>& SearchAroud(const std::string& pid, int distance) {
    int32_t x, y;
    // Parsed before the buffer is cleared, so `pid` may itself be an element of RoundPid.
    hexgrid::ParsePid(pid, x, y);
    return SearchAroud(x, y, distance);
}

std::vector<std::string>& SearchAroud(int32_t x, int32_t y, int distance) {
    RoundPid.clear();
    // Ids come grouped by direction, each group starting with its corner: 6 * distance in all, or
    // the centre six times for distance 0.
    for (int d = 0; d < 6; ++d) AppendRun(x, y, d, distance);
    return RoundPid;
}

std::vector<std::string>& SearchAroudArea(const std::string& pid, int distance) {
    int32_t x, y;
    hexgrid::ParsePid(pid, x, y);
    return SearchAroundArea(x, y, distance);
}

std::vector<std::string>& SearchAroundArea(int32_t x, int32_t y, int distance) {
    RoundPid.clear();
    // Grouped by direction first and radius second, not ring by ring. Distance 2 gives 6 * (1 + 2)
    // = 18 ids; the centre is not among them, and distance 0 gives an empty list.
    for (int d = 0; d < 6; ++d)
        for (int r = 1; r <= distance; ++r) AppendRun(x, y, d, r);
    return RoundPid;
}

// ---- [SECTION] positions ----

engine::Vector3 GetWorldPosByMapPos(engine::Vector3 pos) {
    // Columns lie sqrt(3) apart and rows 1.5 apart, with odd rows half a column toward minus x.
    // Cell (2, 1) gives x = (4 - 1) * 0.866 = 2.598 and z = -1.5.
    return {((pos.x + pos.x) - RowParity(pos.z)) * 1.7320508f * 0.5f, 0, pos.z * -1.5f};
}

engine::Vector2 GetMapGridPosByClickPos(engine::Vector3 pos) {
    // The click lies between the centre lines of rows a and a + 1, and in half-cell band b. One
    // edge of the band is a centre on even rows, the other on odd rows, which leaves one candidate
    // per row. For x = 1.8, z = -1: a = 0, b = 2, c = 1, so the candidates are (1, 0) and (2, 1).
    // Their squared distances are about 1.00 and 0.89, and (2, 1) wins.
    int64_t a = FloorBounded(-pos.z * 0.6666667f);
    int64_t b = FloorBounded((pos.x + pos.x) / 1.7320508f);
    // Half of b rounded up. The sum is even, so the division is exact for negative bands too: -3
    // gives -1.
    int64_t c = (b + (b & 1)) / 2;
    bool aOdd = (a & 1) != 0, bOdd = (b & 1) != 0;
    engine::Vector2 first{ClampCell(aOdd && !bOdd ? c + 1 : c), ClampCell(a)};
    engine::Vector2 second{ClampCell(!aOdd && !bOdd ? c + 1 : c), ClampCell(a + 1)};
    engine::Vector2 p{pos.x, pos.z};
    float d1 = (SmallMapTool::Tiled2World(first) - p).sqrMagnitude();
    float d2 = (SmallMapTool::Tiled2World(second) - p).sqrMagnitude();
    // A tie goes to the upper candidate, row a.
    return d2 < d1 ? second : first;
}

}  // namespace bx::GLobal

// ---- [SECTION] small map ----
namespace bx::GLobal::SmallMapTool {

namespace {
engine::Vector2 _smallMapLeftTopPos;
float _worldWidth = 0, _worldHeight = 0, _cfgmapWidth = 0, _cfgMapHeight = 0;
// Keyed by border mask. DrawGridBorder adds a mesh only when no turn of its mask is present, so at
// most 14 are held, one for each pattern that differs by more than a turn.
std::map<int, std::shared_ptr<engine::Mesh>> _idToMesh;
}  // namespace

engine::Vector2 Tiled2World(engine::Vector2 pos) {
    return {pos.x * 1.7320508f + RowParity(pos.y) * 1.7320508f * -0.5f, pos.y * -1.5f};
}

// Must be called before WorldToMap and MapToWorld, which divide by these sizes; they start at 0.
// The corner is given in world units, its y being a world z.
void SetSmallMapParams(engine::Vector2 smallMapLeftTopPos, float worldWidth, float worldHeight,
                       float cfgmapWidth, float cfgMapHeight) {
    _smallMapLeftTopPos = smallMapLeftTopPos;
    _worldWidth = worldWidth;
    _worldHeight = worldHeight;
    _cfgmapWidth = cfgmapWidth;
    _cfgMapHeight = cfgMapHeight;
}

engine::Vector2 WorldToMap(engine::Vector3 worldPos) {
    // With the corner at x = 10, world width 100 and map width 200, world x = 60 gives (60 - 10) /
    // 100 * 200 = 100.
    return {(worldPos.x - _smallMapLeftTopPos.x) / _worldWidth * _cfgmapWidth,
            (worldPos.z - _smallMapLeftTopPos.y) / _worldHeight * _cfgMapHeight};
}

engine::Vector3 MapToWorld(engine::Vector2 mapPos) {
    return {mapPos.x / _cfgmapWidth * _worldWidth + _smallMapLeftTopPos.x, 0,
            mapPos.y / _cfgMapHeight * _worldHeight + _smallMapLeftTopPos.y};
}

// ---- [SECTION] border meshes ----

namespace {

// Six characters with edge 0 first, so 5 reads "000101".
std::string MaskBits(int mask) {
    std::string bits;
    for (int bit = 5; bit >= 0; --bit) bits += ((mask >> bit) & 1) ? '1' : '0';
    return bits;
}

void CheckMask(int mask) {
    if (mask < 0 || mask > 63)
        throw engine::ArgumentOutOfRangeException("Border mask must be 0 to 63, was " + std::to_string(mask) + ".");
}

// Entry k belongs to edge k; each lies 60 degrees clockwise from the one before.
constexpr engine::Vector3 kEdgeMidpoints[6] = {
    {sqrt3 / 4, 0.75f, 0}, {sqrt3 / 2, 0, 0}, {sqrt3 / 4, -0.75f, 0},
    {-sqrt3 / 4, -0.75f, 0}, {-sqrt3 / 2, 0, 0}, {-sqrt3 / 4, 0.75f, 0}};

}  // namespace

std::shared_ptr<engine::Mesh> CreateOneMesh(int modelId) {
    CheckMask(modelId);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->set_name(MaskBits(modelId));
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uv;
    std::vector<int> triangles;
    // A cell without border needs no centre vertex: four triangles over the six corners, with one
    // uv throughout.
    if (modelId == 0) {
        vertices.assign(std::begin(defVector3s), std::end(defVector3s));
        uv.assign(6, uvCenter);
        triangles = {5, 0, 1, 5, 1, 4, 4, 1, 2, 4, 2, 3};
    } else {
        // Edge 0 is the highest bit, so mask 32 borders edge 0 alone.
        auto edge = [modelId](int k) { return ((modelId >> (5 - k)) & 1) != 0; };
        vertices.push_back({0, 0, 0});
        uv.push_back(uvCenter);
        // Builds a fan round vertex 0. Corner k gets the line uv when edge k or the edge before it
        // is bordered.
        for (int k = 0; k < 6; ++k) {
            bool before = edge((k + 5) % 6), after = edge((k + 1) % 6);
            triangles.push_back(0);
            triangles.push_back(static_cast<int>(vertices.size()));
            vertices.push_back(defVector3s[k]);
            if (edge(k)) {
                uv.push_back(uvLine);
            } else if (before && after) {
                uv.push_back(uvLine);
                // Both corners of this plain edge carry the line uv, so without a vertex between
                // them the whole edge would look bordered. Mask 40 (101000) has this at edge 1 and
                // gets 8 vertices.
                int mid = static_cast<int>(vertices.size());
                vertices.push_back(kEdgeMidpoints[k]);
                uv.push_back(uvMidderPoint);
                // Closes the triangle centre, corner, midpoint and opens centre, midpoint, next
                // corner.
                triangles.insert(triangles.end(), {mid, 0, mid});
            } else {
                uv.push_back(before ? uvLine : uvCenter);
            }
            // The size is the index the next corner is about to get; the last triangle closes on
            // the first corner, vertex 1.
            triangles.push_back(k < 5 ? static_cast<int>(vertices.size()) : 1);
        }
    }
    mesh->set_vertices(std::move(vertices));
    mesh->set_uv(std::move(uv));
    mesh->set_triangles(std::move(triangles));
    return mesh;
}

void DrawGridBorder(int border, engine::MeshFilter* meshFilters) {
    if (!meshFilters) throw engine::NullReferenceException("Object reference not set to an instance of an object.");
    CheckMask(border);
    int key = border;
    float turn = 0;
    // Tries the mask in its six turns against the cache. For border 16 with only 32 cached, the
    // second pass finds 32 and shows it at -60 degrees, which brings edge 0 onto edge 1.
    for (int i = 0; i < 6; ++i) {
        if (auto it = _idToMesh.find(key); it != _idToMesh.end()) {
            meshFilters->set_sharedMesh(it->second);
            meshFilters->transform().set_eulerAngles({0, 0, turn});
            return;
        }
        // Moves each bit one place up and the top one to the bottom: 33 (100001) becomes 3
        // (000011). Six moves restore the mask, so more passes would find nothing new.
        key = (key & 31) * 2 + (key >> 5);
        turn -= 60;
    }
    auto mesh = CreateOneMesh(border);
    _idToMesh[border] = mesh;
    meshFilters->set_sharedMesh(mesh);
    // Set even for a new mesh, because the filter may still have the turn of an earlier border.
    meshFilters->transform().set_eulerAngles({0, 0, 0});
    engine::Debug::Log("未找到网格：" + MaskBits(border) + " 创建该网格");
}

// The next draw of a mask then builds and stores its mesh again.
void ClearMeshCache() { _idToMesh.clear(); }

}  // namespace bx::GLobal::SmallMapTool
