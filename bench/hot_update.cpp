// A hot update of 200 files (50 MB in all) from the loopback update server,
// each figure beside its peer in one run:
//   BM_HotUpdate      the list download, the difference, 200 downloads
//                     through the download panel with MD5 checks and atomic
//                     writes, the merged list and the version; frames
//                     stepped back to back (unpaced)
//   BM_CurlSequential/0  one libcurl handle fetching the same 200 files one
//                        after another into memory (connection kept alive)
//   BM_CurlSequential/1  the same with a fresh handle (and connection) per file
//   BM_CurlToFiles       one libcurl handle writing the 200 files to disk, one
//                        after another, as `curl -o` does (no checks)
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

#include "boot/Boot.h"
#include "util/Util.h"
#include "devserver/UpdateServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "res/HotUpdateManager.h"
#include "res/HotfixMetaInfo.h"
#include "ui/Alert.h"

namespace fs = std::filesystem;

namespace {
constexpr int kFiles = 200;
constexpr size_t kFileBytes = 50u * 1000 * 1000 / kFiles;

struct Release {
    fs::path root;
    bxdev::UpdateServer server;
    std::vector<std::string> paths;
    Release() {
        root = fs::temp_directory_path() / ("bx-bench-release-" + std::to_string(::getpid()));
        fs::remove_all(root);
        std::mt19937 random(7);
        std::vector<bx::HotfixMetaInfo> list;
        for (int i = 0; i < kFiles; ++i) {
            std::string path = "AssetBundle/bench/f" + std::to_string(i) + ".abundle";
            std::string bytes(kFileBytes, '\0');
            for (auto& c : bytes) c = static_cast<char>(random());
            fs::create_directories((root / "files" / path).parent_path());
            std::ofstream(root / "files" / path, std::ios::binary) << bytes;
            list.emplace_back(path, bx::Util::EncryptWithMD5(bytes), static_cast<int32_t>(bytes.size()));
            paths.push_back(path);
        }
        std::ofstream(root / "files" / "_files.txt", std::ios::binary) << bx::HotfixMetaInfo::ToString(list);
        // The server's files reach the disk now, not in the first update's
        // flush before its list.
        ::sync();
        server.Start(root.string());
    }
    ~Release() {
        server.Stop();
        fs::remove_all(root);
    }
};

Release& TheRelease() {
    static Release release;
    return release;
}

size_t Append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}
}  // namespace

// The framework's own bundles (templates, language source) in a read-only folder.
static void ShipFrameworkBundles(const std::filesystem::path& readOnly) {
    for (const char* folder : {"p", "o"}) {
        std::filesystem::create_directories(readOnly / "AssetBundle" / folder);
        std::filesystem::copy(std::filesystem::path(BX_FRAMEWORK_BUNDLES) / folder, readOnly / "AssetBundle" / folder,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
}

static void BM_HotUpdate(benchmark::State& state) {
    auto& release = TheRelease();
    fs::path w = release.root / "w", r = release.root / "r";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(w);
        fs::create_directories(w);
        fs::create_directories(r);
        ShipFrameworkBundles(r);
        std::ofstream(r / "_files.txt");  // the shipped list: empty
        engine::EngineOptions options;
        options.writableFolder = w.string();
        options.readOnlyFolder = r.string();
        auto eng = std::make_unique<engine::Engine>(options);
        bx::PrepareRun({});
        bx::P_UpdateData data;
        data.type = bx::UpdateType::HOT_UPDATE;
        data.newver = "2.0.0";
        data.url_hotfix = release.server.HotfixUrl();
        bool finished = false;
        std::optional<std::string> error;
        state.ResumeTiming();
        bx::HotUpdateManager::Instance().HotUpdate(data, [&](const std::optional<std::string>& e, bool) {
            finished = true;
            error = e;
        });
        int64_t frames = 0;
        while (!finished) {
            ++frames;
            eng->Step(1.0f / 60);
            if (bx::Alert::Root() && bx::Alert::Root()->transform().childCount() > 0) bx::Alert::DestoryTopAlert();
        }
        state.PauseTiming();
        if (error) state.SkipWithError(error->c_str());
        state.counters["frames"] = static_cast<double>(frames);
        eng.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * kFileBytes);
}
BENCHMARK(BM_HotUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

static void BM_CurlSequential(benchmark::State& state) {
    auto& release = TheRelease();
    const bool fresh = state.range(0) == 1;
    for (auto _ : state) {
        CURL* curl = nullptr;
        std::string body;
        for (auto& path : release.paths) {
            if (!curl) {
                curl = curl_easy_init();
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
                curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            }
            body.clear();
            std::string url = release.server.HotfixUrl() + "/" + path;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            if (curl_easy_perform(curl) != CURLE_OK || body.size() != kFileBytes) state.SkipWithError("curl failed");
            benchmark::DoNotOptimize(body.data());
            if (fresh) {
                curl_easy_cleanup(curl);
                curl = nullptr;
            }
        }
        if (curl) curl_easy_cleanup(curl);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * kFileBytes);
}
BENCHMARK(BM_CurlSequential)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

static size_t WriteTo(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

static void BM_CurlToFiles(benchmark::State& state) {
    auto& release = TheRelease();
    fs::path out = release.root / "curl-out";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteTo);
        int i = 0;
        for (auto& path : release.paths) {
            std::FILE* file = std::fopen((out / ("f" + std::to_string(i++))).c_str(), "wb");
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
            std::string url = release.server.HotfixUrl() + "/" + path;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
            std::fclose(file);
        }
        curl_easy_cleanup(curl);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * kFileBytes);
}
BENCHMARK(BM_CurlToFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
