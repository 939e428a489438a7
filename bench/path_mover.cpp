// One frame of 1,000 path movers on 30-point paths (SmoothMove::GlobalUpdate:
// pace, stretch search, position and the turn toward the way ahead), beside
// a plain loop over the same precomputed curve samples that advances the same
// clock, finds the same stretch and sets the same positions. Heap allocations
// inside the timed frames are counted and reported per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "world/SmoothMove.h"

// ---- allocation counting ----
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<int64_t> g_allocations{0};
}  // namespace

void* operator new(size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using engine::Vector3;

constexpr int kMovers = 1000;
constexpr int kPathPoints = 30;
constexpr float kDelta = 1.0f / 60;

// A fresh engine on its own temporary folders, with the movers half way
// through an hour-long walk so that every timed frame does full work.
struct Scene {
    std::string folder;
    std::unique_ptr<engine::Engine> eng;
    std::vector<bx::SmoothMove*> movers;

    Scene() {
        folder = (std::filesystem::temp_directory_path() / ("bx-bench-mover-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
        engine::EngineOptions o;
        o.writableFolder = folder + "/w";
        o.readOnlyFolder = folder + "/r";
        eng = std::make_unique<engine::Engine>(o);
        for (int i = 0; i < kMovers; ++i) {
            std::vector<Vector3> path;
            for (int k = 0; k < kPathPoints; ++k)
                path.push_back({static_cast<float>(k) * 1.7320508f, 0, static_cast<float>((k * 7 + i) % 5) * 1.5f});
            auto* obj = engine::GameObject::Create("mover");
            auto* m = obj->AddComponent<bx::SmoothMove>();
            m->Init(path, 3600);
            m->StartMove();
            m->Goto(1800 + static_cast<float>(i) * 0.01f);
            movers.push_back(m);
        }
        eng->Step(kDelta);  // the frame time every step then reads
    }
    ~Scene() {
        movers.clear();
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void ReportAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_GlobalUpdate(benchmark::State& state) {
    Scene scene;
    const int64_t before = g_allocations.load();
    for (auto _ : state)
        for (auto* m : scene.movers) m->GlobalUpdate();
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(scene.movers.front()->transform().position());
}
BENCHMARK(BM_GlobalUpdate)->Unit(benchmark::kMicrosecond);

// The peer: a plain loop over the movers' own precomputed samples and
// fractions (the same memory GlobalUpdate reads), with its clock and stretch
// index in a flat array, setting the same positions.
void BM_PlainSampleLoop(benchmark::State& state) {
    Scene scene;
    struct Plain {
        const std::vector<Vector3>* samples;
        const std::vector<float>* fractions;
        float moveTime, total;
        int32_t now;
        engine::Transform* transform;
    };
    std::vector<Plain> plain;
    for (auto* m : scene.movers)
        plain.push_back({&m->wayPoint, &m->realTimeArr, m->moveTime, m->totalMoveTime, m->nowId, &m->transform()});
    const int64_t before = g_allocations.load();
    for (auto _ : state) {
        const float dt = engine::Time::deltaTime();
        for (auto& p : plain) {
            const auto& samples = *p.samples;
            const auto& fractions = *p.fractions;
            p.moveTime += dt;
            const float fraction = p.moveTime / p.total;
            const int32_t last = static_cast<int32_t>(samples.size()) - 2;
            while (p.now < last && fraction >= fractions[p.now + 1]) ++p.now;
            const float from = fractions[p.now], span = fractions[p.now + 1] - from;
            const float f = engine::Mathf::Clamp01((fraction - from) / span);
            const Vector3 a = samples[p.now];
            p.transform->set_position(a + f * (samples[p.now + 1] - a));
        }
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(plain.front().transform->position());
}
BENCHMARK(BM_PlainSampleLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
