/*
 * Stores records in 8 x 8 tiles and finds a tile by its position. An id is parsed to a cell, the
 * cell's high bits pick the tile and its low bits the slot, and a bit in present tells whether the
 * slot is in use; ids that do not parse go to _byText. _tiles owns the tiles, while _grid and
 * _spread only point into it, and just one of those two is in use at a time. TileFor adds tiles
 * and moves between the two.
 */
#include "world/MapPointInfoTable.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/Exceptions.h"
#include "world/HexGridPrivate.h"

namespace bx {

namespace {
// A grid of tile pointers is kept while it has at most this many slots per
// tile (plus a fixed allowance): its empty slots then cost a small part of
// what the tiles themselves hold.
constexpr int64_t kGridSlotsPerTile = 16, kGridAllowance = 65536;

// The division caps w * h at 2^40 before it is multiplied, so the product cannot overflow. With
// one tile the limit is 16 + 65536 = 65552 slots: 256 x 256 fits, 257 x 256 does not.
bool GridFits(int64_t w, int64_t h, size_t tiles) {
    return w > 0 && h > 0 && w <= (int64_t{1} << 40) / h &&
           w * h <= kGridSlotsPerTile * static_cast<int64_t>(tiles) + kGridAllowance;
}
}  // namespace

MapPointInfoTable::MapPointInfoTable() = default;
MapPointInfoTable::~MapPointInfoTable() = default;
MapPointInfoTable::MapPointInfoTable(MapPointInfoTable&&) noexcept = default;
MapPointInfoTable& MapPointInfoTable::operator=(MapPointInfoTable&&) noexcept = default;

// Undoes the split into tile and slot. Column -1 lies in tile -1 (the shift rounds down) at slot
// column 7, and here -8 | 7 gives -1 again. The shifts are done unsigned because tile numbers can
// be negative.
void MapPointInfoTable::CellId(std::string& out, int32_t tx, int32_t ty, int slot) {
    auto x = static_cast<int32_t>(static_cast<uint32_t>(tx) << kShift | static_cast<uint32_t>(slot & (kSide - 1)));
    auto y = static_cast<int32_t>(static_cast<uint32_t>(ty) << kShift | static_cast<uint32_t>(slot >> kShift));
    char column[12], row[12];
    char* columnEnd = std::to_chars(column, column + sizeof column, x).ptr;
    char* rowEnd = std::to_chars(row, row + sizeof row, y).ptr;
    out.assign(column, columnEnd).append(1, ',').append(row, rowEnd);
}

const MapPointInfoTable::Tile* MapPointInfoTable::SpreadTileAt(int32_t tx, int32_t ty) const {
    auto it = _spread.find(Key(tx, ty));
    return it == _spread.end() ? nullptr : it->second;
}

// The bounds are inclusive and must cover every tile, since the fill loop does not check them. The
// new grid is allocated before any field changes, so a failed allocation leaves the old lookup
// intact.
void MapPointInfoTable::MakeGrid(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    std::vector<Tile*> grid(static_cast<size_t>((x1 - x0 + 1) * (y1 - y0 + 1)), nullptr);
    _gx = x0, _gy = y0, _gw = static_cast<uint64_t>(x1 - x0 + 1), _gh = static_cast<uint64_t>(y1 - y0 + 1);
    for (auto& tile : _tiles)
        grid[static_cast<size_t>((tile->ty - _gy) * static_cast<int64_t>(_gw) + (tile->tx - _gx))] = tile.get();
    _grid = std::move(grid);
    _spread.clear();
}

// Files a new tile (already in _tiles) in the grid, growing it with room to
// spare toward the new tile; false when the grid would be too sparse.
bool MapPointInfoTable::PlaceInGrid(Tile* tile) {
    if (!_grid.empty()) {
        // A tile left of or above the grid gives a negative difference, which turns into a huge
        // unsigned value, so one comparison covers both sides.
        uint64_t cx = static_cast<uint64_t>(tile->tx - _gx), cy = static_cast<uint64_t>(tile->ty - _gy);
        if (cx < _gw && cy < _gh) {
            _grid[cy * _gw + cx] = tile;
            return true;
        }
    }
    int64_t x0 = _bx0, y0 = _by0, x1 = _bx1, y1 = _by1;
    if (!_grid.empty()) {
        // The box already includes the new tile. With a grid over column 0 only, a tile at column
        // 10 makes the box 0 to 10, the spare 5 and the new grid 0 to 15, so columns 11 to 15 need
        // no rebuild.
        int64_t spareX = std::max<int64_t>(4, (x1 - x0) / 2), spareY = std::max<int64_t>(4, (y1 - y0) / 2);
        if (tile->tx < _gx) x0 -= spareX;
        if (tile->tx >= _gx + static_cast<int64_t>(_gw)) x1 += spareX;
        if (tile->ty < _gy) y0 -= spareY;
        if (tile->ty >= _gy + static_cast<int64_t>(_gh)) y1 += spareY;
        x0 = std::min<int64_t>(x0, _gx), y0 = std::min<int64_t>(y0, _gy);
        x1 = std::max<int64_t>(x1, _gx + static_cast<int64_t>(_gw) - 1);
        y1 = std::max<int64_t>(y1, _gy + static_cast<int64_t>(_gh) - 1);
    }
    if (GridFits(x1 - x0 + 1, y1 - y0 + 1, _tiles.size())) {
        MakeGrid(x0, y0, x1, y1);
        return true;
    }
    if (GridFits(_bx1 - _bx0 + 1, _by1 - _by0 + 1, _tiles.size())) {  // no room to spare, but it fits
        MakeGrid(_bx0, _by0, _bx1, _by1);
        return true;
    }
    return false;
}

MapPointInfoTable::Tile& MapPointInfoTable::TileFor(int32_t tx, int32_t ty) {
    if (const Tile* found = TileAt(tx, ty)) return const_cast<Tile&>(*found);
    auto tile = std::make_unique<Tile>();
    tile->tx = tx, tile->ty = ty;
    Tile* t = tile.get();
    // The tile must be in _tiles and in the box before PlaceInGrid runs, because MakeGrid fills
    // the grid from _tiles and both size tests count it.
    _tiles.push_back(std::move(tile));
    if (_tiles.size() == 1) {
        _bx0 = _bx1 = tx, _by0 = _by1 = ty;
    } else {
        _bx0 = std::min<int64_t>(_bx0, tx), _bx1 = std::max<int64_t>(_bx1, tx);
        _by0 = std::min<int64_t>(_by0, ty), _by1 = std::max<int64_t>(_by1, ty);
    }
    if (!PlaceInGrid(t)) {
        if (!_grid.empty()) {
            // TileAt consults the hash only while the grid is empty, so all tiles move over
            // together, the new one included. In the other branch the earlier tiles are in the
            // hash already.
            for (auto& other : _tiles) _spread.emplace(Key(other->tx, other->ty), other.get());
            _grid.clear();
            _grid.shrink_to_fit();
            _gw = _gh = 0;
        } else {
            _spread.emplace(Key(tx, ty), t);
        }
    }
    return *t;
}

const MapPointInMainProj* MapPointInfoTable::Find(const std::string& id) const {
    int32_t x, y;
    if (hexgrid::ParsePlainPid(id, x, y)) return FindCell(x, y);
    auto it = _byText.find(id);
    return it == _byText.end() ? nullptr : &it->second;
}

MapPointInMainProj* MapPointInfoTable::Find(const std::string& id) {
    return const_cast<MapPointInMainProj*>(std::as_const(*this).Find(id));
}

const MapPointInMainProj& MapPointInfoTable::at(const std::string& id) const {
    if (const auto* r = Find(id)) return *r;
    throw engine::ArgumentException("The given key '" + id + "' was not present in the dictionary.");
}

MapPointInMainProj& MapPointInfoTable::at(const std::string& id) {
    return const_cast<MapPointInMainProj&>(std::as_const(*this).at(id));
}

MapPointInMainProj& MapPointInfoTable::operator[](const std::string& id) {
    int32_t x, y;
    if (!hexgrid::ParsePlainPid(id, x, y)) {
        auto [it, added] = _byText.try_emplace(id);
        _count += added;
        return it->second;
    }
    Tile& tile = TileFor(x >> kShift, y >> kShift);
    int slot = SlotOf(x, y);
    if (!((tile.present >> slot) & 1)) {
        tile.present |= uint64_t{1} << slot;
        // Erasing only clears the bit and leaves the old fields behind, so a slot taken again is
        // reset here.
        tile.records[slot] = {};
        ++_count;
    }
    return tile.records[slot];
}

bool MapPointInfoTable::erase(const std::string& id) {
    int32_t x, y;
    if (!hexgrid::ParsePlainPid(id, x, y)) {
        bool erased = _byText.erase(id) == 1;
        _count -= erased;
        return erased;
    }
    auto* tile = const_cast<Tile*>(TileAt(x >> kShift, y >> kShift));
    int slot = SlotOf(x, y);
    if (!tile || !((tile->present >> slot) & 1)) return false;
    // The tile stays allocated even when its last record goes, so other records keep their
    // addresses and the bounding box does not shrink.
    tile->present &= ~(uint64_t{1} << slot);
    --_count;
    return true;
}

void MapPointInfoTable::clear() {
    _tiles.clear();
    _grid.clear();
    _grid.shrink_to_fit();
    _gw = _gh = 0;
    _spread.clear();
    _bx0 = _by0 = 0, _bx1 = _by1 = -1;
    _byText.clear();
    _count = 0;
}

}  // namespace bx
