#pragma once
// The point records of one road search by cell id ("x,y").
//
// A dictionary from id text to record, laid out for the search: the record of
// an id in the "x,y" form (exactly as the hex grid writes it) lives in a tile
// of 8 x 8 cells at its column and row, so that the search reaches a cell's
// record without hashing its text and finds its neighbours' records beside
// it, whatever order the table was filled in. Tiles are found through a grid
// over the tiles' bounding box, or a hash of tile positions while the tiles
// are too spread out for one (the grid comes back once they fill it). Any
// other id text is kept by text.
//
// References to records stay valid until their id is erased or the table is
// cleared. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/MapPointInMainProj.h"

namespace bx {

class MapPointInfoTable {
public:
    MapPointInfoTable();
    ~MapPointInfoTable();
    MapPointInfoTable(MapPointInfoTable&&) noexcept;
    MapPointInfoTable& operator=(MapPointInfoTable&&) noexcept;

    // The record of `id`, added with default fields when there is none.
    MapPointInMainProj& operator[](const std::string& id);
    // The record of `id`, or null when there is none.
    const MapPointInMainProj* Find(const std::string& id) const;
    MapPointInMainProj* Find(const std::string& id);
    // The record of `id`; throws an argument exception when there is none.
    const MapPointInMainProj& at(const std::string& id) const;
    MapPointInMainProj& at(const std::string& id);
    size_t count(const std::string& id) const { return Find(id) ? 1 : 0; }
    // Removes the record of `id`; false when there was none.
    bool erase(const std::string& id);
    size_t size() const { return _count; }
    void clear();

    // Calls f(id, record) for every record, in no particular order; the id
    // is valid during the call only, and the table must not gain or lose ids
    // meanwhile.
    template <class F>
    void ForEach(F&& f) const {
        std::string id;
        for (const auto& tile : _tiles)
            for (uint64_t bits = tile->present; bits; bits &= bits - 1) {
                int slot = __builtin_ctzll(bits);
                CellId(id, tile->tx, tile->ty, slot);
                f(static_cast<const std::string&>(id), static_cast<const MapPointInMainProj&>(tile->records[slot]));
            }
        for (const auto& [text, record] : _byText) f(text, record);
    }
    template <class F>
    void ForEach(F&& f) {
        std::string id;
        for (auto& tile : _tiles)
            for (uint64_t bits = tile->present; bits; bits &= bits - 1) {
                int slot = __builtin_ctzll(bits);
                CellId(id, tile->tx, tile->ty, slot);
                f(static_cast<const std::string&>(id), tile->records[slot]);
            }
        for (auto& [text, record] : _byText) f(text, record);
    }

    // Calls f(record) for every record, in no particular order.
    template <class F>
    void ForEachRecord(F&& f) const {
        for (const auto& tile : _tiles)
            for (uint64_t bits = tile->present; bits; bits &= bits - 1)
                f(static_cast<const MapPointInMainProj&>(tile->records[__builtin_ctzll(bits)]));
        for (const auto& entry : _byText) f(entry.second);
    }

    // The record of the cell (x, y), whose id is "x,y", or null.
    const MapPointInMainProj* FindCell(int32_t x, int32_t y) const {
        const Tile* tile = TileAt(x >> kShift, y >> kShift);
        if (!tile) return nullptr;
        int slot = SlotOf(x, y);
        return (tile->present >> slot) & 1 ? &tile->records[slot] : nullptr;
    }

    // Starts fetching the records of the cell (x, y) and of the cells above
    // and below it, for a reader that will soon look them up.
    void PrefetchCell(int32_t x, int32_t y) const {
        for (int64_t step = -1; step <= 1; ++step) {
            auto row = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(int64_t{y} + step)));
            if (const Tile* tile = TileAt(x >> kShift, row >> kShift)) __builtin_prefetch(&tile->records[SlotOf(x, row)]);
        }
    }

private:
    static constexpr int kShift = 3, kSide = 1 << kShift;
    struct Tile {
        int32_t tx = 0, ty = 0;  // column and row >> kShift
        uint64_t present = 0;    // bit per slot
        MapPointInMainProj records[kSide * kSide];
    };
    static int SlotOf(int32_t x, int32_t y) {
        return static_cast<int>(((static_cast<uint32_t>(y) & (kSide - 1)) << kShift) |
                                (static_cast<uint32_t>(x) & (kSide - 1)));
    }
    static void CellId(std::string& out, int32_t tx, int32_t ty, int slot);

    const Tile* TileAt(int32_t tx, int32_t ty) const {
        if (!_grid.empty()) {
            uint64_t cx = static_cast<uint64_t>(int64_t{tx} - _gx), cy = static_cast<uint64_t>(int64_t{ty} - _gy);
            return cx < _gw && cy < _gh ? _grid[cy * _gw + cx] : nullptr;
        }
        return _tiles.empty() ? nullptr : SpreadTileAt(tx, ty);
    }
    const Tile* SpreadTileAt(int32_t tx, int32_t ty) const;
    Tile& TileFor(int32_t tx, int32_t ty);
    bool PlaceInGrid(Tile* tile);
    void MakeGrid(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    static uint64_t Key(int32_t tx, int32_t ty) {
        return (uint64_t{static_cast<uint32_t>(tx)} << 32) | static_cast<uint32_t>(ty);
    }

    std::vector<std::unique_ptr<Tile>> _tiles;
    // Tiles by position: a grid over their bounding box while it is not too
    // sparse, else a hash.
    std::vector<Tile*> _grid;
    int64_t _gx = 0, _gy = 0;
    uint64_t _gw = 0, _gh = 0;
    std::unordered_map<uint64_t, Tile*> _spread;
    int64_t _bx0 = 0, _by0 = 0, _bx1 = -1, _by1 = -1;  // the tiles' bounding box
    // ids not in the "x,y" form
    std::unordered_map<std::string, MapPointInMainProj> _byText;
    size_t _count = 0;
};

}  // namespace bx
