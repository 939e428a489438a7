// Process start to "Awake" of the sample game with its bundles, and the
// player's resident memory at that moment. The player runs as its own
// process against an in-process update server that answers "nothing to do".
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "devserver/UpdateServer.h"

// Times a freshly spawned player process from just before the spawn until its stderr, read through
// a pipe, shows the awake line, then reads its resident memory from /proc and kills it. One set of
// folders and one local update server serve all iterations, while the writable folder is emptied
// before each, so no run finds files left by the last.
extern char** environ;

namespace {
namespace fs = std::filesystem;

// Skips the six characters of "VmRSS:"; stol then passes over the blanks and stops at the unit, so
// "VmRSS:  204800 kB" gives 204800. Without such a line the result is -1.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

struct Setup {
    Setup() {
        root = fs::temp_directory_path() / ("bx-bench-entry-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "release");
        fs::copy(BX_PLAYER_READONLY, root / "readonly", fs::copy_options::recursive);
        server.Start((root / "release").string(), 0);
        server.SetCheckReply(200, "{\"type\":0}");
        // Written after Start, because all three addresses come from the running server's
        // BaseUrl(). The temporary stream closes at the end of the statement, so the file is
        // complete before a player starts.
        std::ofstream(root / "readonly" / "bx-settings.json")
            << "{\"GsOnlineSerUrl\": \"" << server.BaseUrl() << "\", \"OnlineTestSerUrl\": \"" << server.BaseUrl()
            << "\", \"LocalSerUrl\": \"" << server.BaseUrl() << "\"}\n";
    }
    ~Setup() {
        server.Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    bxdev::UpdateServer server;
};

void BM_ProcessStartToGameAwake(benchmark::State& state) {
    static Setup setup;
    long rssKiB = 0;
    for (auto _ : state) {
        auto writable = setup.root / "writable";
        fs::remove_all(writable);
        fs::create_directories(writable);
        int out[2];
        if (::pipe(out) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Named strings, since argv keeps pointers into them until the spawn.
        std::string w = writable.string(), r = (setup.root / "readonly").string();
        const char* argv[] = {BX_PLAYER_EXE, "--writable", w.c_str(), "--readonly", r.c_str(), "--seconds", "5", nullptr};
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, BX_PLAYER_EXE, &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("spawn");
            return;
        }
        ::close(out[1]);
        std::string seen;
        char buf[4096];
        bool awake = false;
        while (!awake) {
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, static_cast<size_t>(n));
            // Searches all text so far, not just the last chunk, as a read may split the line in
            // two.
            awake = seen.find("GamePlay (shipped) awake") != std::string::npos;
        }
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Read while the player still lives: a killed process has no VmRSS line.
        if (awake) rssKiB = ResidentKiB(pid);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(out[0]);
        posix_spawn_file_actions_destroy(&actions);
        if (!awake) {
            state.SkipWithError("the sample game never woke");
            return;
        }
        // Manual time leaves the folder reset, the memory reading and the kill out of the figure.
        state.SetIterationTime(elapsed);
    }
    // The last iteration's reading, not a mean; 204800 KiB shows as 200.
    state.counters["rss_MB"] = static_cast<double>(rssKiB) / 1024.0;
}
BENCHMARK(BM_ProcessStartToGameAwake)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
