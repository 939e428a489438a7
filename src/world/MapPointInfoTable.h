#pragma once
// The point records of one road search by cell id ("x,y").
//
// A dictionary from id text to record, laid out for the search: records of
// ids in the "x,y" form sit in a box by column and row (or in a hash by
// position when the ids are spread out), so that the search reaches a cell's
// record without hashing its text; any other id text is kept by text.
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

    // Calls f(id, record) for every record, in no particular order; the
    // table must not gain or lose ids meanwhile.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t i = 0; i < _records.size(); ++i)
            if (_live[i]) f(_ids[i], _records[i]);
    }
    template <class F>
    void ForEach(F&& f) {
        for (size_t i = 0; i < _records.size(); ++i)
            if (_live[i]) f(_ids[i], _records[i]);
    }

    // The record of the cell (x, y), whose id is "x,y", or null.
    const MapPointInMainProj* FindCell(int32_t x, int32_t y) const {
        int32_t slot = CellSlot(x, y);
        return slot < 0 ? nullptr : &_records[static_cast<size_t>(slot)];
    }

private:
    // Records in chunks of fixed size: stable addresses, cheap indexing.
    class Records {
    public:
        size_t size() const { return _size; }
        MapPointInMainProj& operator[](size_t i) { return _chunks[i >> kShift][i & kMask]; }
        const MapPointInMainProj& operator[](size_t i) const { return _chunks[i >> kShift][i & kMask]; }
        void emplace_back() {
            if ((_size >> kShift) == _chunks.size()) _chunks.push_back(std::make_unique<MapPointInMainProj[]>(kChunk));
            (*this)[_size++] = {};
        }
        void clear() {
            _chunks.clear();
            _size = 0;
        }

    private:
        static constexpr size_t kShift = 10, kChunk = size_t{1} << kShift, kMask = kChunk - 1;
        std::vector<std::unique_ptr<MapPointInMainProj[]>> _chunks;
        size_t _size = 0;
    };

    int32_t CellSlot(int32_t x, int32_t y) const {
        if (_dense) {
            int64_t cx = int64_t{x} - _minX, cy = int64_t{y} - _minY;
            if (cx < 0 || cy < 0 || cx >= _width || cy >= _height) return -1;
            return _box[static_cast<size_t>(cy * _width + cx)];
        }
        auto it = _sparse.find(Key(x, y));
        return it == _sparse.end() ? -1 : it->second;
    }
    static uint64_t Key(int32_t x, int32_t y) {
        return (uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(y);
    }
    int32_t SlotOf(const std::string& id) const;
    void PlaceCell(int32_t x, int32_t y, int32_t slot);

    // by slot; records apart from their ids so that a search reads them densely
    Records _records;
    std::vector<std::string> _ids;
    std::vector<uint8_t> _live;
    std::vector<int32_t> _free;
    size_t _count = 0;
    size_t _cells = 0;
    // cells by position: a box while the cells fill it, else a hash
    bool _dense = true;
    int64_t _minX = 0, _minY = 0, _width = 0, _height = 0;
    std::vector<int32_t> _box;
    std::unordered_map<uint64_t, int32_t> _sparse;
    // ids not in the "x,y" form
    std::unordered_map<std::string, int32_t> _byText;
};

}  // namespace bx
