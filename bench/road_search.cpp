// Road search on seeded square maps (entry costs 1 to 10, a seven-cell city
// every 9 x 9 cells, a tenth of the cells owned by other players and a
// twentieth of them under protection), beside a textbook Dijkstra over the
// same costs on integer cells (binary heap with stale entries, no city
// blocks). Both answer a full search from the centre and searches to 1 to 5
// targets 20 to 100 cells away; the Dijkstra stops once every target is
// settled. Peak heap bytes of one search are reported as counters.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "world/GLobalHexGrid.h"
#include "world/GetMinRoad.h"

// ---- heap accounting ----
namespace {
std::atomic<int64_t> g_live{0}, g_peak{0};
void Account(int64_t delta) {
    int64_t now = g_live.fetch_add(delta) + delta;
    int64_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Account(int64_t(malloc_usable_size(p)));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    Account(-int64_t(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

std::string Id(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

constexpr uint32_t kSelf = 1, kCityType = 50;
constexpr int64_t kNow = 1000;

struct World {
    int n = 0;
    bx::GetMinRoad::PointDataMap data;
    bx::GetMinRoad::PointInfoMap info;
    std::unique_ptr<bx::GetMinRoad> search;
    // The same map as integer cells for the textbook search.
    std::vector<int32_t> cost;
    std::vector<uint8_t> blocked;
    struct Query {
        std::string start;
        int startCell;
        std::vector<bx::MapArmyInMainProj> armies;
        std::vector<int> targetCells;
    };
    std::vector<Query> queries;

    explicit World(int size) : n(size) {
        std::mt19937 rng(uint32_t(size) * 7919u);
        std::uniform_int_distribution<int> edge(1, 10), percent(0, 99);
        cost.assign(size_t(n) * n, 0);
        blocked.assign(size_t(n) * n, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                std::string id = Id(x, y);
                data[id] = {};
                auto& p = info[id];
                p.Id = uint32_t(y * n + x + 1);
                p.Edge = edge(rng);
                int r = percent(rng);
                if (r < 5) {
                    p.Owner = 2 + uint32_t(r);
                    p.Protect = uint32_t(kNow + 500);
                } else if (r < 10) {
                    p.Owner = 2 + uint32_t(r);
                    p.Protect = uint32_t(kNow - 500);
                }
                cost[size_t(y) * n + x] = p.Edge;
                blocked[size_t(y) * n + x] = p.Owner != kSelf && kNow < int64_t(p.Protect);
            }
        for (int cy = 4; cy < n - 1; cy += 9)
            for (int cx = 4; cx < n - 1; cx += 9) {
                info[Id(cx, cy)].Type = kCityType;
                info[Id(cx, cy)].Protect = 0;
                blocked[size_t(cy) * n + cx] = 0;
                for (auto& id : bx::GLobal::SearchAroud(cx, cy, 1)) data[id].BindTo = Id(cx, cy);
            }
        search = std::make_unique<bx::GetMinRoad>(data, std::unordered_set<uint32_t>{kCityType});

        std::uniform_int_distribution<int> count(1, 5), far(20, std::min(100, n / 2 - 1)), dir(0, 5),
            cell(n / 4, 3 * n / 4);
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
                const bx::MapPointInMainProj* p = info.Find(t);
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
    static std::map<int, std::unique_ptr<World>> worlds;
    auto& w = worlds[n];
    if (!w) w = std::make_unique<World>(n);
    return *w;
}

// Textbook Dijkstra: entry cost charged on entering a cell, stale heap
// entries skipped, optional stop once every target is settled.
struct Dijkstra {
    std::vector<int64_t> dist;
    std::vector<int32_t> parent;
    std::vector<uint8_t> done;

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
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        dist[size_t(start)] = 0;
        open.push({0, start});
        size_t settled = 0;
        static const int dxOdd[6] = {0, 1, 0, -1, -1, -1}, dxEven[6] = {1, 1, 1, 0, -1, 0},
                         dy[6] = {-1, 0, 1, 1, 0, -1};
        while (!open.empty()) {
            auto [d, c] = open.top();
            open.pop();
            if (done[size_t(c)]) continue;
            done[size_t(c)] = 1;
            ++settled;
            if (left && isTarget[size_t(c)] && --left == 0) break;
            int x = c % w.n, y = c / w.n;
            const int* dx = (y & 1) ? dxOdd : dxEven;
            for (int k = 0; k < 6; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= w.n || ny >= w.n) continue;
                size_t nc = size_t(ny) * w.n + nx;
                if (w.blocked[nc] || done[nc]) continue;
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

void BM_RoadSearch_Full(benchmark::State& state) {
    World& w = WorldOf(int(state.range(0)));
    std::string centre = Id(w.n / 2, w.n / 2);
    const bx::GetMinRoad::RoadResult* out = nullptr;
    int64_t peak = 0;
    for (auto _ : state) {
        int64_t base = g_live.load();
        g_peak.store(base);
        w.search->Search(centre, 0, out, {}, w.info, kSelf, 0, kNow);
        peak = std::max(peak, g_peak.load() - base);
        benchmark::DoNotOptimize(out->Count());
    }
    state.counters["roads"] = double(out->Count());
    state.counters["reused_peak_MB"] = double(peak) / 1e6;
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Dijkstra_Full(benchmark::State& state) {
    World& w = WorldOf(int(state.range(0)));
    Dijkstra dj;
    size_t settled = 0;
    int64_t peak = 0;
    for (auto _ : state) {
        int64_t base = g_live.load();
        g_peak.store(base);
        settled = dj.Run(w, (w.n / 2) * w.n + w.n / 2, {});
        peak = std::max(peak, g_peak.load() - base);
        benchmark::DoNotOptimize(settled);
    }
    state.counters["cells"] = double(settled);
    state.counters["reused_peak_MB"] = double(peak) / 1e6;
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Peak heap bytes of the first full search of a new searcher (its per-search
// state included; the index is reported apart), beside a new textbook search.
void BM_RoadSearch_FirstSearchMemory(benchmark::State& state) {
    World& w = WorldOf(int(state.range(0)));
    std::string centre = Id(w.n / 2, w.n / 2);
    int64_t peak = 0, index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int64_t before = g_live.load();
        auto fresh = std::make_unique<bx::GetMinRoad>(w.data, std::unordered_set<uint32_t>{kCityType});
        index = g_live.load() - before;
        state.ResumeTiming();
        int64_t base = g_live.load();
        g_peak.store(base);
        const bx::GetMinRoad::RoadResult* out = nullptr;
        fresh->Search(centre, 0, out, {}, w.info, kSelf, 0, kNow);
        peak = std::max(peak, g_peak.load() - base);
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    state.counters["search_peak_MB"] = double(peak) / 1e6;
    state.counters["index_MB"] = double(index) / 1e6;
}

void BM_Dijkstra_FirstSearchMemory(benchmark::State& state) {
    World& w = WorldOf(int(state.range(0)));
    int64_t peak = 0;
    for (auto _ : state) {
        int64_t base = g_live.load();
        g_peak.store(base);
        Dijkstra dj;
        benchmark::DoNotOptimize(dj.Run(w, (w.n / 2) * w.n + w.n / 2, {}));
        peak = std::max(peak, g_peak.load() - base);
    }
    state.counters["search_peak_MB"] = double(peak) / 1e6;
}

void BM_RoadSearch_Targets(benchmark::State& state) {
    World& w = WorldOf(int(state.range(0)));
    const bx::GetMinRoad::RoadResult* out = nullptr;
    size_t q = 0, roads = 0;
    for (auto _ : state) {
        auto& query = w.queries[q++ % w.queries.size()];
        w.search->Search(query.start, 0, out, query.armies, w.info, kSelf, 0, kNow);
        roads += out->Count();
    }
    state.counters["roads/search"] = double(roads) / double(state.iterations());
}

void BM_Dijkstra_Targets(benchmark::State& state) {
    World& w = WorldOf(int(state.range(0)));
    Dijkstra dj;
    size_t q = 0, settled = 0;
    for (auto _ : state) {
        auto& query = w.queries[q++ % w.queries.size()];
        settled += dj.Run(w, query.startCell, query.targetCells);
    }
    state.counters["cells/search"] = double(settled) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_RoadSearch_Full)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dijkstra_Full)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadSearch_FirstSearchMemory)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dijkstra_FirstSearchMemory)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadSearch_Targets)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dijkstra_Targets)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
