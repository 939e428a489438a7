// Hot updates of 50 MB in 20, 200 and 2,000 files from the loopback update
// server, each figure beside its peers of the same size in one run:
//   BM_HotUpdate/files:N       the list download, the difference, N downloads
//                              through the download panel into the staging
//                              folder with size and MD5 checks, then the
//                              commit (every step flushed to disk: the staged
//                              files, the journal, the moves into place, the
//                              list and the version); frames stepped back to
//                              back (unpaced)
//   BM_CurlSequential/files:N/fresh:0  one libcurl handle fetching the same N
//                              files one after another into memory
//                              (connection kept alive)
//   BM_CurlSequential/files:N/fresh:1  the same with a fresh handle (and
//                              connection) per file
//   BM_CurlToFiles/files:N     one libcurl handle writing the N files to disk,
//                              one after another, as `curl --create-dirs -o`
//                              does (no checks, nothing flushed)
// The files lie in folders of 100, as a large update's bundles do. Each
// size's release is made once, and flushed to disk before any figure of it
// is taken, so that no update's flush writes the server's files.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "boot/Boot.h"
#include "devserver/UpdateServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "res/HotUpdateManager.h"
#include "res/HotfixMetaInfo.h"
#include "ui/Alert.h"
#include "util/Util.h"

namespace fs = std::filesystem;

namespace {
constexpr size_t kTotalBytes = 50u * 1000 * 1000;
constexpr int kFilesPerFolder = 100;

struct Release {
    int files;
    size_t fileBytes;
    fs::path root;
    bxdev::UpdateServer server;
    std::vector<std::string> paths;

    explicit Release(int count) : files(count), fileBytes(kTotalBytes / static_cast<size_t>(count)) {
        root = fs::temp_directory_path() /
               ("bx-bench-release-" + std::to_string(::getpid()) + "-" + std::to_string(files));
        fs::remove_all(root);
        std::mt19937_64 random(7 + static_cast<unsigned>(files));
        std::vector<bx::HotfixMetaInfo> list;
        std::string bytes(fileBytes, '\0');
        for (int i = 0; i < files; ++i) {
            for (size_t at = 0; at < bytes.size(); at += 8) {
                uint64_t r = random();
                for (size_t k = 0; k < 8 && at + k < bytes.size(); ++k) bytes[at + k] = static_cast<char>(r >> (8 * k));
            }
            std::string path = "AssetBundle/bench/d" + std::to_string(i / kFilesPerFolder) + "/f" + std::to_string(i) +
                               ".abundle";
            fs::create_directories((root / "files" / path).parent_path());
            std::ofstream(root / "files" / path, std::ios::binary) << bytes;
            list.emplace_back(path, bx::Util::EncryptWithMD5(bytes), static_cast<int32_t>(bytes.size()));
            paths.push_back(path);
        }
        std::ofstream(root / "files" / "_files.txt", std::ios::binary) << bx::HotfixMetaInfo::ToString(list);
        ::sync();
        server.Start(root.string());
    }
    ~Release() {
        server.Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Release& TheRelease(int files) {
    static std::map<int, std::unique_ptr<Release>> releases;
    auto& release = releases[files];
    if (!release) release = std::make_unique<Release>(files);
    return *release;
}

size_t Append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

size_t WriteTo(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// The framework's own bundles (templates, language source) in a read-only folder.
void ShipFrameworkBundles(const fs::path& readOnly) {
    for (const char* folder : {"p", "o"}) {
        fs::create_directories(readOnly / "AssetBundle" / folder);
        fs::copy(fs::path(BX_FRAMEWORK_BUNDLES) / folder, readOnly / "AssetBundle" / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}
}  // namespace

static void BM_HotUpdate(benchmark::State& state) {
    auto& release = TheRelease(static_cast<int>(state.range(0)));
    fs::path w = release.root / "w", r = release.root / "r";
    fs::create_directories(r);
    ShipFrameworkBundles(r);
    std::ofstream(r / "_files.txt");  // the shipped list: empty
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(w);
        fs::create_directories(w);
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
        // Nothing of an earlier iteration is still on its way to the disk.
        ::sync();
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * release.files * release.fileBytes);
}
BENCHMARK(BM_HotUpdate)->ArgName("files")->Arg(20)->Arg(200)->Arg(2000)->Apply(Sizes);

static void BM_CurlSequential(benchmark::State& state) {
    auto& release = TheRelease(static_cast<int>(state.range(0)));
    const bool fresh = state.range(1) == 1;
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
            if (curl_easy_perform(curl) != CURLE_OK || body.size() != release.fileBytes) state.SkipWithError("curl failed");
            benchmark::DoNotOptimize(body.data());
            if (fresh) {
                curl_easy_cleanup(curl);
                curl = nullptr;
            }
        }
        if (curl) curl_easy_cleanup(curl);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * release.files * release.fileBytes);
}
BENCHMARK(BM_CurlSequential)
    ->ArgNames({"files", "fresh"})
    ->ArgsProduct({{20, 200, 2000}, {0, 1}})
    ->Apply(Sizes);

static void BM_CurlToFiles(benchmark::State& state) {
    auto& release = TheRelease(static_cast<int>(state.range(0)));
    fs::path out = release.root / "curl-out";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteTo);
        fs::path folder;
        for (auto& path : release.paths) {
            fs::path file = out / path;
            if (file.parent_path() != folder) {
                folder = file.parent_path();
                fs::create_directories(folder);
            }
            std::FILE* f = std::fopen(file.c_str(), "wb");
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
            std::string url = release.server.HotfixUrl() + "/" + path;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
            std::fclose(f);
        }
        curl_easy_cleanup(curl);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * release.files * release.fileBytes);
}
BENCHMARK(BM_CurlToFiles)->ArgName("files")->Arg(20)->Arg(200)->Arg(2000)->Apply(Sizes);

BENCHMARK_MAIN();
