// Sections: [SECTION] index, [SECTION] roads and results, [SECTION] search.
//
// Call flow of a search: collect the targets; settle the start; expand the
// start; then pop the cheapest open road (ties: the one found first) and
// expand its cell until no road is open or the last target was found.
// Expanding a cell enters each cell of its ring (or of the ring at 2 for a
// city) that is on the map and not settled, after redirecting a block cell to
// its centre: blocked cells are settled without a road, the others get a road
// that is opened and settled at once.
//
// The map is numbered once, at construction: every cell of a dense map is a
// slot of its bounding box (a spread-out map numbers its cells in row order
// and finds them through a hash), and every BindTo text that names no such
// slot is a node of its own after them. A search keeps per node only the road
// that settled it, and per road its cost, length, node and predecessor; texts
// are made when the gameplay code reads them.
#include "world/GetMinRoad.h"

#include <algorithm>
#include <limits>

#include "engine/Exceptions.h"
#include "world/HexGridPrivate.h"

namespace bx {

namespace {
// The live searchers by number: a road reaches its texts through the searcher.
std::vector<GetMinRoad*> g_searchers;
GetMinRoad* g_instance = nullptr;

[[noreturn]] void ThrowNull() {
    throw engine::NullReferenceException("Object reference not set to an instance of an object.");
}

// What a node is on the map (Index::Node::centre).
constexpr int32_t kOff = -2;    // no map cell: a slot of the box off the map, or a BindTo text
constexpr int32_t kAlone = -1;  // a map cell of no block
// How a node stands in the current search (Index::Node::road).
constexpr int32_t kFree = -1, kSettled = -2;  // not settled; settled without a road
}  // namespace

// ---- [SECTION] index ----

struct GetMinRoad::Index {
    // A node named by a text that is no slot of the box (dense maps) or no
    // map cell (spread-out maps): a BindTo text off the map or not written as
    // the grid writes ids.
    struct Extra {
        std::string text;
        int32_t x = 0, y = 0;
        bool readable = false;  // reads as a cell id
    };

    bool dense = true;
    // Dense maps: the bounding box of the cells; node = slot.
    int64_t minX = 0, minY = 0;
    uint64_t width = 0, height = 0;
    // Per node: kOff, kAlone, or the node of the block centre named by the
    // cell's BindTo; and the road that settled it in the current search (the
    // two side by side, since the search reads both for every step).
    struct Node {
        int32_t centre = kOff;
        int32_t road = kFree;
    };
    std::vector<Node> node;
    // Spread-out maps: cells by position, and positions by node.
    std::unordered_map<uint64_t, int32_t> byPos;
    std::vector<int32_t> posX, posY;
    int32_t base = 0;  // first extra node
    std::vector<Extra> extras;
    std::unordered_map<std::string, int32_t> extraByText;
    std::vector<uint32_t> cityTypes;  // sorted
    std::vector<hexgrid::Offset> ring[3][2];  // [distance][row parity]

    static uint64_t Key(int32_t x, int32_t y) {
        return (uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(y);
    }
    size_t NodeCount() const { return static_cast<size_t>(base) + extras.size(); }

    // The node at (x, y) whatever is there (dense: a slot of the box), or -1.
    int32_t NodeAt(int32_t x, int32_t y) const {
        if (dense) {
            uint64_t cx = static_cast<uint64_t>(int64_t{x} - minX), cy = static_cast<uint64_t>(int64_t{y} - minY);
            return cx < width && cy < height ? static_cast<int32_t>(cy * width + cx) : -1;
        }
        auto it = byPos.find(Key(x, y));
        return it == byPos.end() ? -1 : it->second;
    }
    // The node of an id text, or -1 when the text names none.
    int32_t NodeOf(const std::string& text) const {
        int32_t x, y;
        if (hexgrid::ParsePlainPid(text, x, y))
            if (int32_t node = NodeAt(x, y); node >= 0) return node;
        auto it = extraByText.find(text);
        return it == extraByText.end() ? -1 : it->second;
    }
    int32_t AddNode(const std::string& text) {
        if (int32_t node = NodeOf(text); node >= 0) return node;
        auto node = static_cast<int32_t>(NodeCount());
        Extra e;
        e.text = text;
        try {
            hexgrid::ParsePid(text, e.x, e.y);
            e.readable = true;
        } catch (const engine::Exception&) {
        }
        extras.push_back(std::move(e));
        extraByText.emplace(text, node);
        return node;
    }
    void Position(int32_t node, int32_t& x, int32_t& y) const {
        if (node >= base) {
            const Extra& e = extras[static_cast<size_t>(node - base)];
            x = e.x, y = e.y;
        } else if (dense) {
            x = static_cast<int32_t>(minX + static_cast<int64_t>(static_cast<uint64_t>(node) % width));
            y = static_cast<int32_t>(minY + static_cast<int64_t>(static_cast<uint64_t>(node) / width));
        } else {
            x = posX[static_cast<size_t>(node)], y = posY[static_cast<size_t>(node)];
        }
    }
    // The point record of a node in this search's table, or null.
    const MapPointInMainProj* RecordOf(const MapPointInfoTable& info, int32_t node) const {
        if (node >= base) {
            const Extra& e = extras[static_cast<size_t>(node - base)];
            return info.Find(e.text);
        }
        int32_t x, y;
        Position(node, x, y);
        return info.FindCell(x, y);
    }
    __attribute__((always_inline)) bool IsCity(uint32_t type) const {
        if (cityTypes.size() <= 8) return std::find(cityTypes.begin(), cityTypes.end(), type) != cityTypes.end();
        return std::binary_search(cityTypes.begin(), cityTypes.end(), type);
    }

    // The map cells of an index, as the search steps onto them. At(x, y) gives
    // the node of the map cell there, or -1; `centre` gets the node of its block
    // centre, or kAlone.
    struct DenseCells {
        const Node* node;
        int64_t minX, minY;
        uint64_t width, height;
        int32_t At(int32_t x, int32_t y, int32_t& centre) const {
            uint64_t cx = static_cast<uint64_t>(int64_t{x} - minX), cy = static_cast<uint64_t>(int64_t{y} - minY);
            if (cx >= width || cy >= height) return -1;
            auto slot = static_cast<int32_t>(cy * width + cx);
            centre = node[slot].centre;
            return centre == kOff ? -1 : slot;
        }
        // Starts fetching the nodes around (x, y).
        void Prefetch(int32_t x, int32_t y) const {
            uint64_t cx = static_cast<uint64_t>(int64_t{x} - minX), cy = static_cast<uint64_t>(int64_t{y} - minY);
            if (cx >= width || cy >= height) return;
            const Node* at = node + cy * width + cx;
            __builtin_prefetch(at);
            if (cy > 0) __builtin_prefetch(at - width);
            if (cy + 1 < height) __builtin_prefetch(at + width);
        }
    };
    struct SpreadCells {
        const std::unordered_map<uint64_t, int32_t>* byPos;
        const Node* node;
        int32_t At(int32_t x, int32_t y, int32_t& centre) const {
            auto it = byPos->find((uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(y));
            if (it == byPos->end()) return -1;
            centre = node[it->second].centre;
            return it->second;
        }
        void Prefetch(int32_t, int32_t) const {}
    };
};

GetMinRoad::GetMinRoad(const PointDataMap& poindData, const std::unordered_set<uint32_t>& cityType)
    : _index(std::make_unique<Index>()) {
    Index& ix = *_index;
    ix.cityTypes.assign(cityType.begin(), cityType.end());
    std::sort(ix.cityTypes.begin(), ix.cityTypes.end());

    // Only a key written as the grid writes ids is ever produced by a ring,
    // so only those keys are cells; other keys are never reached.
    struct Cell {
        int32_t x, y;
        const MapPointDataInMainProj* data;
    };
    std::vector<Cell> cells;
    cells.reserve(poindData.size());
    int64_t x0 = std::numeric_limits<int64_t>::max(), y0 = x0, x1 = std::numeric_limits<int64_t>::min(), y1 = x1;
    for (const auto& [key, data] : poindData) {
        int32_t x, y;
        if (!hexgrid::ParsePlainPid(key, x, y)) continue;
        cells.push_back({x, y, &data});
        x0 = std::min<int64_t>(x0, x), x1 = std::max<int64_t>(x1, x);
        y0 = std::min<int64_t>(y0, y), y1 = std::max<int64_t>(y1, y);
    }
    if (cells.empty()) {
        ix.width = ix.height = 0;
    } else {
        int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;
        // A box slot costs a fraction of what a cell found through a hash costs.
        ix.dense = w <= (int64_t{1} << 31) / h && w * h <= 4 * static_cast<int64_t>(cells.size()) + 65536;
    }
    if (ix.dense) {
        if (!cells.empty()) {
            ix.minX = x0, ix.minY = y0;
            ix.width = static_cast<uint64_t>(x1 - x0 + 1), ix.height = static_cast<uint64_t>(y1 - y0 + 1);
        }
        ix.node.resize(static_cast<size_t>(ix.width * ix.height));
        for (const Cell& c : cells) ix.node[static_cast<size_t>(ix.NodeAt(c.x, c.y))].centre = kAlone;
        ix.base = static_cast<int32_t>(ix.node.size());
    } else {
        // Numbered row by row, so that the state of cells near each other
        // lies near each other.
        std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        ix.node.resize(cells.size(), {kAlone, kFree});
        ix.byPos.reserve(cells.size());
        ix.posX.reserve(cells.size());
        ix.posY.reserve(cells.size());
        for (const Cell& c : cells) {
            ix.byPos.emplace(Index::Key(c.x, c.y), static_cast<int32_t>(ix.posX.size()));
            ix.posX.push_back(c.x);
            ix.posY.push_back(c.y);
        }
        ix.base = static_cast<int32_t>(cells.size());
    }
    for (const Cell& c : cells)
        if (!c.data->BindTo.empty()) {
            int32_t centre = ix.AddNode(c.data->BindTo);
            ix.node[static_cast<size_t>(ix.NodeAt(c.x, c.y))].centre = centre;
        }
    ix.node.resize(ix.NodeCount());
    for (int d = 1; d <= 2; ++d)
        for (int p = 0; p < 2; ++p) ix.ring[d][p] = hexgrid::RingOffsets(d, p);

    auto free = std::find(g_searchers.begin(), g_searchers.end(), nullptr);
    if (free == g_searchers.end()) free = g_searchers.insert(free, nullptr);
    *free = this;
    _number = static_cast<uint32_t>(free - g_searchers.begin());
    g_instance = this;
}

GetMinRoad::~GetMinRoad() {
    g_searchers[_number] = nullptr;
    if (g_instance == this) g_instance = nullptr;
}

GetMinRoad* GetMinRoad::Instance() { return g_instance; }

// ---- [SECTION] roads and results ----

// Texts made for the roads of the last search, by node (one road per node).
struct GetMinRoad::RoadTexts {
    std::unordered_map<int32_t, std::string> pid, path;
};

const std::string& GetMinRoad::TheRoad::Pid() const { return g_searchers[_owner]->PidOf(*this); }
const std::string& GetMinRoad::TheRoad::path() const { return g_searchers[_owner]->PathOf(*this); }

const std::string& GetMinRoad::PidOf(const TheRoad& road) const {
    const Index& ix = *_index;
    if (road._node >= ix.base) return ix.extras[static_cast<size_t>(road._node - ix.base)].text;
    if (!_texts) _texts = std::make_unique<RoadTexts>();
    int32_t x, y;
    ix.Position(road._node, x, y);
    auto [it, added] = _texts->pid.try_emplace(road._node);
    if (added) it->second = hexgrid::MakePid(x, y);
    return it->second;
}

const std::string& GetMinRoad::PathOf(const TheRoad& road) const {
    if (!_texts) _texts = std::make_unique<RoadTexts>();
    auto& paths = _texts->path;
    if (auto it = paths.find(road._node); it != paths.end()) return it->second;
    // Only the texts asked for are kept: keeping every text along the way
    // would cost memory quadratic in the road's length.
    std::vector<const TheRoad*> chain;
    size_t size = 0;
    const std::string* base = &_startPid;
    for (const TheRoad* r = &road;;) {
        chain.push_back(r);
        size += PidOf(*r).size() + 1;
        if (r->_parent < 0) break;
        r = &_result.At(static_cast<size_t>(r->_parent));
        if (auto it = paths.find(r->_node); it != paths.end()) {
            base = &it->second;
            break;
        }
    }
    std::string text;
    text.reserve(base->size() + size);
    text.append(*base);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) text.append(1, '|').append(PidOf(**it));
    return paths.emplace(road._node, std::move(text)).first->second;
}

// ---- [SECTION] search ----

namespace {
// Open roads by (cost, road number). Road numbers are unique and follow
// the order roads are found in, so the order of removal is fully
// determined. An entry carries what expanding its cell needs.
struct Open {
    int64_t cost;
    uint32_t road;
    int32_t x, y;
    uint32_t info;  // the road's length, and the flags below
};
constexpr size_t kPrefetchAhead = 4;
constexpr uint32_t kCity = 1u << 31, kUnreadable = 1u << 30, kLength = kUnreadable - 1;
// While no cost falls below the last one taken (no negative entry
// costs), the roads wait in a radix heap: bucket b > 0 holds the costs
// whose highest bit differing from the last cost taken is bit b - 1,
// bucket 0 the costs equal to it, each bucket in the order its roads
// came (so equal costs leave in road order). A cost below the last one
// moves every open road to a binary heap for the rest of the search.
struct OpenQueue {
    std::vector<Open> buckets[65];
    size_t head = 0;  // next road to take from bucket 0
    uint64_t last = 0;
    size_t count = 0;
    bool radix = true;
    std::vector<Open> heap;  // after a falling cost; std's heap order puts the least (cost, road) on top

    static bool After(const Open& a, const Open& b) {
        return a.cost > b.cost || (a.cost == b.cost && a.road > b.road);
    }
    int Bucket(uint64_t cost) const {
        uint64_t bits = cost ^ last;
        return bits ? 64 - __builtin_clzll(bits) : 0;
    }
    bool empty() const { return count == 0; }
    void clear() {
        for (auto& b : buckets) b.clear();
        head = 0;
        last = 0;
        count = 0;
        radix = true;
        heap.clear();
    }
    __attribute__((always_inline)) void Push(const Open& v) {
        ++count;
        if (radix && v.cost >= 0 && static_cast<uint64_t>(v.cost) >= last)
            buckets[Bucket(static_cast<uint64_t>(v.cost))].push_back(v);
        else
            PushFalling(v);
    }
    void PushFalling(const Open& v) {
        if (radix) {
            radix = false;
            heap.assign(buckets[0].begin() + static_cast<std::ptrdiff_t>(head), buckets[0].end());
            for (int b = 1; b < 65; ++b) heap.insert(heap.end(), buckets[b].begin(), buckets[b].end());
            for (auto& b : buckets) b.clear();
            head = 0;
            std::make_heap(heap.begin(), heap.end(), After);
        }
        heap.push_back(v);
        std::push_heap(heap.begin(), heap.end(), After);
    }
    // The road `ahead` places after the next one to leave, when it has the
    // cost of the next one; else null.
    const Open* Ahead(size_t ahead) const {
        return radix && head + ahead < buckets[0].size() ? &buckets[0][head + ahead] : nullptr;
    }
    Open Pop() {
        --count;
        if (!radix) {
            std::pop_heap(heap.begin(), heap.end(), After);
            Open top = heap.back();
            heap.pop_back();
            return top;
        }
        if (head == buckets[0].size()) {
            buckets[0].clear();
            head = 0;
            int b = 1;
            while (buckets[b].empty()) ++b;
            auto& from = buckets[b];
            uint64_t least = static_cast<uint64_t>(from.front().cost);
            for (const Open& o : from) least = std::min(least, static_cast<uint64_t>(o.cost));
            last = least;
            for (const Open& o : from) buckets[Bucket(static_cast<uint64_t>(o.cost))].push_back(o);
            from.clear();
        }
        return buckets[0][head++];
    }
};
// The point numbers still to reach: a short list, or a set when long.
struct Targets {
    std::vector<uint32_t> list;
    std::unordered_set<uint32_t> set;
    size_t left = 0;
    void Clear() {
        list.clear();
        set.clear();
        left = 0;
    }
    void Add(uint32_t id) { list.push_back(id); }
    void Seal() {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        left = list.size();
        if (left > 16) {
            set.insert(list.begin(), list.end());
            list.clear();
        }
    }
    // True when `id` was the last target left.
    __attribute__((always_inline)) bool Reach(uint32_t id) { return left != 0 && Remove(id); }
    bool Remove(uint32_t id) {
        if (!set.empty() || list.empty()) {
            if (!set.erase(id)) return false;
        } else {
            auto it = std::find(list.begin(), list.end(), id);
            if (it == list.end()) return false;
            *it = list.back();
            list.pop_back();
        }
        return --left == 0;
    }
};
}  // namespace

// Per-search state, kept between searches so that its memory is reused.
struct GetMinRoad::SearchState {
    std::vector<int32_t> settled;  // nodes settled without a road, the start's included
    OpenQueue open;
    Targets targets;
};

const GetMinRoad::TheRoad* GetMinRoad::RoadResult::Find(const std::string& pid) const {
    if (!_owner->_state) return nullptr;
    int32_t node = _owner->_index->NodeOf(pid);
    if (node < 0) return nullptr;
    int32_t road = _owner->_index->node[static_cast<size_t>(node)].road;
    return road >= 0 ? &At(static_cast<size_t>(road)) : nullptr;
}

bool GetMinRoad::RoadResult::TryGetValue(const std::string& pid, const TheRoad*& road) const {
    road = Find(pid);
    return road != nullptr;
}

bool GetMinRoad::RoadResult::ContainsKey(const std::string& pid) const { return Find(pid) != nullptr; }

const GetMinRoad::TheRoad& GetMinRoad::RoadResult::operator[](const std::string& pid) const {
    if (const TheRoad* road = Find(pid)) return *road;
    throw engine::ArgumentException("The given key '" + pid + "' was not present in the dictionary.");
}

// Forgets the last search: the marks it set, its roads and their texts.
void GetMinRoad::Begin() {
    if (!_state) _state = std::make_unique<SearchState>();
    SearchState& st = *_state;
    auto& node = _index->node;
    for (size_t i = 0; i < _result._count; ++i) node[static_cast<size_t>(_result.At(i)._node)].road = kFree;
    for (int32_t n : st.settled) node[static_cast<size_t>(n)].road = kFree;
    st.settled.clear();
    st.open.clear();
    st.targets.Clear();
    _result._count = 0;
    _texts.reset();
}

void GetMinRoad::Search(const std::string& startcid, uint32_t startPointId, const RoadResult*& roadresult,
                        const std::vector<MapArmyInMainProj>& armyData, const PointInfoMap& pointInfo,
                        uint32_t selfId, uint32_t allianceId, int64_t currentTime) {
    Begin();
    for (const auto& army : armyData)
        if (army.NextPoint == 0 && army.LastPoint != startPointId) _state->targets.Add(army.LastPoint);
    _state->targets.Seal();
    const Index& ix = *_index;
    if (ix.dense)
        Run(Index::DenseCells{ix.node.data(), ix.minX, ix.minY, ix.width, ix.height}, startcid, false, pointInfo, selfId,
            allianceId, currentTime);
    else
        Run(Index::SpreadCells{&ix.byPos, ix.node.data()}, startcid, false, pointInfo, selfId, allianceId, currentTime);
    roadresult = &_result;
}

void GetMinRoad::SearchRoadFromSelfPoint(const std::string& startcid, uint32_t startPointId,
                                         const RoadResult*& roadresult,
                                         const std::unordered_set<uint32_t>& pointType,
                                         const PointInfoMap& pointInfo, uint32_t selfId, uint32_t allianceId,
                                         int64_t currentTime) {
    Begin();
    pointInfo.ForEachRecord([&](const MapPointInMainProj& point) {
        if (point.Owner == selfId && point.Id != startPointId && pointType.count(point.Type))
            _state->targets.Add(point.Id);
    });
    _state->targets.Seal();
    const Index& ix = *_index;
    if (ix.dense)
        Run(Index::DenseCells{ix.node.data(), ix.minX, ix.minY, ix.width, ix.height}, startcid, true, pointInfo, selfId,
            allianceId, currentTime);
    else
        Run(Index::SpreadCells{&ix.byPos, ix.node.data()}, startcid, true, pointInfo, selfId, allianceId, currentTime);
    roadresult = &_result;
}

template <class Layout>
void GetMinRoad::Run(const Layout& cells, const std::string& startcid, bool unitSteps, const PointInfoMap& pointInfo,
                     uint32_t selfId, uint32_t allianceId, int64_t currentTime) {
    const Index& ix = *_index;
    SearchState& st = *_state;
    Index::Node* node = _index->node.data();
    _startPid = startcid;
    bool stopped = false;

    // Enters the ring cells around (x, y) from the road `from` (-1: the start).
    auto expand = [&](int32_t x, int32_t y, bool city, int32_t from, int64_t edge, uint32_t length)
                      __attribute__((always_inline)) {
        for (const auto& off : ix.ring[city ? 2 : 1][y & 1]) {
            int32_t cx = hexgrid::Wrap(int64_t{x} + off.dx), cy = hexgrid::Wrap(int64_t{y} + off.dy);
            int32_t centre;
            int32_t n = cells.At(cx, cy, centre);
            if (n < 0 || node[n].road != kFree) continue;
            const MapPointInMainProj* q;
            if (centre != kAlone) {
                n = centre;
                if (node[n].road != kFree) continue;
                q = ix.RecordOf(pointInfo, n);
                ix.Position(n, cx, cy);
            } else {
                q = pointInfo.FindCell(cx, cy);
            }
            if (!q) ThrowNull();
            bool friendly = q->Owner == selfId || (allianceId != 0 && q->Owner == allianceId);
            if (!friendly && currentTime < static_cast<int64_t>(q->Protect)) {
                node[n].road = kSettled;
                st.settled.push_back(n);
                continue;
            }
            auto road = static_cast<uint32_t>(_result._count);
            if ((road >> RoadResult::kShift) == _result._chunks.size())
                _result._chunks.push_back(std::make_unique<TheRoad[]>(RoadResult::kChunk));
            TheRoad& r = _result.At(_result._count++);
            r._node = n;
            r._parent = from;
            r._length = static_cast<int32_t>(length + 1);
            r._edge = edge + (unitSteps ? 1 : int64_t{q->Edge});
            r._owner = _number;
            node[n].road = static_cast<int32_t>(road);
            uint32_t info = (length + 1) | (ix.IsCity(q->Type) ? kCity : 0);
            if (n >= ix.base && !ix.extras[static_cast<size_t>(n - ix.base)].readable) info |= kUnreadable;
            st.open.Push({r._edge, road, cx, cy, info});
            if (st.targets.Reach(q->Id)) {
                stopped = true;
                st.open.clear();
                return;
            }
        }
    };

    // The start: settled without a road; its record must exist before its id
    // is read.
    if (int32_t start = ix.NodeOf(startcid); start >= 0) {
        node[start].road = kSettled;
        st.settled.push_back(start);
    }
    const MapPointInMainProj* startPoint = pointInfo.Find(startcid);  // the start may be no node
    if (!startPoint) ThrowNull();
    int32_t sx, sy;
    hexgrid::ParsePid(startcid, sx, sy);
    expand(sx, sy, ix.IsCity(startPoint->Type), -1, 0, 0);

    while (!stopped && !st.open.empty()) {
        Open k = st.open.Pop();
        // The roads taken next are known while their cost is the current
        // one: start fetching what expanding them reads.
        if (const Open* next = st.open.Ahead(kPrefetchAhead)) {
            cells.Prefetch(next->x, next->y);
            pointInfo.PrefetchCell(next->x, next->y);
        }
        if (k.info & kUnreadable) {
            int32_t x, y;
            hexgrid::ParsePid(PidOf(_result.At(k.road)), x, y);  // throws its reading error
        }
        expand(k.x, k.y, (k.info & kCity) != 0, static_cast<int32_t>(k.road), k.cost, k.info & kLength);
    }
}

}  // namespace bx
