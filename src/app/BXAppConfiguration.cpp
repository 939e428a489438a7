/*
 * Keeps the debug level in the stored settings under one key and lets a matching access code
 * toggle it through the application object.
 */
#include "app/BXAppConfiguration.h"

#include "app/BXApplication.h"
#include "util/DeploymentSettings.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace bx {

bool BXAppConfiguration::GetDebugLevel(DebugLevel& level) {
    if (!engine::PlayerPrefs::HasKey(KeyDebugLevel)) {
        SaveDebugLevel(level);
        return false;
    }
    // Only the exact text "Dev" gives Dev; other stored text, even an empty one, reads as Release.
    level = engine::PlayerPrefs::GetString(KeyDebugLevel) == "Dev" ? DebugLevel::Dev : DebugLevel::Release;
    engine::Debug::Log(std::string("Read DebugLevel is ") + DebugLevelName(level));
    return true;
}

void BXAppConfiguration::SaveDebugLevel(DebugLevel level) {
    engine::PlayerPrefs::SetString(KeyDebugLevel, DebugLevelName(level));
    engine::PlayerPrefs::Save();
}

bool BXAppConfiguration::SwitchTestMode(const std::string& password) {
    if (!DeploymentSettings::CheckAccessCode(SettingTestModeAccessCode, PsdForTestModeSwitch, password)) return false;
    // Instance() throws when no application object exists, so a correct code still needs one.
    auto& app = BXApplication::Instance();
    app.set_debugLevel(app.DebugEnable() ? DebugLevel::Release : DebugLevel::Dev);
    return true;
}

}  // namespace bx
