#include "world/MapPointInfoTable.h"

#include <algorithm>

#include "engine/Exceptions.h"
#include "world/HexGridPrivate.h"

namespace bx {

namespace {
// The cell of an id in the "x,y" form (exactly as MakePid writes it).
bool CellOf(const std::string& id, int32_t& x, int32_t& y) {
    size_t comma = id.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == id.size()) return false;
    auto plain = [](const std::string& s, size_t from, size_t to) {
        if (s[from] == '-') ++from;
        if (from == to) return false;
        if (s[from] == '0' && to - from > 1) return false;
        for (size_t i = from; i < to; ++i)
            if (s[i] < '0' || s[i] > '9') return false;
        return to - from <= 10;
    };
    if (!plain(id, 0, comma) || !plain(id, comma + 1, id.size())) return false;
    try {
        hexgrid::ParsePid(id, x, y);
    } catch (const engine::Exception&) {
        return false;
    }
    return hexgrid::MakePid(x, y) == id;
}
}  // namespace

int32_t MapPointInfoTable::SlotOf(const std::string& id) const {
    int32_t x, y;
    if (CellOf(id, x, y)) return CellSlot(x, y);
    auto it = _byText.find(id);
    return it == _byText.end() ? -1 : it->second;
}

const MapPointInMainProj* MapPointInfoTable::Find(const std::string& id) const {
    int32_t slot = SlotOf(id);
    return slot < 0 ? nullptr : &_records[static_cast<size_t>(slot)];
}

MapPointInMainProj* MapPointInfoTable::Find(const std::string& id) {
    int32_t slot = SlotOf(id);
    return slot < 0 ? nullptr : &_records[static_cast<size_t>(slot)];
}

const MapPointInMainProj& MapPointInfoTable::at(const std::string& id) const {
    if (const auto* r = Find(id)) return *r;
    throw engine::ArgumentException("The given key '" + id + "' was not present in the dictionary.");
}

MapPointInMainProj& MapPointInfoTable::at(const std::string& id) {
    if (auto* r = Find(id)) return *r;
    throw engine::ArgumentException("The given key '" + id + "' was not present in the dictionary.");
}

void MapPointInfoTable::PlaceCell(int32_t x, int32_t y, int32_t slot) {
    ++_cells;
    if (_dense) {
        int64_t cx = int64_t{x} - _minX, cy = int64_t{y} - _minY;
        if (_width > 0 && cx >= 0 && cy >= 0 && cx < _width && cy < _height) {
            _box[static_cast<size_t>(cy * _width + cx)] = slot;
            return;
        }
        // Grow the box around the new cell with room to spare on that side,
        // or give it up for a hash when the cells would fill it too thinly.
        int64_t x0 = _width ? std::min<int64_t>(_minX, x) : x, y0 = _width ? std::min<int64_t>(_minY, y) : y;
        int64_t x1 = _width ? std::max<int64_t>(_minX + _width - 1, x) : x;
        int64_t y1 = _width ? std::max<int64_t>(_minY + _height - 1, y) : y;
        int64_t spareX = std::max<int64_t>(8, (x1 - x0) / 2), spareY = std::max<int64_t>(8, (y1 - y0) / 2);
        if (x < _minX || !_width) x0 -= spareX;
        if (x > _minX + _width - 1 || !_width) x1 += spareX;
        if (y < _minY || !_width) y0 -= spareY;
        if (y > _minY + _height - 1 || !_width) y1 += spareY;
        int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;
        if (w <= (int64_t{1} << 30) / h && w * h <= 8 * static_cast<int64_t>(_cells) + 65536) {
            std::vector<int32_t> box(static_cast<size_t>(w * h), -1);
            for (int64_t row = 0; row < _height; ++row)
                std::copy_n(_box.begin() + row * _width, _width,
                            box.begin() + ((row + _minY - y0) * w + (_minX - x0)));
            _box = std::move(box);
            _minX = x0, _minY = y0, _width = w, _height = h;
            _box[static_cast<size_t>((int64_t{y} - y0) * w + (int64_t{x} - x0))] = slot;
            return;
        }
        _dense = false;
        for (int64_t row = 0; row < _height; ++row)
            for (int64_t col = 0; col < _width; ++col)
                if (int32_t s = _box[static_cast<size_t>(row * _width + col)]; s >= 0)
                    _sparse.emplace(Key(static_cast<int32_t>(col + _minX), static_cast<int32_t>(row + _minY)), s);
        _box.clear();
        _box.shrink_to_fit();
    }
    _sparse.emplace(Key(x, y), slot);
}

MapPointInMainProj& MapPointInfoTable::operator[](const std::string& id) {
    int32_t x, y;
    bool cell = CellOf(id, x, y);
    int32_t slot = cell ? CellSlot(x, y) : -1;
    if (!cell) {
        auto it = _byText.find(id);
        if (it != _byText.end()) slot = it->second;
    }
    if (slot >= 0) return _records[static_cast<size_t>(slot)];
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<int32_t>(_records.size());
        _records.emplace_back();
        _ids.emplace_back();
        _live.push_back(0);
    }
    auto i = static_cast<size_t>(slot);
    _ids[i] = id;
    _records[i] = {};
    _live[i] = 1;
    ++_count;
    if (cell) PlaceCell(x, y, slot);
    else _byText.emplace(id, slot);
    return _records[i];
}

bool MapPointInfoTable::erase(const std::string& id) {
    int32_t x, y;
    int32_t slot = -1;
    if (CellOf(id, x, y)) {
        slot = CellSlot(x, y);
        if (slot < 0) return false;
        if (_dense) _box[static_cast<size_t>((int64_t{y} - _minY) * _width + (int64_t{x} - _minX))] = -1;
        else _sparse.erase(Key(x, y));
        --_cells;
    } else {
        auto it = _byText.find(id);
        if (it == _byText.end()) return false;
        slot = it->second;
        _byText.erase(it);
    }
    _live[static_cast<size_t>(slot)] = 0;
    _ids[static_cast<size_t>(slot)].clear();
    _free.push_back(slot);
    --_count;
    return true;
}

void MapPointInfoTable::clear() {
    _records.clear();
    _ids.clear();
    _live.clear();
    _free.clear();
    _count = _cells = 0;
    _dense = true;
    _minX = _minY = _width = _height = 0;
    _box.clear();
    _sparse.clear();
    _byText.clear();
}

}  // namespace bx
