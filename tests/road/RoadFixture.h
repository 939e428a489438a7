#pragma once
// The start-up road on real files: the player's shipped release (the
// build's player-readonly folder) as the read-only folder, a copy of the
// build's update release served by a loopback update server, and the real
// version check (no quiet stand-in).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "../app/AppFixture.h"
#include "util/DeploymentSettings.h"
#include "util/Util.h"
#include "devserver/UpdateServer.h"
#include "engine/IosNative.h"
#include "engine/Network.h"
#include "platform/PlatformSdk.h"
#include "res/HotfixMetaInfo.h"

namespace bxtest {

class RoadFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        quietCheck = false;
        namespace fs = std::filesystem;
        fs::copy(BX_PLAYER_READONLY, readOnly, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove(fs::path(readOnly) / "bx-settings.json");
        release = MakeTempFolder("release");
        fs::copy(BX_UPDATE_RELEASE, release, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ASSERT_GT(server.Start(release), 0);
        engine::Network::set_internetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        engine::Network::set_internetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::IosNative::RegisterEntry(nullptr);
        AppFixture::TearDown();  // the engine closes its kept-alive connections first
        server.Stop();
        std::error_code ec;
        std::filesystem::remove_all(release, ec);
    }


    // Boots the first scene of a package of `version` with the server addresses on loopback.
    void BootRoad(const std::string& version = "9.9.9.9", const std::function<void()>& before = {},
                  bx::PlatformType platform = bx::PlatformType::Local) {
        bx::FirstSceneOptions options;
        options.version = version;
        Boot(options, [&] {
            for (const char* key : {"GsOnlineSerUrl", "OnlineTestSerUrl", "LocalSerUrl"})
                bx::DeploymentSettings::Set(key, server.BaseUrl());
            bx::PlatformSdk::SelectPlatformType(platform);
            // A phone's native side that knows only the server's address.
            std::string base = server.BaseUrl();
            engine::IosNative::RegisterEntry([base](const std::string& func, const std::string&) {
                return func == "getMainServerUrl" ? base : std::string();
            });
            if (before) before();
        });
    }

    // Steps frames of 1/60 s (pausing 1 ms each for the loopback transfers)
    // until `done` holds; false when it never did within `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The top open alert but a loading one; null when there is none.
    bx::AlertBase* TopAlert() {
        auto open = OpenAlerts();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (auto* modal = dynamic_cast<bx::AlertBase*>(*it)) return modal;
        return nullptr;
    }
    template <class T>
    T* WaitAlert() {
        T* found = nullptr;
        RunUntil([&] { return (found = dynamic_cast<T*>(TopAlert())) != nullptr; });
        return found;
    }
    // The enter step has run: it raises the flag, then fires "OnEnterGame".
    bool Entered() { return bx::BXResources::HOTUPDATE_FINISHED; }

    // Files of W and of the release.
    std::string ReadW(const std::string& relative) { return ReadAll(std::filesystem::path(writable) / relative); }
    bool ExistsW(const std::string& relative) { return std::filesystem::exists(std::filesystem::path(writable) / relative); }
    static std::string ReadAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::string ServerList() { return ReadAll(std::filesystem::path(release) / "files" / "_files.txt"); }
    // True when the release's record is the shipped file unchanged (an update never fetches it).
    bool Unchanged(const bx::HotfixMetaInfo& record) {
        auto shipped = bx::HotfixMetaInfo::ToDictionary(ReadAll(std::filesystem::path(readOnly) / "_files.txt"));
        auto* same = shipped.Find(record.Path());
        return same && bx::HotfixMetaInfo::SameMd5(same->Md5(), record.Md5());
    }
    // Replaces the served release by these files (path -> bytes) with their list.
    void ServeFiles(const std::vector<std::pair<std::string, std::string>>& files) {
        namespace fs = std::filesystem;
        fs::remove_all(fs::path(release) / "files");
        std::vector<bx::HotfixMetaInfo> list;
        for (auto& [path, bytes] : files) {
            auto full = fs::path(release) / "files" / path;
            fs::create_directories(full.parent_path());
            std::ofstream(full, std::ios::binary) << bytes;
            list.emplace_back(path, bx::Util::EncryptWithMD5(bytes), static_cast<int32_t>(bytes.size()));
        }
        std::ofstream(fs::path(release) / "files" / "_files.txt", std::ios::binary) << bx::HotfixMetaInfo::ToString(list);
    }
    void ServeList(const std::string& text) {
        std::ofstream(std::filesystem::path(release) / "files" / "_files.txt", std::ios::binary) << text;
    }

    std::string release;
    bxdev::UpdateServer server;
};

}  // namespace bxtest
