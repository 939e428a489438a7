#include "res/BXVersionService.h"

#include <filesystem>

#include "app/BXAppConfiguration.h"
#include "app/BXApplication.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "res/VersionManager.h"

namespace bx {

engine::Action BXVersionService::resultCallback;

void BXVersionService::OnApplicationAwake(BXApplication& context) {
    if (!BXApplication::IsFirstEntryGame()) return;
    if (!VersionManager::IsFirstInstall() && !VersionManager::IsCoverInstall()) return;
    engine::Debug::Log("BXVersionService Delete Old AssetBundle");
    namespace fs = std::filesystem;
    fs::path w = engine::Application::persistentDataPath();
    std::error_code ec;
    if (fs::exists(w / "AssetBundle", ec)) fs::remove_all(w / "AssetBundle", ec);
    if (ec) engine::Debug::LogError("cannot delete " + (w / "AssetBundle").string() + ": " + ec.message());
    for (const char* name : {"_files.txt", BXAppConfiguration::DatabaseName}) {
        ec.clear();
        if (fs::exists(w / name, ec)) fs::remove(w / name, ec);
        if (ec) engine::Debug::LogError("cannot delete " + (w / name).string() + ": " + ec.message());
    }
}

void BXVersionService::OnApplicationStart(BXApplication& context) {
    // Until the update server is reached, the check ends with nothing to do.
    engine::Debug::Log("version check: nothing to update");
    if (resultCallback) resultCallback();
}

}  // namespace bx
