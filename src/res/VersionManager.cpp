#include "res/VersionManager.h"

#include "app/BXAppConfiguration.h"
#include "app/BXApplication.h"
#include "engine/PlayerPrefs.h"

namespace bx {

namespace {
bool g_isUpdateVersion = false;
std::string Stored(const char* key) {
    std::string v = engine::PlayerPrefs::GetString(key, "");
    if (!v.empty()) return v;
    auto* app = BXApplication::TryInstance();
    return app ? app->version() : std::string();
}
}  // namespace

bool VersionManager::IsUpdateVersion() { return g_isUpdateVersion; }
void VersionManager::SetUpdateVersion(bool updated) { g_isUpdateVersion = updated; }
std::string VersionManager::GetVersion() { return Stored(BXAppConfiguration::KeyVersion); }
std::string VersionManager::GetOriginVersion() { return Stored(BXAppConfiguration::KeyOriginVersion); }

}  // namespace bx
