// Whole-archive extraction of a 200 MB archive of bundles: BXZip::Unzip
// beside `unzip -o -q` on the same file. Throughput is in bytes per second
// of the archive. The archive is made once and kept in the temporary folder
// for later runs; what is extracted goes to the program's own folder and is
// removed after each benchmark.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "engine/Log.h"
#include "res/BXZip.h"
#include "res_engine.h"

namespace {

namespace fs = std::filesystem;

struct ZipFixture {
    ZipFixture() {
        root = fs::temp_directory_path() / "bx-bench-res-zip";
        archive = (root / "AssetBundle.zip").string();
        if (!fs::exists(archive)) Make();
        resbench::Engine();
        size = static_cast<int64_t>(fs::file_size(archive));
    }
    // A folder of this process for one benchmark's output.
    static std::string Output(const char* name) { return (resbench::Engine().root / name).string(); }
    // 220 bundle files of 1 MB each, nine tenths random bytes and one tenth
    // repeated text: an archive of about 200 MB.
    void Make() {
        fs::create_directories(root);
        std::string tmp = archive + "." + std::to_string(::getpid());
        int code = 0;
        zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        std::mt19937 rng(7);
        for (int i = 0; i < 220; ++i) {
            std::string data(1 << 20, '\0');
            for (size_t k = 0; k < data.size() * 9 / 10; ++k) data[k] = static_cast<char>(rng());
            for (size_t k = data.size() * 9 / 10; k < data.size(); ++k) data[k] = "bundle payload "[k % 15];
            auto* copy = static_cast<char*>(malloc(data.size()));
            memcpy(copy, data.data(), data.size());
            zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
            std::string name = "p/ui/bundle" + std::to_string(i) + ".abundle";
            zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE);
        }
        zip_close(z);
        fs::rename(tmp, archive);
    }
    fs::path root;
    std::string archive;
    int64_t size = 0;
};

ZipFixture& Fixture() {
    static ZipFixture f;
    return f;
}

void BM_BXZipUnzip(benchmark::State& state) {
    auto& f = Fixture();
    std::string out = f.Output("out-bxzip");
    for (auto _ : state) {
        auto error = bx::BXZip::Unzip(f.archive, out, nullptr);
        if (error) state.SkipWithError(error->c_str());
    }
    fs::remove_all(out);
    state.SetBytesProcessed(state.iterations() * f.size);
}
BENCHMARK(BM_BXZipUnzip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UnzipCommand(benchmark::State& state) {
    auto& f = Fixture();
    std::string out = f.Output("out-unzip");
    std::string command = "unzip -o -q '" + f.archive + "' -d '" + out + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    fs::remove_all(out);
    state.SetBytesProcessed(state.iterations() * f.size);
}
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
