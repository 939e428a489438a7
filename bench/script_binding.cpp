// The bindings from C#: an instance method called through a handle (one int
// argument, int result) beside a static call of the same shape, 1000 calls
// per iteration, with the managed bytes each call allocates; and one frame
// of 1000 script components' Update beside 1000 native components' Update.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "KindsBindings.g.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "hotfix/FrameworkBindings.h"
#include "hotfix/ILRAdaptor.h"
#include "script/Domain.h"
#include "script/Runtime.h"

namespace {

// Used twice per benchmark: passed to the managed loop as its count, and multiplied into the item
// count. Both must stay the same number for the per-call rate to be right.
constexpr int kCalls = 1000;
constexpr int kComponents = 1000;

// Linux only, since it reads /proc. The first parent_path drops the executable's name and the
// second its directory, so /out/bench/script_binding gives /out/csharp.
std::filesystem::path CSharpDir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "csharp";
}

class NativeTicker : public engine::Component {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

struct BindingRun {
    // The order matters: the runtime starts before a domain is created, Framework and BindingTests
    // are loaded before the bindings are registered, and only then does managed code run that
    // touches game objects.
    BindingRun() {
        auto dir = std::filesystem::temp_directory_path() / "bx-bench-binding";
        std::filesystem::create_directories(dir);
        engine::EngineOptions o;
        o.writableFolder = dir.string();
        o.readOnlyFolder = dir.string();
        eng = std::make_unique<engine::Engine>(o);
        script::Runtime::Start();
        script::Runtime::AddSearchPath(CSharpDir().string());
        domain = script::Domain::CreateChild("bench");
        domain->LoadAssemblyByName("Framework");
        std::ifstream in(CSharpDir() / "BindingTests.dll", std::ios::binary);
        // The empty braces become a default istreambuf_iterator, which marks the end of the
        // stream, so the whole file is read into the vector.
        domain->LoadAssembly("BindingTests", std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
        bx::ILRAdaptor::Init(*domain);
        bx::binding::RegisterTable(bx::binding::kKindsCalls, bx::binding::kKindsComponents);
        loops = domain->FindType("BindingTests.Loops");
        scripted = engine::GameObject::Create("scripted");
        natives = engine::GameObject::Create("natives");
        Loop("AddTickers", {Face("scripted"), kComponents});
        // Each ticker is a child of natives, so a single SetActive on the parent switches all 1000
        // at once.
        for (int i = 0; i < kComponents; ++i) engine::GameObject::Create("ticker", natives)->AddComponent<NativeTicker>();
        // One frame runs here so that the work of the first step stays out of the timed loops.
        eng->Step();
    }
    // The number of arguments picks the overload: {Face("scripted"), kComponents} looks for an
    // AddTickers with two parameters.
    script::Value Loop(const char* method, std::vector<script::Value> args) {
        return loops.FindMethod(method, static_cast<int>(args.size())).Invoke({}, args);
    }
    script::Value Face(const std::string& name) {
        return domain->FindType("BindingTests.Handles").FindMethod("Find", 1).Invoke({}, {name});
    }
    // Members are destroyed in reverse order of declaration, so loops and domain go before the
    // engine. Keep eng first.
    std::unique_ptr<engine::Engine> eng;
    std::shared_ptr<script::Domain> domain;
    script::Type loops;
    engine::GameObject* scripted = nullptr;
    engine::GameObject* natives = nullptr;
};

BindingRun& Run() {
    // Built on the first call and shared by the four benchmarks, so active flags set by one are
    // still in force in the next.
    static BindingRun run;
    return run;
}

void BM_BoundStaticCall(benchmark::State& state) {
    auto& r = Run();
    // The lookup by name is done once, outside the loop, so that only Invoke is timed.
    script::Method m = r.loops.FindMethod("Static", 1);
    for (auto _ : state) benchmark::DoNotOptimize(m.Invoke({}, {kCalls}));
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_BoundStaticCall);

void BM_BoundInstanceCall(benchmark::State& state) {
    auto& r = Run();
    script::Method m = r.loops.FindMethod("Instance", 1);
    for (auto _ : state) benchmark::DoNotOptimize(m.Invoke({}, {kCalls}));
    state.SetItemsProcessed(state.iterations() * kCalls);
    constexpr int kMeasured = 10000;
    // Runs after the timed loop, so measuring allocation does not affect the timing. A total of
    // 240,000 bytes over 10,000 calls would be reported as 24.
    int64_t bytes = std::get<int64_t>(r.Loop("Allocated", {kMeasured}));
    state.counters["managed_bytes_per_call"] = static_cast<double>(bytes) / kMeasured;
}
BENCHMARK(BM_BoundInstanceCall);

void BM_ScriptComponentsUpdate(benchmark::State& state) {
    auto& r = Run();
    // Both frame benchmarks set both flags, so neither depends on which ran first or on a filter
    // that runs just one of them.
    r.natives->SetActive(false);
    r.scripted->SetActive(true);
    for (auto _ : state) r.eng->Step();
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_ScriptComponentsUpdate);

void BM_NativeComponentsUpdate(benchmark::State& state) {
    auto& r = Run();
    r.scripted->SetActive(false);
    r.natives->SetActive(true);
    for (auto _ : state) r.eng->Step();
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_NativeComponentsUpdate);

}  // namespace

BENCHMARK_MAIN();
