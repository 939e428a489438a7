#include "res/VersionManager.h"

#include <filesystem>

#include "app/BXAppConfiguration.h"
#include "app/BXApplication.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace bx {

namespace {
struct State {
    std::string version;
    bool hasInited = false;
    bool isFirstInstall = false;
    bool isCoverInstall = false;
    bool isUpdateVersion = false;
};
State& S() {
    static State state;
    return state;
}

std::string PackageVersion() {
    auto* app = BXApplication::TryInstance();
    return app ? app->version() : std::string("9.9.9.9");
}
}  // namespace

bool VersionManager::IsUpdateVersion() { return S().isUpdateVersion; }
void VersionManager::SetUpdateVersion(bool updated) { S().isUpdateVersion = updated; }
bool VersionManager::IsNewVersion() { return IsUpdateVersion() || IsFirstInstall() || IsCoverInstall(); }

bool VersionManager::IsFirstInstall() {
    if (!BXApplication::IsFirstEntryGame()) return false;
    auto& s = S();
    if (!s.hasInited) s.isFirstInstall = !engine::PlayerPrefs::HasKey(KeyOriginVersion);
    return s.isFirstInstall;
}

bool VersionManager::IsCoverInstall() {
    if (!BXApplication::IsFirstEntryGame()) return false;
    auto& s = S();
    if (!s.hasInited) s.isCoverInstall = PackageVersion() != GetOriginVersion();
    return s.isCoverInstall;
}

std::string VersionManager::GetOriginVersion() {
    return engine::PlayerPrefs::GetString(KeyOriginVersion, PackageVersion());
}

std::string VersionManager::GetVersion() {
    DoInit();
    auto& s = S();
    if (s.version.empty()) SetVersion(engine::PlayerPrefs::GetString(KeyVersion, PackageVersion()));
    return s.version;
}

void VersionManager::SetVersion(const std::string& version) {
    engine::Debug::Log("Set version: " + version);
    engine::PlayerPrefs::SetString(KeyVersion, version);
    S().version = version;
}

void VersionManager::DoInit() {
    auto& s = S();
    if (s.hasInited) return;
    if (IsFirstInstall()) {
        engine::Debug::Log(engine::FormatText("first install: {0}", PackageVersion()));
        ResetVersion();
        ClearWritableDir();
    } else if (IsCoverInstall()) {
        engine::Debug::Log(engine::FormatText("install a new version: {0} => {1}", GetOriginVersion(), PackageVersion()));
        ResetVersion();
        ClearWritableDir();
    }
    s.hasInited = true;
}

void VersionManager::ResetVersion() {
    std::string version = PackageVersion();
    engine::Debug::Log("Set origin version: " + version);
    engine::PlayerPrefs::SetString(KeyOriginVersion, version);
    SetVersion(version);
}

void VersionManager::ClearWritableDir() {
    const std::string& w = engine::Application::persistentDataPath();
    for (const char* name : {BXAppConfiguration::DatabaseName, "_files.txt"}) {
        std::error_code ec;
        auto path = std::filesystem::path(engine::FormatText("{0}/{1}", w, name));
        if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
    }
}

void VersionManager::ResetProcessState() { S() = State{}; }

}  // namespace bx
