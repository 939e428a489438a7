// Sections: [SECTION] the check, [SECTION] the unpacking, [SECTION] the
// version check, [SECTION] the panel's delegate.
#include "res/NewAssetsManager.h"

#include <filesystem>
#include <sstream>

#include "app/BXAppConfiguration.h"
#include "app/BXApplication.h"
#include "engine/Application.h"
#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "engine/JsonRecord.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/UI.h"
#include "engine/WebRequest.h"
#include "net/BXHttp.h"
#include "net/BXServerConfig.h"
#include "platform/PlatformSdk.h"
#include "res/BXResources.h"
#include "res/BXZip.h"
#include "res/FileStrategy.h"
#include "res/HotUpdateManager.h"
#include "res/HotfixMetaInfo.h"
#include "res/P_UpdateData.h"
#include "res/VersionManager.h"
#include "ui/Alert.h"
#include "ui/Lang.h"
#include "util/DeploymentSettings.h"

namespace bx {

namespace fs = std::filesystem;

// Holds the one instance. The coroutine and the HTTP, hot-update and alert callbacks capture a
// bare this, so the object must outlive every check it starts.
std::unique_ptr<NewAssetsManager> NewAssetsManager::_self;

namespace {
std::string PackageVersion() { return BXApplication::Instance().version(); }

bool OnLocalPlatform() { return PlatformSdk::platformType() == PlatformType::Local; }

// The bounds of an archive fetch, from the framework settings.
engine::WebRequestOptions FetchOptions() {
    engine::WebRequestOptions options;
    // The defaults stand unless the settings parse. They are also passed as fallback text, so an
    // absent setting parses back to the same number (300 becomes "300.000000", then 300).
    double seconds = NewAssetsManager::DefaultArchiveFetchTimeoutSeconds;
    int64_t bytes = NewAssetsManager::DefaultArchiveFetchMaxBytes;
    try {
        // Both parsers take the leading number and ignore what follows, so "30s" counts as 30;
        // text without a leading number, or one out of range, throws.
        seconds = std::stod(DeploymentSettings::GetString(NewAssetsManager::SettingArchiveFetchTimeout, std::to_string(seconds)));
        bytes = std::stoll(DeploymentSettings::GetString(NewAssetsManager::SettingArchiveFetchMaxBytes, std::to_string(bytes)));
    } catch (const std::exception&) {
        engine::Debug::LogWarning("the archive fetch bounds are not numbers: the defaults are used");
    }
    // Zero or a negative setting leaves the request's own limit in place. Seconds may be
    // fractional: 1.5 becomes 1500 ms.
    if (seconds > 0) options.timeoutMs = static_cast<long>(seconds * 1000);
    if (bytes > 0) options.maxResponseBytes = static_cast<size_t>(bytes);
    options.receiveBufferBytes = 512 * 1024;
    return options;
}
}  // namespace

// ---- [SECTION] the check ---------------------------------------------------------------

NewAssetsManager::NewAssetsManager() {
    // The package version serves as fallback for both reads and nothing is written here, so on a
    // first install the keys stay absent and CheckAssets can still tell that it is one.
    std::string version = PackageVersion();
    _apkVersion = engine::PlayerPrefs::GetString(KEY_APK_VERSION, version);
    _assetsVersion = engine::PlayerPrefs::GetString(KEY_ASSETS_VERSION, version);
}

NewAssetsManager& NewAssetsManager::Self() {
    if (!_self) _self.reset(new NewAssetsManager());
    return *_self;
}

// Call this only when no check is running, since pending callbacks would be left with a dangling
// this. The next Self() reads the stored versions again.
void NewAssetsManager::ResetProcessState() { _self.reset(); }

void NewAssetsManager::CheckAssets(std::shared_ptr<IAssetsManagerDelegate> delegate) {
    // Any step but None means a check is under way, or that an unpacking failed, as Fail leaves
    // the step at UnZip.
    if (_assetsCheckStep != AssetsCheckStep::None) return;
    _hasBeenUpdated = false;
    _newVersion = false;
    _assetsManagerDelegate = std::move(delegate);
    std::string version = PackageVersion();
    bool newInstallation = false;
    if (!engine::PlayerPrefs::HasKey(KEY_APK_VERSION)) {
        engine::Debug::Log(engine::FormatText("first install: {0}", version));
        // A present key is compared for inequality, not order, so going back to an older package
        // unpacks again too.
        newInstallation = true;
    } else if (std::string stored = engine::PlayerPrefs::GetString(KEY_APK_VERSION, ""); stored != version) {
        engine::Debug::Log(engine::FormatText("install a new version: {0} => {1}", stored, version));
        newInstallation = true;
    }
    if (!newInstallation) {
        CheckVersion();
        return;
    }
    _newVersion = true;
    if (_assetsManagerDelegate) _assetsManagerDelegate->OnStart(AssetsCheckStep::UnZip);
    // The step is set only after OnStart has returned: a delegate that throws there leaves it at
    // None, and a later CheckAssets can still start.
    _assetsCheckStep = AssetsCheckStep::UnZip;
    Unpack();
}

// ---- [SECTION] the unpacking -------------------------------------------------------------

void NewAssetsManager::Unpack() {
    // Cleared before the coroutine starts, because OnExtractProgress drops all progress while it
    // is set.
    _failed = false;
    BXApplication::Instance().StartCoroutine(Unpacking());
}

// Finds the archive, then extracts it. Errors up to and including the fetch are thrown and caught
// in here; errors of the extraction arrive through the failed callback. Both end in Fail.
engine::Routine NewAssetsManager::Unpacking() {
    // Entry names are read as the archive stores them (UTF-8 when flagged,
    // else the system's code page), so no code page is set here.
    std::shared_ptr<std::istream> fetched;
    std::string archive;
    try {
        if (_assetsManagerDelegate) _assetsManagerDelegate->OnProgress(0, AssetsCheckStep::UnZip);
        // The old package's files go before anything is extracted, and
        // nothing deletes the folder while the extraction writes into it.
        engine::Debug::Log("Clear old assetsbundle! ");
        const std::string w = FileStrategy::WritableDir();
        std::error_code ec;
        fs::remove(w + "/" + BXAppConfiguration::DatabaseName, ec);
        fs::remove(w + "/" + HotfixMetaInfo::FileListName, ec);
        // The check below looks at this call's result alone, as each call overwrites ec. A folder
        // that does not exist is no error, so a first install passes.
        fs::remove_all(FileStrategy::WritableAssetBundleDir(), ec);
        if (ec) throw engine::IOException("cannot clear " + FileStrategy::WritableAssetBundleDir() + ": " + ec.message());
        // Set only once the folder is really gone; a failed clear throws before this line. It
        // stays set even if the extraction fails later.
        _clearedOldAssets = true;
        engine::Debug::Log("UnZip assetsbundle! ");

        const std::string shipped = FileStrategy::StreamAssetBundleZipPath();
        archive = shipped;
        // A "://" marks an address rather than a plain path, as with files inside an Android
        // package, which the file system cannot open. The platform is asked for a copy first, and
        // the existence test below tells whether there is one.
        if (shipped.find("://") != std::string::npos) {
            archive = FileStrategy::PersistentAssetBundleZipPath();
            PlatformSdk::GetInstance().CopyAssetBundleZip(archive);
        }
        if (!fs::exists(archive, ec)) {
            constexpr std::string_view kFileScheme = "file://";
            if (shipped.starts_with(kFileScheme)) {
                archive = shipped.substr(kFileScheme.size());
            } else {
                auto request = engine::WebRequest::Get(shipped, FetchOptions());
                request->Send();
                // Gives control back to the main loop until the transfer ends, so the game keeps
                // running meanwhile.
                co_yield request->WaitDone();
                // A transport error and an HTTP status are separate outcomes: a 404 page arrives
                // with a body, which must not be taken for an archive.
                if (!request->error().empty())
                    throw engine::IOException("cannot fetch " + shipped + ": " + request->error());
                if (request->responseCode() != 200)
                    throw engine::IOException("cannot fetch " + shipped + ": HTTP " + std::to_string(request->responseCode()));
                // The stream holds its own text and is shared with the extraction, so it does not
                // depend on the request, which goes out of scope with this block.
                fetched = std::make_shared<std::istringstream>(request->body());
            }
        }
    } catch (const std::exception& e) {
        Fail(e.what());
        co_return;
    }
    auto progress = [this](float p) { OnExtractProgress(p); };
    auto failed = [this](const std::string& error) { Fail(error); };
    const std::string target = FileStrategy::WritableAssetBundleDir();
    if (fetched)
        co_yield engine::WaitFor(BXZip::UnZipAsync(fetched, target, "", true, progress, failed));
    else
        co_yield engine::WaitFor(BXZip::UnZipAsync(archive, target, "", true, progress, failed));
}

// Passes the progress on and treats 1 as the end of the unpacking. Only then are the versions
// stored and the version check started.
void NewAssetsManager::OnExtractProgress(float percent) {
    // Progress arriving after a failure must not store the versions, or the next start would take
    // a partial folder for a finished one.
    if (_failed) return;
    if (_assetsManagerDelegate) _assetsManagerDelegate->OnProgress(percent, AssetsCheckStep::UnZip);
    if (percent < 1.0f) return;
    if (_assetsManagerDelegate) _assetsManagerDelegate->OnSuccess(AssetsCheckStep::UnZip);
    std::string version = PackageVersion();
    // Stored only after the full extraction: a run that is killed or fails earlier leaves the old
    // value or none, so the next start unpacks again from the beginning.
    engine::PlayerPrefs::SetString(KEY_APK_VERSION, version);
    VersionManager::SetVersion(version);
    engine::PlayerPrefs::Save();
    _apkVersion = version;
    _assetsVersion = version;
    CheckVersion();
}

void NewAssetsManager::Fail(const std::string& error) {
    // Set first, so that no later progress call can count as success. The step is left at UnZip,
    // which keeps CheckAssets from starting anew in this run.
    _failed = true;
    engine::Debug::LogError("解压资源错误: " + error);
    if (_assetsManagerDelegate) _assetsManagerDelegate->OnError(error, AssetsCheckStep::UnZip);
    BXApplication::ReportException(engine::IOException(error), "解压资源错误");
    auto* alert = Alert::ErrorN(error);
    // Without an alert there is no button to wire, but the log, the delegate and the crash report
    // have already been served.
    if (!alert) return;
    alert->SetYesCallback([](AlertYesNoN*) { engine::Application::Quit(); });
    alert->SetNoCallback([] { engine::Application::Quit(); });
}

// ---- [SECTION] the version check --------------------------------------------------------

void NewAssetsManager::CheckVersion() {
    // Set here rather than by the callers, because the retry button comes in with the step back at
    // None.
    _assetsCheckStep = AssetsCheckStep::HotFix;
    std::string url = BXServerConfig::GetUpdateUrl(false, false);
    auto* http = BXHttp::Instance();
    if (!http) {
        // A missing HTTP component takes the same path as a failed request, so the player still
        // gets the retry alert.
        OnVersionData(std::nullopt, std::string("no HTTP component to send the check with"), url);
        return;
    }
    http->Send(Lang::Get("正在检查游戏版本。"), url,
               [this, url](const std::optional<std::string>& response, const std::optional<std::string>& error) {
                   OnVersionData(response, error, url);
               });
}

// Acts on the outcome of the check. An error wins over any response; the response text then serves
// only for the log and the local alert.
void NewAssetsManager::OnVersionData(const std::optional<std::string>& response, const std::optional<std::string>& error,
                                     const std::string& url) {
    const std::string rsp = response.value_or(std::string());
    if (error) {
        engine::Debug::LogError(engine::FormatText("检查游戏版本失败:{0}\n{1}", rsp, *error));
        std::string text = Lang::Get("检查游戏版本失败，服务器无响应，请稍后再试。");
        // Only the local platform shows the raw reply and error; players elsewhere see the plain
        // message.
        ShowRetry(OnLocalPlatform() ? engine::FormatText("{0}\n{1}\n{2}", text, rsp, *error) : text);
        return;
    }
    // The try covers the parsing and whatever the update calls throw before they return. Results
    // that come later arrive through their callbacks.
    try {
        auto data = engine::Json::FromJson<P_UpdateData>(rsp);
        switch (data.type) {
            // A reply without a "type" keeps the field's default and lands here too. The delegate
            // is not told.
            case UpdateType::NONE: _assetsCheckStep = AssetsCheckStep::None; break;
            case UpdateType::HOT_UPDATE:
                if (_assetsManagerDelegate) _assetsManagerDelegate->OnStart(AssetsCheckStep::HotFix);
                HotUpdateManager::Instance().HotUpdate(data, [this](const std::optional<std::string>& failure, bool) {
                    // The step returns to None on failure as well, so a caller that waits on
                    // Step() must read HasBeenUpdated() to tell the two apart.
                    if (!failure) _hasBeenUpdated = true;
                    _assetsCheckStep = AssetsCheckStep::None;
                });
                break;
            case UpdateType::PACKAGE_UPDATE:
                PlatformSdk::GetInstance().DoPackageUpdate(data.url, static_cast<int32_t>(data.mode), data.force, [this] {
                    _hasBeenUpdated = true;
                    _assetsCheckStep = AssetsCheckStep::None;
                });
                break;
            // Both (3) ends here as well as unlisted numbers. The exception is caught just below
            // and becomes the retry alert.
            default: throw engine::ArgumentException("Undefined update type: " + UpdateTypeName(data.type));
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(engine::FormatText("版本更新失败:{0}\n{1}", rsp, std::string(e.what())));
        BXApplication::ReportException(e, "版本更新失败:url=" + url + ", rsp=" + rsp);
        ShowRetry(Lang::Get("版本更新失败"));
    }
}

void NewAssetsManager::ShowRetry(const std::string& text) {
    // Reset before the alert is made, so a new check can start even when no alert comes up.
    _assetsCheckStep = AssetsCheckStep::None;
    auto* alert = Alert::YesNoN(text);
    if (!alert) return;
    alert->SetYesButonText(Lang::Get("重试"));
    alert->SetNoButonText(Lang::Get("取消"));
    alert->SetYesCallback([this](AlertYesNoN* a) {
        if (a) a->Close();
        // Repeats only the version check; the unpacked files and stored versions stay as they are.
        CheckVersion();
    });
    alert->SetNoCallback([] { engine::Application::Quit(); });
}

// ---- [SECTION] the panel's delegate ------------------------------------------------------

namespace {
// An enum with a fixed underlying type can hold any int32 through a cast, so the range is tested
// on the number: 3 passes, 4 and -1 throw.
void CheckStep(AssetsCheckStep step) {
    auto value = static_cast<int32_t>(step);
    if (value < 0 || value > 3)
        throw engine::ArgumentOutOfRangeException("Specified argument was out of the range of valid values.\nParameter name: step");
}
}  // namespace

void TestNewAssetsManager::TestAssetsManager() {
    NewAssetsManager::Self().CheckAssets(std::make_shared<TestNewAssetsManager>());
}

void TestNewAssetsManager::OnStart(AssetsCheckStep step) {
    CheckStep(step);
    if (step != AssetsCheckStep::UnZip) return;
    auto* panel = BXResources::LoadInstance(TemplateName);
    // The loader reports a missing template as null. Throwing here stops CheckAssets before the
    // unpacking begins.
    if (!panel) throw engine::NullReferenceException(std::string("BXResources.Load failed: ") + TemplateName);
    if (auto* canvas = panel->GetComponent<engine::ui::Canvas>())
        canvas->worldCamera = engine::Ref<engine::Camera>(BXApplication::Instance().uiAdapterCamera());
}

// Only validates the step; the alert with the text is raised by the unpacker itself.
void TestNewAssetsManager::OnError(const std::string&, AssetsCheckStep step) { CheckStep(step); }

}  // namespace bx
