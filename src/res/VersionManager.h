#pragma once
// The stored versions and the version check.
//
// "originVersion" holds the package version the last installation brought;
// "version" the current resource version, raised by each finished hot
// update. A new installation shows as "originVersion" absent (first install)
// or different from the package version (cover install); the install tests
// answer only for the process's first application object.
//
// One check: Check -> request sent (loading alert) -> reply read as a
// P_UpdateData -> finished (completion called), hot update running, package
// update handed to the platform, or failed (retry / quit alert; retry sends
// the request again). Main thread only.
#include <optional>
#include <string>

#include "engine/Delegate.h"
#include "res/P_UpdateData.h"

namespace bx {

class VersionManager {
public:
    static constexpr const char* KeyVersion = "version";
    static constexpr const char* KeyOriginVersion = "originVersion";
    // The framework setting holding the access code of the test commands.
    static constexpr const char* SettingUpdateAccessCode = "UpdateTestAccessCode";
    // The longest reply of the check the client reads; a longer one fails
    // the check. Logs and alerts show at most BXHttp::Excerpt of a reply.
    static constexpr size_t MaxReplyBytes = 64 * 1024;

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

    // (error, isForce, type): the completion of a check; no error (never an
    // empty one) when it ended well.
    using OnUpdateFinishCallback =
        engine::Delegate<void(const std::optional<std::string>& error, bool isForce, UpdateType type)>;

    // Runs the install bookkeeping, keeps the completion and sends the check.
    static void Check(OnUpdateFinishCallback onUpdateFinish);
    // Test commands behind the access code (setting SettingUpdateAccessCode);
    // a wrong code answers false and does nothing.
    static bool TestHotUpdate(const std::string& password);
    static bool TestPackageUpdate(const std::string& password);
    // The address of the check under way; empty when none runs.
    static const std::string& CheckUrl();

    // Forgets the process-level state (a new run in the same process).
    static void ResetProcessState();

private:
    friend class BXVersionService;
    static constexpr const char* PsdForUpdate = "plumtree";  // default of the setting
    static void DoInit();
    static void ResetVersion();
    static void ClearWritableDir();
    static void CheckUpdate(bool testHotUpdate, bool testPackageUpdate);
    static void OnData(const std::optional<std::string>& response, const std::optional<std::string>& errorMsg);
    static void HotUpdate(const P_UpdateData& data);
    static void PackageUpdate(const P_UpdateData& data);
    static void OnUpdateFinish(const std::optional<std::string>& errorInfo, bool isForce, UpdateType updateType);
    static void OnUpdateFailed(const std::string& error);
};

}  // namespace bx
