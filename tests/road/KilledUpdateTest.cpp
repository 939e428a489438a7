// A hot update killed at every step of its commit: a child bx-player runs
// the update against a loopback update server and kills itself (SIGKILL)
// at step N; the next start, offered nothing more, must enter the game with
// the previous version or the new one, never a mix.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "devserver/UpdateServer.h"
#include "res/HotfixMetaInfo.h"
#include "support/TestEngine.h"
#include "util/Util.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct PlayerRun {
    int status = 0;
    std::string output;
    bool Killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool Exited() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

class KilledUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = bxtest::MakeTempFolder("killed-update");
        readOnly = root + "/readonly";
        release = root + "/release";
        fs::copy(BX_PLAYER_READONLY, readOnly, fs::copy_options::recursive);
        fs::copy(BX_UPDATE_RELEASE, release, fs::copy_options::recursive);
        ASSERT_GT(server.Start(release), 0);
        // The shipped settings, with the update server on this test's port.
        auto settings = nlohmann::json::parse(ReadAll(fs::path(readOnly) / "bx-settings.json"));
        for (const char* key : {"GsOnlineSerUrl", "OnlineTestSerUrl", "LocalSerUrl"}) settings[key] = server.BaseUrl();
        settings["GameServerPort"] = "1";  // no game server: the gameplay code's connect fails at once
        std::ofstream(fs::path(readOnly) / "bx-settings.json") << settings.dump();
    }
    void TearDown() override {
        server.Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    PlayerRun Player(const std::string& writable, const std::vector<std::string>& extra) {
        std::string log = root + "/player.log";
        std::vector<std::string> args = {BX_PLAYER_EXE, "--writable", writable, "--readonly", readOnly, "--seconds", "60",
                                         "--press-alerts", "--quit-after-entry"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            FILE* out = std::fopen(log.c_str(), "wb");
            if (out) {
                ::dup2(fileno(out), STDOUT_FILENO);
                ::dup2(fileno(out), STDERR_FILENO);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        PlayerRun run;
        ::waitpid(pid, &run.status, 0);
        run.output = ReadAll(log);
        return run;
    }

    std::string StoredVersion(const std::string& writable) {
        auto prefs = nlohmann::json::parse(ReadAll(fs::path(writable) / "PlayerPrefs.json"));
        return prefs.at("version").at("v").get<std::string>();
    }

    std::string root, readOnly, release;
    bxdev::UpdateServer server;
};

TEST_F(KilledUpdateTest, EveryStepLeavesThePreviousOrTheNewVersionNeverAMix) {
    const std::string serverList = ReadAll(fs::path(release) / "files" / "_files.txt");
    int steps = 0;
    for (int step = 1; step < 64; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        const std::string writable = root + "/w" + std::to_string(step);
        server.ClearCheckReply();
        PlayerRun killed = Player(writable, {"--kill-at-update-step", std::to_string(step)});
        if (!killed.Killed()) {
            // Past the last step: the update ran through, restarted and entered.
            ASSERT_TRUE(killed.Exited()) << killed.output;
            EXPECT_NE(killed.output.find("GamePlay (updated) awake"), std::string::npos);
            steps = step - 1;
            break;
        }
        ASSERT_NE(killed.output.find("player: killed at update step " + std::to_string(step)), std::string::npos)
            << killed.output;
        const std::string killedAt = "killed at update step " + std::to_string(step) + ": ";
        const bool journalWritten = killed.output.find(killedAt + "staged") == std::string::npos;
        const bool journalDone = killed.output.find(killedAt + "done") != std::string::npos;

        // The next start is offered nothing: it enters with what it has.
        server.SetCheckReply(200, R"({"type":0})");
        PlayerRun next = Player(writable, {});
        ASSERT_TRUE(next.Exited()) << next.output;
        EXPECT_FALSE(fs::exists(fs::path(writable) / "_staging"));
        if (journalWritten) {
            EXPECT_EQ(next.output.find("completing the hot update to 9.9.9.10") != std::string::npos, !journalDone);
            EXPECT_NE(next.output.find("GamePlay (updated) awake"), std::string::npos) << next.output;
            EXPECT_EQ(StoredVersion(writable), "9.9.9.10");
            EXPECT_EQ(ReadAll(fs::path(writable) / "_files.txt"), serverList);
            for (auto& record : bx::HotfixMetaInfo::ToList(serverList)) {
                auto file = fs::path(writable) / record.Path();
                if (fs::exists(file)) {
                    EXPECT_EQ(bx::Util::GetMD5Str(file.string()), record.Md5()) << record.Path();
                }
            }
        } else {
            EXPECT_NE(next.output.find("an unfinished hot update is discarded"), std::string::npos);
            EXPECT_NE(next.output.find("GamePlay (shipped) awake"), std::string::npos) << next.output;
            EXPECT_EQ(StoredVersion(writable), "9.9.9.9");
            EXPECT_FALSE(fs::exists(fs::path(writable) / "_files.txt"));
            EXPECT_FALSE(fs::exists(fs::path(writable) / "AssetBundle"));
        }
    }
    // staged, journal, a move before and after for each changed file, the
    // list and the version before and after, done.
    EXPECT_GE(steps, 2 + 2 * 3 + 4);
}

}  // namespace
