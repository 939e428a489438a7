#pragma once
// Configuration constants of the client, and the stored debug level.
#include <string>

#include "app/DebugLevel.h"
#include "engine/Math.h"

namespace bx {

struct BXAppConfiguration {
    static constexpr const char* ProjectName = "q47";
    static constexpr int MaxFps = 60;
    static constexpr float FixedDeltaTime = 0.033f;
    static constexpr const char* DatabaseName = "q47.db";
    static constexpr engine::Vector2 DesignResolutionSize{1334, 750};
    static constexpr float DesignResolutionWidth = DesignResolutionSize.x;
    static constexpr float DesignResolutionHeight = DesignResolutionSize.y;
    static constexpr const char* CrashReportAppID = "e0f8c1d7b3";
    static constexpr const char* KeySwitchServerOnOff = "SwitchServerOnOff";
    static constexpr const char* ObjectsReceivingPlatformMessages = "BXApplication";
    static constexpr const char* KeyVersion = "version";
    static constexpr const char* KeyOriginVersion = "originVersion";
    static constexpr const char* KeyDebugLevel = "BXDebugLevel";
    // The framework setting that holds the test-mode access code.
    static constexpr const char* SettingTestModeAccessCode = "TestModeAccessCode";

    // Replaces `level` with the stored level when the setting exists (true);
    // otherwise stores `level` as it is and returns false.
    static bool GetDebugLevel(DebugLevel& level);
    // Stores the level's name and saves the stored settings at once.
    static void SaveDebugLevel(DebugLevel level);
    // Toggles the debug level when `password` is the access code. The typed
    // text is never logged.
    static bool SwitchTestMode(const std::string& password);

private:
    friend struct BXAppConfigurationTestAccess;
    static constexpr const char* PsdForTestModeSwitch = "w74+tur";  // default of the setting
};

// A second set of constants that nothing in the framework reads.
struct FrameworkConfig {
    static constexpr const char* ProjectName = "q58";
    static constexpr int MaxFps = 60;
    static constexpr int BattleMaxFps = 30;
    static constexpr float FixedDeltaTime = 0.033f;
    static constexpr bool IsPortrait = true;
    static constexpr int DesignWidth = 750;
    static constexpr int DesignHeight = 1334;
    static constexpr int MaxHeight = 1875;
    static constexpr const char* LocalMainServer = "";
};

// Stored-setting keys that the gameplay code uses.
struct LocalSave {
    static constexpr const char* LoginName = "loginName";
    static constexpr const char* LoginPasswords = "loginPasswords";
    static constexpr const char* LastServer = "lastServer";
    static constexpr const char* Lang = "lang";
    static constexpr int new_id = -1;
    static constexpr const char* LastConnectedServer = "last connected server";
};

}  // namespace bx
