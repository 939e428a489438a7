// Loads through the bundle runtime over 1,000 text assets in 100 bundles:
// a warm Load of a cached asset beside a cold Load that opens its bundle.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "res_engine.h"
#include "res/BxResData.h"
#include "res/BxResManifest.h"
#include "res/BxResUnit.h"

namespace resbench {

// The process id in the folder name keeps runs that overlap in time from sharing or deleting each
// other's folders.
ResEngine::ResEngine() : root(std::filesystem::temp_directory_path() / ("bx-bench-res-" + std::to_string(::getpid()))) {
    engine::EngineOptions o;
    o.writableFolder = (root / "w").string();
    o.readOnlyFolder = (root / "r").string();
    eng = std::make_unique<engine::Engine>(o);
}

ResEngine::~ResEngine() {
    // The engine is destroyed before the folders it was given are deleted. The error_code overload
    // makes a failed removal return quietly, since an exception leaving a destructor would end the
    // program.
    eng.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

ResEngine& Engine() {
    static ResEngine e;
    return e;
}

}  // namespace resbench

namespace {

struct LoadFixture {
    LoadFixture() {
        // Asking for the engine here also finishes its static before this fixture's, so at exit
        // the fixture is destroyed first and the engine after it.
        std::string readOnly = (resbench::Engine().root / "r").string();
        for (int b = 0; b < 100; ++b) {
            engine::BundleWriter w;
            for (int i = 0; i < 10; ++i) {
                std::string name = "folder" + std::to_string(b) + "/asset" + std::to_string(i);
                w.Add("asset" + std::to_string(i), "TextAsset", std::string(2048, static_cast<char>('a' + i)));
                names.push_back(name);
            }
            std::string bundle = "o/folder" + std::to_string(b);
            // The second argument is computed from the bundle's name, so it has to come from the
            // same string that forms the file name.
            w.Write(readOnly + "/AssetBundle/" + bundle + ".abundle", bx::BxResData::GetHeadOffset(bundle) + 8);
            // One name per bundle, the last added (asset9), so that 100 successive cold loads each
            // go to a different bundle.
            firstOfBundle.push_back(names.back());
        }
        engine::BundleWriter m;
        m.Add("resloadmanifest", "BxResManifest", bx::BxResManifest().ToJson());
        m.Write(readOnly + "/AssetBundle/resloadmanifest.abundle", 15 + 8);
        bx::BxResUnit::Reset();
    }
    std::vector<std::string> names, firstOfBundle;
};

LoadFixture& Fixture() {
    static LoadFixture f;
    return f;
}

void BM_WarmLoad(benchmark::State& state) {
    auto& f = Fixture();
    // Loads each asset once before timing starts, so the loop meets assets that are already
    // loaded.
    for (auto& n : f.names) bx::BxResUnit::Load<engine::TextAsset>(n);
    size_t i = 0;
    for (auto _ : state) {
        auto asset = bx::BxResUnit::Load<engine::TextAsset>(f.names[i]);
        benchmark::DoNotOptimize(asset);
        if (++i == f.names.size()) i = 0;
    }
}
BENCHMARK(BM_WarmLoad)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ColdLoad(benchmark::State& state) {
    auto& f = Fixture();
    size_t i = 0;
    // Bundles loaded by BM_WarmLoad or an earlier repetition would otherwise make the first loads
    // here warm ones.
    bx::BxResUnit::Reset();
    bx::BxResUnit::Load<engine::TextAsset>("warm/up");  // reads the manifest outside the timing
    for (auto _ : state) {
        auto asset = bx::BxResUnit::Load<engine::TextAsset>(f.firstOfBundle[i]);
        benchmark::DoNotOptimize(asset);
        // After 100 loads each bundle has been opened once. Going round again without a reset
        // would time cached assets, so the reset and the manifest read happen while the clock is
        // paused.
        if (++i == f.firstOfBundle.size()) {
            i = 0;
            state.PauseTiming();
            bx::BxResUnit::Reset();
            bx::BxResUnit::Load<engine::TextAsset>("warm/up");
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ColdLoad)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
