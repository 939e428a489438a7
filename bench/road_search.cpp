// Road search on seeded square maps (entry costs 1 to 10, a seven-cell city
// every 9 x 9 cells, a tenth of the cells owned by other players and a
// twentieth of them under protection), beside a textbook Dijkstra over the
// same costs and the same city blocks on integer cells (binary heap with
// stale entries; a block cell counts as its centre, a centre goes on from the
// ring at distance 2).
//   BM_RoadSearch_Full/<n>/<fill>  a full search from the centre, with the
//       point table filled in one of four orders: row by row, cities first,
//       by sorted id text, shuffled      vs  BM_Dijkstra_Full/<n>
//   BM_RoadSearch_Targets/<n>      searches to 1 to 5 targets 20 to 100 cells
//       away, stopping at the last   vs  BM_Dijkstra_Targets/<n>
//   BM_RoadSearch_Memory/500       peak heap bytes of a new searcher's index
//       and of its first search      vs  BM_Dijkstra_Memory/500 (its block
//       table and the peak of one search)
// "s/road" and "s/cell" are the time per road found and per cell settled.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "world/GLobalHexGrid.h"
#include "world/GetMinRoad.h"

// ---- heap accounting ----
namespace {
// g_live is the sum of the usable sizes of the blocks now allocated through operator new. g_peak
// is the highest g_live seen since a Peak last lowered it.
std::atomic<int64_t> g_live{0}, g_peak{0};
void Account(int64_t delta) {
    // fetch_add returns the value from before the addition, so delta is added again to get the new
    // total.
    int64_t now = g_live.fetch_add(delta) + delta;
    int64_t peak = g_peak.load();
    // A failed exchange reloads peak with the current value, so the loop ends once this total is
    // stored or another thread has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

// Counts the block's usable size, not n, because operator delete gets only the pointer and has to
// subtract exactly what was added. A request for zero bytes becomes one byte, as malloc(0) may
// return null.
void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Account(int64_t(malloc_usable_size(p)));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    // The size has to be read while the block is still allocated, so this comes before free.
    Account(-int64_t(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

// The "x,y" text is the key of both point tables and the form of BindTo; the sscanf calls below
// turn it back into numbers.
std::string Id(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Owners made up below run from 2 to 11, so none of them is kSelf.
constexpr uint32_t kSelf = 1, kCityType = 50;
constexpr int64_t kNow = 1000;

// kFills is the number of orders and sizes both the name table and World::info; the names have to
// stay in the order of the enumerators.
enum Fill { kRows, kCitiesFirst, kText, kShuffled, kFills };
const char* const kFillNames[kFills] = {"rows", "cities_first", "text", "shuffled"};

// Heap bytes held since `base` at the peak of what ran since.
struct Peak {
    // The base is read first and the peak is then lowered to it, so earlier, higher peaks do not
    // count. Making a second Peak lowers the shared peak again, after which bytes() of the first
    // no longer covers its whole span; its base stays valid.
    int64_t base = g_live.load();
    Peak() { g_peak.store(base); }
    int64_t bytes() const { return g_peak.load() - base; }
};

// One map in two forms: text-keyed tables for GetMinRoad and flat arrays for Dijkstra. Both are
// filled from the same records, and cell (x, y) has index y * n + x in the arrays.
struct World {
    int n = 0;
    bx::GetMinRoad::PointDataMap data;
    bx::GetMinRoad::PointInfoMap info[kFills];
    std::unique_ptr<bx::GetMinRoad> search;
    // The same map as integer cells for the textbook search.
    std::vector<int32_t> cost;
    std::vector<uint8_t> blocked, city;
    std::vector<int32_t> bind;  // the block centre of a cell, -1 for none
    // One search in both forms: start and armies go to GetMinRoad, startCell and targetCells to
    // Dijkstra, and they name the same cells.
    struct Query {
        std::string start;
        int startCell;
        std::vector<bx::MapArmyInMainProj> armies;
        std::vector<int> targetCells;
    };
    std::vector<Query> queries;

    // The generator is seeded from the size, so a given n yields the same map and queries in each
    // run. The draws form one sequence: adding or removing one changes everything drawn after it.
    explicit World(int size) : n(size) {
        std::mt19937 rng(uint32_t(size) * 7919u);
        std::uniform_int_distribution<int> edge(1, 10), percent(0, 99);
        size_t cells = size_t(n) * n;
        cost.assign(cells, 0);
        blocked.assign(cells, 0);
        city.assign(cells, 0);
        bind.assign(cells, -1);
        // The records in row order, then filled into a table per order.
        std::vector<std::pair<std::string, bx::MapPointInMainProj>> records;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                std::string id = Id(x, y);
                data[id] = {};
                bx::MapPointInMainProj p;
                // The id is the cell index plus one: on a map 100 wide, (3, 2) has index 203 and
                // id 204. The queries below subtract one to get back to the index.
                p.Id = uint32_t(y * n + x + 1);
                p.Edge = edge(rng);
                int r = percent(rng);
                // Values 0 to 4 give an owner whose protection lasts until 1500, after kNow; 5 to
                // 9 give one whose protection ended at 500. So about a tenth of the cells are
                // owned and half of those are closed.
                if (r < 5) {
                    p.Owner = 2 + uint32_t(r);
                    p.Protect = uint32_t(kNow + 500);
                } else if (r < 10) {
                    p.Owner = 2 + uint32_t(r);
                    p.Protect = uint32_t(kNow - 500);
                }
                records.emplace_back(id, p);
            }
        std::vector<size_t> cities;
        // Centres lie at 4, 13, 22 and so on, 11 along each side for n = 100. The bound n - 1
        // keeps the ring around a centre on the map: for n = 500 it leaves out 499, whose
        // neighbour at 500 would not exist.
        for (int cy = 4; cy < n - 1; cy += 9)
            for (int cx = 4; cx < n - 1; cx += 9) {
                size_t c = size_t(cy) * n + cx;
                records[c].second.Type = kCityType;
                // A protected centre would close its whole block, so protection is taken off. This
                // has to happen before blocked is computed and the tables are filled from the
                // records.
                records[c].second.Protect = 0;
                city[c] = 1;
                cities.push_back(c);
                for (auto& id : bx::GLobal::SearchAroud(cx, cy, 1)) {
                    // The block is recorded twice, as the centre's id text in data and as its cell
                    // index in bind, and the two have to agree.
                    data[id].BindTo = Id(cx, cy);
                    int bx_, by_;
                    sscanf(id.c_str(), "%d,%d", &bx_, &by_);
                    bind[size_t(by_) * n + bx_] = int32_t(c);
                }
            }
        for (size_t c = 0; c < cells; ++c) {
            const auto& p = records[c].second;
            cost[c] = p.Edge;
            // Protection is evaluated once, for kSelf at kNow. The calls to Search pass the same
            // two values, so that both searches see the same closed cells.
            blocked[c] = p.Owner != kSelf && kNow < int64_t(p.Protect);
        }
        std::vector<size_t> order(cells);
        for (size_t c = 0; c < cells; ++c) order[c] = c;
        for (int fill = 0; fill < kFills; ++fill) {
            std::vector<size_t> o = order;
            if (fill == kCitiesFirst) {
                std::vector<uint8_t> first(cells, 0);
                for (size_t c : cities) first[c] = 1;
                for (size_t c = 0; c < cells; ++c)
                    if (bind[c] >= 0) first[c] = 1;
                // A stable partition keeps row order within the city cells and within the rest, so
                // only the grouping differs from the row order.
                std::stable_partition(o.begin(), o.end(), [&](size_t c) { return first[c] != 0; });
            } else if (fill == kText) {
                // This is text order, not number order: "10,0" comes before "2,0".
                std::sort(o.begin(), o.end(), [&](size_t a, size_t b) { return records[a].first < records[b].first; });
            } else if (fill == kShuffled) {
                std::shuffle(o.begin(), o.end(), rng);
            }
            // The four tables hold equal records; only the order of insertion differs, which is
            // what the fill variants compare.
            for (size_t c : o) info[fill][records[c].first] = records[c].second;
        }
        search = std::make_unique<bx::GetMinRoad>(data, std::unordered_set<uint32_t>{kCityType});

        // Distances run from 20 to 49 for n = 100 and from 20 to 100 for n = 500. Starts come from
        // the middle half of the map, 25 to 75 for n = 100.
        std::uniform_int_distribution<int> count(1, 5), far(20, std::min(100, n / 2 - 1)), cell(n / 4, 3 * n / 4);
        for (int q = 0; q < 64; ++q) {
            Query query;
            int sx = cell(rng), sy = cell(rng);
            query.start = Id(sx, sy);
            query.startCell = sy * n + sx;
            int targets = count(rng);
            while (int(query.armies.size()) < targets) {
                int d = far(rng);
                auto& ring = bx::GLobal::SearchAroud(sx, sy, d);
                const std::string& t = ring[size_t(std::uniform_int_distribution<int>(0, int(ring.size()) - 1)(rng))];
                const bx::MapPointInMainProj* p = info[kRows].Find(t);
                // Rejects a cell and draws again when it is off the map, part of a city or closed.
                // The null test has to come first: data[t] would otherwise add an entry for a cell
                // that does not exist, and p would be dereferenced.
                if (!p || data[t].BindTo.size() || p->Type == kCityType || blocked[p->Id - 1]) continue;
                bx::MapArmyInMainProj a;
                a.LastPoint = p->Id;
                query.armies.push_back(a);
                query.targetCells.push_back(int(p->Id - 1));
            }
            queries.push_back(std::move(query));
        }
    }
};

World& WorldOf(int n) {
    // Worlds are built on first use and kept until the program ends, so benchmarks of one size
    // share a map. The callers fetch theirs before the timed loop, which keeps the building out of
    // the timing.
    static std::map<int, std::unique_ptr<World>> worlds;
    auto& w = worlds[n];
    if (!w) w = std::make_unique<World>(n);
    return *w;
}

// Textbook Dijkstra: entry cost charged on entering a cell (a block cell
// enters its centre), stale heap entries skipped, optional stop once every
// target is settled.
struct Dijkstra {
    // These are members so that repeated runs on one object reuse their storage; assign resets the
    // values without a new allocation when the size is unchanged.
    std::vector<int64_t> dist;
    std::vector<int32_t> parent;
    std::vector<uint8_t> done;
    struct Ring {
        std::vector<int> dx, dy;
    } rings[2][2];  // [city][row parity]

    Dijkstra() {
        for (int city = 0; city < 2; ++city)
            for (int parity = 0; parity < 2; ++parity)
                for (auto& id : bx::GLobal::SearchAroud(10, 10 + parity, city ? 2 : 1)) {
                    int x, y;
                    sscanf(id.c_str(), "%d,%d", &x, &y);
                    rings[city][parity].dx.push_back(x - 10);
                    rings[city][parity].dy.push_back(y - 10 - parity);
                }
    }

    // Returns the number of cells settled, the start included. With no targets it goes on until no
    // reachable cell is left. The start has to be a valid cell index, as it is not checked.
    size_t Run(const World& w, int start, const std::vector<int>& targets) {
        size_t cells = size_t(w.n) * w.n;
        dist.assign(cells, std::numeric_limits<int64_t>::max());
        parent.assign(cells, -1);
        done.assign(cells, 0);
        std::vector<uint8_t> isTarget;
        size_t left = targets.size();
        if (left) {
            isTarget.assign(cells, 0);
            for (int t : targets) isTarget[size_t(t)] = 1;
        }
        using Item = std::pair<int64_t, int32_t>;
        // std::greater puts the smallest distance on top; equal distances are ordered by cell
        // index.
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        dist[size_t(start)] = 0;
        open.push({0, start});
        size_t settled = 0;
        while (!open.empty()) {
            auto [d, c] = open.top();
            open.pop();
            // A cell is pushed again each time its distance drops, so several entries may wait for
            // it. The first one popped carries the smallest distance, and later ones are skipped
            // here.
            if (done[size_t(c)]) continue;
            done[size_t(c)] = 1;
            ++settled;
            // For a full search left is 0, which ends the test before isTarget, empty in that
            // case, is indexed. The cell has already been counted, so the last target is part of
            // the result.
            if (left && isTarget[size_t(c)] && --left == 0) break;
            int x = c % w.n, y = c / w.n;
            const Ring& ring = rings[w.city[size_t(c)]][y & 1];
            for (size_t k = 0; k < ring.dx.size(); ++k) {
                int nx = x + ring.dx[k], ny = y + ring.dy[k];
                if (nx < 0 || ny < 0 || nx >= w.n || ny >= w.n) continue;
                size_t nc = size_t(ny) * w.n + nx;
                // Any step onto a block moves to its centre, so the checks and the cost below are
                // the centre's. For n = 100, entering the ring of the city at (4, 4) continues
                // with cell 404. This has to come before blocked, done and dist are read.
                if (w.bind[nc] >= 0) nc = size_t(w.bind[nc]);
                if (w.blocked[nc] || done[nc]) continue;
                // Costs are at least 1, so a settled cell could not be improved later and skipping
                // done cells is correct.
                int64_t nd = d + w.cost[nc];
                if (nd < dist[nc]) {
                    dist[nc] = nd;
                    parent[nc] = c;
                    open.push({nd, int32_t(nc)});
                }
            }
        }
        return settled;
    }
};

void PerItem(benchmark::State& state, const char* name, double items) {
    // The flags multiply items by the iteration count, divide by the time and invert the result,
    // giving seconds per item: 100 items in each of 10 iterations taking 1 s in total show as
    // 0.001.
    state.counters[name] = benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void RoadSearchFull(benchmark::State& state, int n, Fill fill) {
    World& w = WorldOf(n);
    std::string centre = Id(w.n / 2, w.n / 2);
    const bx::GetMinRoad::RoadResult* out = nullptr;
    for (auto _ : state) {
        // Search points out at its result, and the empty army list asks for a full search. The
        // counters after the loop read the result of the last call.
        w.search->Search(centre, 0, out, {}, w.info[fill], kSelf, 0, kNow);
        benchmark::DoNotOptimize(out->Count());
    }
    state.counters["roads"] = double(out->Count());
    PerItem(state, "s/road", double(out->Count()));
}

void DijkstraFull(benchmark::State& state, int n) {
    World& w = WorldOf(n);
    Dijkstra dj;
    size_t settled = 0;
    for (auto _ : state) {
        // The same centre cell as in RoadSearchFull, as an index: 5050 for n = 100.
        settled = dj.Run(w, (w.n / 2) * w.n + w.n / 2, {});
        benchmark::DoNotOptimize(settled);
    }
    state.counters["cells"] = double(settled);
    PerItem(state, "s/cell", double(settled));
}

// Peak heap bytes of a new searcher's index and of its first full search.
void RoadSearchMemory(benchmark::State& state, int n) {
    World& w = WorldOf(n);
    std::string centre = Id(w.n / 2, w.n / 2);
    int64_t index = 0, search = 0;
    for (auto _ : state) {
        Peak building;
        auto fresh = std::make_unique<bx::GetMinRoad>(w.data, std::unordered_set<uint32_t>{kCityType});
        // The index is measured as what remains allocated after construction, so temporary memory
        // used while building it is not included.
        index = g_live.load() - building.base;
        // Made after the index exists, so its base already contains the index and bytes() gives
        // only what the search adds on top.
        Peak searching;
        const bx::GetMinRoad::RoadResult* out = nullptr;
        fresh->Search(centre, 0, out, {}, w.info[kRows], kSelf, 0, kNow);
        search = searching.bytes();
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    // The figures are those of the last iteration, in units of 1,000,000 bytes.
    state.counters["index_MB"] = double(index) / 1e6;
    state.counters["search_peak_MB"] = double(search) / 1e6;
    state.counters["MB"] = double(index + search) / 1e6;
}

// The textbook search's block table (what it keeps of the static map) and
// the peak of one search.
void DijkstraMemory(benchmark::State& state, int n) {
    World& w = WorldOf(n);
    int64_t search = 0;
    for (auto _ : state) {
        // Comes before dj so that the ring tables and the arrays of the search are counted along
        // with its heap.
        Peak searching;
        Dijkstra dj;
        benchmark::DoNotOptimize(dj.Run(w, (w.n / 2) * w.n + w.n / 2, {}));
        search = searching.bytes();
    }
    // These two tables were allocated with the World, outside any Peak, so their size is worked
    // out from the capacities: about 1.25 MB for n = 500, at 4 + 1 bytes per cell.
    auto index = int64_t(w.bind.capacity() * sizeof(int32_t) + w.city.capacity());
    state.counters["index_MB"] = double(index) / 1e6;
    state.counters["search_peak_MB"] = double(search) / 1e6;
    state.counters["MB"] = double(index + search) / 1e6;
}

void RoadSearchTargets(benchmark::State& state, int n) {
    World& w = WorldOf(n);
    const bx::GetMinRoad::RoadResult* out = nullptr;
    size_t q = 0, roads = 0;
    for (auto _ : state) {
        // Goes through the prepared queries in turn and starts over after the 64th.
        // DijkstraTargets takes them in the same order.
        auto& query = w.queries[q++ % w.queries.size()];
        w.search->Search(query.start, 0, out, query.armies, w.info[kRows], kSelf, 0, kNow);
        roads += out->Count();
    }
    // Queries differ in size, so the count is averaged over all iterations instead of being taken
    // from the last one.
    state.counters["roads/search"] = double(roads) / double(state.iterations());
}

void DijkstraTargets(benchmark::State& state, int n) {
    World& w = WorldOf(n);
    Dijkstra dj;
    size_t q = 0, settled = 0;
    for (auto _ : state) {
        auto& query = w.queries[q++ % w.queries.size()];
        settled += dj.Run(w, query.startCell, query.targetCells);
    }
    state.counters["cells/search"] = double(settled) / double(state.iterations());
}

}  // namespace

// Benchmarks are registered at run time because their names and arguments come from the loops over
// size and fill. Registering only stores the function and its arguments; a World is built when a
// benchmark first needs it.
int main(int argc, char** argv) {
    for (int n : {100, 500}) {
        std::string size = std::to_string(n);
        benchmark::RegisterBenchmark(("BM_Dijkstra_Full/" + size).c_str(), DijkstraFull, n)
            ->Unit(benchmark::kMillisecond);
        for (int fill = 0; fill < kFills; ++fill)
            benchmark::RegisterBenchmark(("BM_RoadSearch_Full/" + size + "/" + kFillNames[fill]).c_str(),
                                         RoadSearchFull, n, Fill(fill))
                ->Unit(benchmark::kMillisecond);
    }
    // Three iterations are fixed for the memory pair: the result is a byte count, which needs no
    // long run to settle.
    benchmark::RegisterBenchmark("BM_Dijkstra_Memory/500", DijkstraMemory, 500)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RoadSearch_Memory/500", RoadSearchMemory, 500)->Iterations(3)->Unit(benchmark::kMillisecond);
    for (int n : {100, 500}) {
        std::string size = std::to_string(n);
        benchmark::RegisterBenchmark(("BM_Dijkstra_Targets/" + size).c_str(), DijkstraTargets, n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_RoadSearch_Targets/" + size).c_str(), RoadSearchTargets, n)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the program with code 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
