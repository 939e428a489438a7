// The install-time unpacking of a 200 MB archive of bundles (the sliced
// extraction of NewAssetsManager, frame after frame of a running
// application) beside `unzip -o -q` of the same archive. Throughput is in
// bytes per second of the archive.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "res/NewAssetsManager.h"
#include "support/QuietCheck.h"

namespace {

namespace fs = std::filesystem;

// Carries the outcome from the manager's callbacks to the loop that steps the engine. Success and
// failure both set finished, so the loop ends either way, and the error text tells them apart.
struct Done : bx::IAssetsManagerDelegate {
    bool finished = false;
    std::string error;
    void OnStart(bx::AssetsCheckStep) override {}
    void OnProgress(float, bx::AssetsCheckStep) override {}
    void OnSuccess(bx::AssetsCheckStep) override { finished = true; }
    void OnError(const std::string& e, bx::AssetsCheckStep) override {
        error = e;
        finished = true;
    }
};

struct UnpackRun {
    UnpackRun() {
        root = fs::temp_directory_path() / "bx-bench-unpack";
        archive = (root / "r" / "AssetBundle.zip").string();
        // The archive stays in the temporary folder and is reused by later runs. Delete it after
        // changing Make, or the old one is still measured.
        if (!fs::exists(archive)) Make();
        size = static_cast<int64_t>(fs::file_size(archive));
        engine::EngineOptions o;
        o.writableFolder = (root / "w").string();
        // The archive lies directly in the folder given as read-only, while unpacked files belong
        // under the separate writable one.
        o.readOnlyFolder = (root / "r").string();
        eng = std::make_unique<engine::Engine>(o);
        bx::FirstSceneOptions scene;
        scene.gameplayEntry = false;
        bx::PrepareRun(scene);
        bxtest::QuietVersionCheck(scene);
        engine::SceneManager::LoadSceneImmediate(scene.sceneName);
        eng->Step();
    }
    // 200 bundle files of 1 MB each below a few folders, nine tenths
    // random bytes, zipped by the zip command: about 185 MB of archive.
    void Make() {
        fs::path files = root / "files";
        fs::create_directories(files);
        fs::create_directories(root / "r");
        std::mt19937_64 rng(11);
        std::string data(1 << 20, '\0');
        for (int i = 0; i < 200; ++i) {
            // Nine tenths of 1,048,576 is 943,718, so 117,964 whole words of 8 bytes are written.
            // Random bytes hardly compress, which keeps the archive near the size of its contents.
            for (size_t k = 0; k + 8 <= data.size() * 9 / 10; k += 8) {
                uint64_t v = rng();
                std::memcpy(&data[k], &v, 8);
            }
            for (size_t k = data.size() * 9 / 10; k < data.size(); ++k) data[k] = "payload of a bundle "[k % 20];
            // The remainder spreads the files over g0 to g7, 25 in each: bundle 13 goes to g5.
            fs::path file = files / ("g" + std::to_string(i % 8)) / ("bundle" + std::to_string(i) + ".abundle");
            fs::create_directories(file.parent_path());
            // The temporary stream is closed at the end of the statement, so each file is fully
            // written before zip reads it.
            std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        }
        std::string command = "cd '" + files.string() + "' && zip -q -r -X '" + archive + ".tmp' .";
        if (std::system(command.c_str()) != 0) std::abort();
        // Renamed only once zip has succeeded, so an interrupted run leaves just the .tmp file and
        // the existence check never accepts a partial archive.
        fs::rename(archive + ".tmp", archive);
        fs::remove_all(files);
    }
    fs::path root;
    std::string archive;
    int64_t size = 0;
    std::unique_ptr<engine::Engine> eng;
};

UnpackRun& Run() {
    static UnpackRun run;
    return run;
}

void BM_InstallTimeUnpacking(benchmark::State& state) {
    auto& run = Run();
    for (auto _ : state) {
        engine::PlayerPrefs::DeleteKey("originVersion");  // a first install each time
        // The manager keeps state for the process, so it is reset along with the stored version
        // before each pass.
        bx::NewAssetsManager::ResetProcessState();
        auto done = std::make_shared<Done>();
        bx::NewAssetsManager::Self().CheckAssets(done);
        while (!done->finished) run.eng->Step();
        if (!done->error.empty()) state.SkipWithError(done->error.c_str());
    }
    state.SetBytesProcessed(state.iterations() * run.size);
}
BENCHMARK(BM_InstallTimeUnpacking)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UnzipCommand(benchmark::State& state) {
    auto& run = Run();
    // The -o option overwrites without asking. Without it the second pass would stop at a prompt,
    // as the files are already there.
    std::string command = "unzip -o -q '" + run.archive + "' -d '" + (run.root / "out-unzip").string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    state.SetBytesProcessed(state.iterations() * run.size);
}
// Wall time is needed because unzip runs in a child process, whose processor time is not counted
// for this one. The unpacking above uses the same clock, so the two can be compared.
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
