#pragma once
// The install-time unpacker: a start-up path that the framework never takes
// by itself and the gameplay code may start. After a new installation it
// unpacks the shipped bundle archive "AssetBundle.zip" into W/AssetBundle,
// stores the package version, then runs the version check with its hot or
// package update. Each step is told to the delegate.
//
//   CheckAssets (step None only)
//     -> new installation ("originVersion" absent or not the package's)?
//        yes: OnStart(UnZip), step UnZip, the unpacking:
//             OnProgress(0) -> old bundles, "_files.txt" and "q47.db" deleted
//             -> archive: R/AssetBundle.zip, or the platform's copy in W
//                when R is an address -> fetched from R when no such file
//                (bounded in time and size) -> sliced extraction on the
//                application object, OnProgress(p) per entry -> p = 1:
//                OnSuccess(UnZip), both versions stored, the version check
//             a failure anywhere: OnError(text, UnZip), a crash report and
//             an error alert whose button quits
//        no: the version check
//     -> version check: step HotFix, GET of the update address -> NONE:
//        step None | HOT_UPDATE: OnStart(HotFix), the hot update, then step
//        None | PACKAGE_UPDATE: handed to the platform | a failure: the
//        retry alert (step None; retry checks again, cancel quits)
//
// Every archive entry is confined to W/AssetBundle: an archive with an
// entry that leaves it is refused whole. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "res/IAssetsManagerDelegate.h"

namespace bx {

class NewAssetsManager {
public:
    static constexpr const char* KEY_APK_VERSION = "originVersion";
    static constexpr const char* KEY_ASSETS_VERSION = "version";
    // Framework settings bounding the fetch of an archive from an address:
    // the whole transfer in seconds, and the archive's size in bytes.
    static constexpr const char* SettingArchiveFetchTimeout = "AssetBundleZipFetchTimeoutSeconds";
    static constexpr const char* SettingArchiveFetchMaxBytes = "AssetBundleZipFetchMaxBytes";
    static constexpr double DefaultArchiveFetchTimeoutSeconds = 300;
    static constexpr int64_t DefaultArchiveFetchMaxBytes = int64_t(1) << 30;

    // The one unpacker, made on first use (its versions are read then).
    static NewAssetsManager& Self();
    // Starts a check when none runs (step None); otherwise does nothing.
    void CheckAssets(std::shared_ptr<IAssetsManagerDelegate> delegate);

    bool HasBeenUpdated() const { return _hasBeenUpdated; }
    const std::string& ApkVersion() const { return _apkVersion; }
    const std::string& AssetsVersion() const { return _assetsVersion; }
    bool NewVersion() const { return _newVersion; }
    AssetsCheckStep Step() const { return _assetsCheckStep; }
    // Whether an unpacking of this process has cleared the old bundle
    // folder; from then on only the unpacking writes there.
    bool HasClearedOldAssets() const { return _clearedOldAssets; }

    // Forgets the unpacker (a new run in the same process, tests).
    static void ResetProcessState();

private:
    NewAssetsManager();
    void Unpack();
    engine::Routine Unpacking();
    void OnExtractProgress(float percent);
    void Fail(const std::string& error);
    void CheckVersion();
    void OnVersionData(const std::optional<std::string>& response, const std::optional<std::string>& error,
                       const std::string& url);
    void ShowRetry(const std::string& text);

    bool _hasBeenUpdated = false;
    bool _newVersion = false;
    std::string _apkVersion;
    std::string _assetsVersion;
    AssetsCheckStep _assetsCheckStep = AssetsCheckStep::None;
    std::shared_ptr<IAssetsManagerDelegate> _assetsManagerDelegate;
    bool _clearedOldAssets = false;
    bool _failed = false;
    static std::unique_ptr<NewAssetsManager> _self;
};

// The delegate that shows the unpacking panel "pfb_AssetsManager".
class TestNewAssetsManager : public IAssetsManagerDelegate {
public:
    static constexpr const char* TemplateName = "pfb_AssetsManager";
    // NewAssetsManager::Self().CheckAssets(new TestNewAssetsManager).
    static void TestAssetsManager();

    // UnZip clones the panel onto the UI camera; a step outside 0 to 3
    // throws ArgumentOutOfRangeException naming "step".
    void OnStart(AssetsCheckStep step) override;
    void OnProgress(float, AssetsCheckStep) override {}
    void OnSuccess(AssetsCheckStep) override {}
    void OnError(const std::string& errorInfo, AssetsCheckStep step) override;
};

}  // namespace bx
