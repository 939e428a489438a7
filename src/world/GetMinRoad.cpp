// Sections: [SECTION] index, [SECTION] roads and results, [SECTION] search.
//
// Call flow of a search: collect the targets; settle the start; expand the
// start; then pop the cheapest open road (ties: the one found first) and
// expand its cell until no road is open or the last target was found.
// Expanding a cell enters each cell of its ring (or of the ring at 2 for a
// city) that is on the map and not settled, after redirecting a block cell to
// its centre: blocked cells are settled without a road, the others get a road
// that is opened and settled at once.
#include "world/GetMinRoad.h"

#include <algorithm>
#include <limits>

#include "engine/Exceptions.h"
#include "world/HexGridPrivate.h"

namespace bx {

namespace {
GetMinRoad* g_instance = nullptr;

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

[[noreturn]] void ThrowNull() {
    throw engine::NullReferenceException("Object reference not set to an instance of an object.");
}
}  // namespace

// ---- [SECTION] index ----

// The map as integer nodes, built once: every cell with a static record
// (under its "x,y" text; only these are in the box or hash by position) and
// every BindTo text, so that each id text the search can meet is one node.
struct GetMinRoad::Index {
    struct Node {
        int32_t x = 0, y = 0;
        bool readable = true;    // its text reads as a cell id
        bool plain = false;      // its text is exactly "x,y" of its cell
    };
    std::vector<Node> nodes;
    std::vector<int32_t> bind;  // per node: node of its block centre, -1 for none
    std::vector<const std::string*> texts;  // per node: its text, the key in byText
    std::unordered_map<std::string, int32_t> byText;
    std::vector<uint32_t> cityTypes;  // sorted

    // Cells with a static record by position: a dense box when the map fills
    // its bounding box reasonably, else a hash.
    int64_t minX = 0, minY = 0, width = 0, height = 0;
    std::vector<int32_t> box;
    std::unordered_map<uint64_t, int32_t> sparse;
    bool dense = true;

    std::vector<hexgrid::Offset> ring[3][2];  // [distance][row parity]

    int32_t NodeOf(const std::string& text) {
        auto [it, added] = byText.try_emplace(text, static_cast<int32_t>(nodes.size()));
        if (added) {
            nodes.emplace_back();
            texts.push_back(&it->first);
            Node& n = nodes.back();
            try {
                hexgrid::ParsePid(text, n.x, n.y);
                n.plain = hexgrid::MakePid(n.x, n.y) == text;
            } catch (const engine::Exception&) {
                n.readable = false;
            }
        }
        return it->second;
    }

    int32_t CellAt(int32_t x, int32_t y) const {
        if (dense) {
            int64_t cx = int64_t{x} - minX, cy = int64_t{y} - minY;
            if (cx < 0 || cy < 0 || cx >= width || cy >= height) return -1;
            return box[static_cast<size_t>(cy * width + cx)];
        }
        auto it = sparse.find((uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(y));
        return it == sparse.end() ? -1 : it->second;
    }

    bool IsCity(uint32_t type) const {
        if (cityTypes.size() <= 8) return std::find(cityTypes.begin(), cityTypes.end(), type) != cityTypes.end();
        return std::binary_search(cityTypes.begin(), cityTypes.end(), type);
    }
};

GetMinRoad::GetMinRoad(const PointDataMap& poindData, const std::unordered_set<uint32_t>& cityType)
    : _index(std::make_unique<Index>()) {
    Index& ix = *_index;
    ix.cityTypes.assign(cityType.begin(), cityType.end());
    std::sort(ix.cityTypes.begin(), ix.cityTypes.end());
    ix.nodes.reserve(poindData.size());
    ix.texts.reserve(poindData.size());
    ix.byText.reserve(poindData.size());

    // Only a key in the "x,y" form is ever produced by a ring, so only those
    // keys make cells; other keys are never reached.
    // Nodes are numbered row by row so that the per-node state of cells
    // near each other lies near each other.
    struct Cell {
        int32_t x, y;
        const std::string* key;
    };
    std::vector<Cell> keyed;
    keyed.reserve(poindData.size());
    for (const auto& [key, data] : poindData) {
        int32_t x, y;
        try {
            hexgrid::ParsePid(key, x, y);
        } catch (const engine::Exception&) {
            continue;
        }
        if (hexgrid::MakePid(x, y) == key) keyed.push_back({x, y, &key});
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const Cell& a, const Cell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<int32_t> cells;
    cells.reserve(keyed.size());
    for (const Cell& c : keyed) {
        int32_t node = ix.NodeOf(*c.key);
        cells.push_back(node);
    }
    for (const auto& [key, data] : poindData) {
        auto it = ix.byText.find(key);
        if (it == ix.byText.end() || data.BindTo.empty()) continue;
        int32_t target = ix.NodeOf(data.BindTo);
        ix.bind.resize(ix.nodes.size(), -1);
        ix.bind[static_cast<size_t>(it->second)] = target;
    }

    ix.bind.resize(ix.nodes.size(), -1);
    if (!cells.empty()) {
        int64_t x0 = std::numeric_limits<int64_t>::max(), y0 = x0, x1 = std::numeric_limits<int64_t>::min(), y1 = x1;
        for (int32_t c : cells) {
            x0 = std::min<int64_t>(x0, ix.nodes[c].x);
            x1 = std::max<int64_t>(x1, ix.nodes[c].x);
            y0 = std::min<int64_t>(y0, ix.nodes[c].y);
            y1 = std::max<int64_t>(y1, ix.nodes[c].y);
        }
        int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;
        ix.dense = w <= (int64_t{1} << 31) / h && w * h <= 4 * static_cast<int64_t>(cells.size()) + 4096;
        if (ix.dense) {
            ix.minX = x0, ix.minY = y0, ix.width = w, ix.height = h;
            ix.box.assign(static_cast<size_t>(w * h), -1);
            for (int32_t c : cells)
                ix.box[static_cast<size_t>((ix.nodes[c].y - y0) * w + (ix.nodes[c].x - x0))] = c;
        } else {
            for (int32_t c : cells)
                ix.sparse.emplace((uint64_t{static_cast<uint32_t>(ix.nodes[c].x)} << 32) |
                                      static_cast<uint32_t>(ix.nodes[c].y),
                                  c);
        }
    } else {
        ix.width = ix.height = 0;
    }
    for (int d = 1; d <= 2; ++d)
        for (int p = 0; p < 2; ++p) ix.ring[d][p] = hexgrid::RingOffsets(d, p);
    g_instance = this;
}

GetMinRoad::~GetMinRoad() {
    if (g_instance == this) g_instance = nullptr;
}

GetMinRoad* GetMinRoad::Instance() { return g_instance; }

const std::string& GetMinRoad::NodeText(int32_t node) const { return *_index->texts[static_cast<size_t>(node)]; }

// ---- [SECTION] roads and results ----

const std::string& GetMinRoad::TheRoad::Pid() const { return _owner->NodeText(_node); }

const std::string& GetMinRoad::TheRoad::path() const {
    if (_path) return *_path;
    // Only this road's text is kept: keeping every text along the way would
    // cost memory quadratic in the road's length.
    const auto& roads = _owner->_result._roads;
    std::vector<const TheRoad*> chain;
    size_t size = 0;
    const TheRoad* r = this;
    for (;;) {
        chain.push_back(r);
        size += r->Pid().size() + 1;
        if (r->_parent < 0 || roads[static_cast<size_t>(r->_parent)]._path) break;
        r = &roads[static_cast<size_t>(r->_parent)];
    }
    const std::string& base = r->_parent >= 0 ? *roads[static_cast<size_t>(r->_parent)]._path : _owner->_startPid;
    auto text = std::make_unique<std::string>();
    text->reserve(base.size() + size);
    text->append(base);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) text->append(1, '|').append((*it)->Pid());
    _path = std::move(text);
    return *_path;
}


// ---- [SECTION] search ----

// Per-search state, kept between searches so that its memory is reused. A
// node's entry is current when its stamp equals the search's stamp.
struct GetMinRoad::SearchState {
    // Open roads by (cost, creation order): a four-way heap. Creation orders
    // are unique, so the order of removal is fully determined.
    struct Open {
        int64_t cost;
        uint32_t order;
        int32_t road;
    };
    struct OpenHeap {
        std::vector<Open> items;
        static bool Before(const Open& a, const Open& b) {
            return a.cost < b.cost || (a.cost == b.cost && a.order < b.order);
        }
        bool empty() const { return items.empty(); }
        void clear() { items.clear(); }
        void Push(Open v) {
            size_t i = items.size();
            items.push_back(v);
            while (i > 0) {
                size_t parent = (i - 1) / 4;
                if (!Before(v, items[parent])) break;
                items[i] = items[parent];
                i = parent;
            }
            items[i] = v;
        }
        Open Pop() {
            Open top = items.front(), last = items.back();
            items.pop_back();
            size_t n = items.size(), i = 0;
            if (n == 0) return top;
            for (;;) {
                size_t first = 4 * i + 1;
                if (first >= n) break;
                size_t best = first, end = std::min(first + 4, n);
                for (size_t c = first + 1; c < end; ++c)
                    if (Before(items[c], items[best])) best = c;
                if (!Before(items[best], last)) break;
                items[i] = items[best];
                i = best;
            }
            items[i] = last;
            return top;
        }
    };
    struct Mark {
        uint32_t stamp = 0;  // settled in the search of this stamp
        int32_t road = -1;   // its road, -1 for none
    };
    uint32_t stamp = 0;
    std::vector<Mark> marks;  // per node
    std::vector<const MapPointInMainProj*> records;  // per road: the entered point
    OpenHeap open;
    std::unordered_set<uint32_t> targets;

    void Begin(size_t nodeCount) {
        if (marks.size() != nodeCount) {
            marks.assign(nodeCount, Mark{});
            stamp = 0;
        }
        if (++stamp == 0) {
            std::fill(marks.begin(), marks.end(), Mark{});
            stamp = 1;
        }
        records.clear();
        open.clear();
        targets.clear();
    }
    bool Settled(int32_t node) const { return marks[static_cast<size_t>(node)].stamp == stamp; }
    int32_t RoadOf(int32_t node) const { return marks[static_cast<size_t>(node)].road; }
    void Settle(int32_t node, int32_t road) { marks[static_cast<size_t>(node)] = {stamp, road}; }
};

const GetMinRoad::TheRoad* GetMinRoad::RoadResult::Find(const std::string& pid) const {
    const Index& ix = *_owner->_index;
    auto it = ix.byText.find(pid);
    if (it == ix.byText.end() || !_owner->_state) return nullptr;
    const SearchState& st = *_owner->_state;
    if (!st.Settled(it->second)) return nullptr;
    int32_t road = st.RoadOf(it->second);
    return road >= 0 && static_cast<size_t>(road) < _roads.size() ? &_roads[static_cast<size_t>(road)] : nullptr;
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

void GetMinRoad::Search(const std::string& startcid, uint32_t startPointId, const RoadResult*& roadresult,
                        const std::vector<MapArmyInMainProj>& armyData, const PointInfoMap& pointInfo,
                        uint32_t selfId, uint32_t allianceId, int64_t currentTime) {
    if (!_state) _state = std::make_unique<SearchState>();
    _state->Begin(_index->nodes.size());
    for (const auto& army : armyData)
        if (army.NextPoint == 0 && army.LastPoint != startPointId) _state->targets.insert(army.LastPoint);
    Run(startcid, false, pointInfo, selfId, allianceId, currentTime);
    roadresult = &_result;
}

void GetMinRoad::SearchRoadFromSelfPoint(const std::string& startcid, uint32_t startPointId,
                                         const RoadResult*& roadresult,
                                         const std::unordered_set<uint32_t>& pointType,
                                         const PointInfoMap& pointInfo, uint32_t selfId, uint32_t allianceId,
                                         int64_t currentTime) {
    if (!_state) _state = std::make_unique<SearchState>();
    _state->Begin(_index->nodes.size());
    pointInfo.ForEach([&](const std::string&, const MapPointInMainProj& point) {
        if (pointType.count(point.Type) && point.Owner == selfId && point.Id != startPointId)
            _state->targets.insert(point.Id);
    });
    Run(startcid, true, pointInfo, selfId, allianceId, currentTime);
    roadresult = &_result;
}

void GetMinRoad::Run(const std::string& startcid, bool unitSteps, const PointInfoMap& pointInfo, uint32_t selfId,
                     uint32_t allianceId, int64_t currentTime) {
    Index& ix = *_index;
    SearchState& st = *_state;
    _result._roads.clear();
    _startPid = startcid;

    // The point record of a node, or null.
    auto recordOf = [&](int32_t node) {
        const Index::Node& n = ix.nodes[static_cast<size_t>(node)];
        return n.plain ? pointInfo.FindCell(n.x, n.y) : pointInfo.Find(*ix.texts[static_cast<size_t>(node)]);
    };
    bool stopped = false;
    uint32_t order = 0;

    // Enters the ring cells around (x, y) from the road `from` (-1: the start).
    // A first pass finds the cells and starts fetching their records; the
    // second enters them in ring order, checking again what entering the
    // earlier ones has settled.
    struct Candidate {
        int32_t cell, node;
        const MapPointInMainProj* record;
    };
    Candidate candidates[12];
    auto expand = [&](int32_t x, int32_t y, const MapPointInMainProj* point, int32_t from, int64_t edge,
                      int32_t length) {
        const auto& ring = ix.ring[ix.IsCity(point->Type) ? 2 : 1][y & 1];
        int count = 0;
        for (const auto& off : ring) {
            int32_t cx = Wrap(int64_t{x} + off.dx), cy = Wrap(int64_t{y} + off.dy);
            int32_t cell = ix.CellAt(cx, cy);
            if (cell < 0 || st.Settled(cell)) continue;
            int32_t centre = ix.bind[static_cast<size_t>(cell)];
            int32_t n = centre >= 0 ? centre : cell;
            if (st.Settled(n)) continue;
            const MapPointInMainProj* record = centre >= 0 ? recordOf(n) : pointInfo.FindCell(cx, cy);
            if (record) __builtin_prefetch(record);
            candidates[count++] = {cell, n, record};
        }
        for (int i = 0; i < count; ++i) {
            auto [cell, n, q] = candidates[i];
            if (st.Settled(cell) || st.Settled(n)) continue;
            if (!q) ThrowNull();
            bool friendly = q->Owner == selfId || (allianceId != 0 && q->Owner == allianceId);
            if (!friendly && currentTime < static_cast<int64_t>(q->Protect)) {
                st.Settle(n, -1);
                continue;
            }
            auto road = static_cast<int32_t>(_result._roads.size());
            TheRoad& r = _result._roads.emplace_back();
            r._owner = this;
            r._node = n;
            r._parent = from;
            r._length = length + 1;
            r._edge = edge + (unitSteps ? 1 : int64_t{q->Edge});
            st.records.push_back(q);
            st.open.Push({r._edge, order++, road});
            st.Settle(n, road);
            if (!st.targets.empty() && st.targets.erase(q->Id) && st.targets.empty()) {
                stopped = true;
                st.open.clear();
                return;
            }
        }
    };

    // The start: settled without a road; its record must exist before its id
    // is read.
    auto startNode = ix.byText.find(startcid);
    if (startNode != ix.byText.end()) st.Settle(startNode->second, -1);
    const MapPointInMainProj* startPoint = pointInfo.Find(startcid);  // the start may be no node
    if (!startPoint) ThrowNull();
    int32_t sx, sy;
    hexgrid::ParsePid(startcid, sx, sy);
    expand(sx, sy, startPoint, -1, 0, 0);

    while (!stopped && !st.open.empty()) {
        int32_t road = st.open.Pop().road;
        const TheRoad& k = _result._roads[static_cast<size_t>(road)];
        const Index::Node& node = ix.nodes[static_cast<size_t>(k._node)];
        if (!node.readable) {
            int32_t x, y;
            hexgrid::ParsePid(*ix.texts[static_cast<size_t>(k._node)], x, y);  // throws its reading error
        }
        // Copies: expanding appends roads and may move k.
        int32_t kx = node.x, ky = node.y, length = k._length;
        int64_t edge = k._edge;
        expand(kx, ky, st.records[static_cast<size_t>(road)], road, edge, length);
    }
}

}  // namespace bx
