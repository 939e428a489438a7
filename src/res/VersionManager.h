#pragma once
// The stored versions and the version check.
//
// "originVersion" holds the package version the last installation brought;
// "version" the current resource version, raised by each finished hot
// update. A new installation shows as "originVersion" absent (first install)
// or different from the package version (cover install); the install tests
// answer only for the process's first application object.
#include <string>

namespace bx {

class VersionManager {
public:
    static constexpr const char* KeyVersion = "version";
    static constexpr const char* KeyOriginVersion = "originVersion";
    // The framework setting holding the access code of the test commands.
    static constexpr const char* SettingUpdateAccessCode = "UpdateTestAccessCode";

    // True when a hot update or a package update was applied by the check
    // that ran last.
    static bool IsUpdateVersion();
    static void SetUpdateVersion(bool updated);
    static bool IsNewVersion();
    static bool IsFirstInstall();
    static bool IsCoverInstall();
    // Stored "originVersion", or the package version when absent.
    static std::string GetOriginVersion();
    // The current resource version (stored on first use when absent).
    static std::string GetVersion();
    // Logs "Set version: " + version, stores and caches it.
    static void SetVersion(const std::string& version);

    // Forgets the process-level state (a new run in the same process).
    static void ResetProcessState();

private:
    friend class BXVersionService;
    static constexpr const char* PsdForUpdate = "plumtree";  // default of the setting
    static void DoInit();
    static void ResetVersion();
    static void ClearWritableDir();
};

}  // namespace bx
