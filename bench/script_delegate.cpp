// One native-to-script call of a bound delegate of one int argument and an
// int result (a script Func<int,int> converted through its registered
// shape): through its Invoke's unmanaged thunk (the bridge's way), beside
// the runtime's invoke of the same delegate (the peer) and a plain
// std::function call (for context).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "hotfix/ILRAdaptor.h"
#include "script/Domain.h"
#include "script/NativeDelegate.h"
#include "script/Runtime.h"

namespace {

std::filesystem::path CSharpDir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "csharp";
}

struct ScriptRun {
    ScriptRun() {
        script::Runtime::Start();
        script::Runtime::AddSearchPath(CSharpDir().string());
        domain = script::Domain::CreateChild("bench");
        domain->LoadAssemblyByName("Framework");
        std::ifstream in(CSharpDir() / "ScriptFixtures.dll", std::ios::binary);
        domain->LoadAssembly("ScriptFixtures", std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
        bx::ILRAdaptor::Init(*domain);
        del = std::get<script::ObjectHandle>(domain->FindType("Fixtures.Hooks").FindMethod("Doubler", 0).Invoke({}));
        doubler = script::ToNative<int32_t(int32_t)>(del);
        prepared = script::detail::PrepareDelegate(del);
    }
    std::shared_ptr<script::Domain> domain;
    script::ObjectHandle del;
    engine::Delegate<int32_t(int32_t)> doubler;
    std::shared_ptr<const void> prepared;
};

ScriptRun& Run() {
    static ScriptRun run;
    return run;
}

void BM_ScriptDelegateThunk(benchmark::State& state) {
    auto& d = Run().doubler;
    int32_t v = 1;
    for (auto _ : state) {
        v = d(v & 0xFFFF);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ScriptDelegateThunk);

void BM_ScriptDelegateRuntimeInvoke(benchmark::State& state) {
    const void* p = Run().prepared.get();
    int32_t v = 1;
    for (auto _ : state) {
        int32_t arg = v & 0xFFFF;
        void* params[] = {&arg};
        script::detail::InvokePreparedWords(p, params, &v, sizeof v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ScriptDelegateRuntimeInvoke);

void BM_StdFunctionCall(benchmark::State& state) {
    std::function<int32_t(int32_t)> f = [](int32_t x) { return x * 2; };
    benchmark::DoNotOptimize(f);
    int32_t v = 1;
    for (auto _ : state) {
        v = f(v & 0xFFFF);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_StdFunctionCall);

}  // namespace

BENCHMARK_MAIN();
