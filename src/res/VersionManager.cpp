/*
 * Keeps the stored version strings, notices a new installation and runs the version check from
 * request to ending. Check first settles the install bookkeeping through DoInit, then CheckUpdate
 * sends the request and OnData sorts the reply into nothing to do, a hot update or a package
 * update. Those paths end in OnUpdateFinish, which calls the completion, while a failed request or
 * an exception on the way goes to OnUpdateFailed, whose alert can start CheckUpdate again. The
 * steps share the one State behind S(), so the completion given to Check survives retries.
 */
#include "res/VersionManager.h"

#include <filesystem>

#include "app/BXAppConfiguration.h"
#include "app/BXApplication.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/JsonRecord.h"
#include "engine/PlayerPrefs.h"
#include "util/DeploymentSettings.h"
#include "net/BXHttp.h"
#include "net/BXServerConfig.h"
#include "platform/PlatformSdk.h"
#include "res/HotUpdateManager.h"
#include "res/HotfixMetaInfo.h"
#include "ui/Alert.h"
#include "ui/Lang.h"

// Sections: [SECTION] stored versions and install tests, [SECTION] the check,
// [SECTION] dispatch and endings

namespace bx {

namespace {
struct State {
    std::string version;
    bool hasInited = false;
    bool isFirstInstall = false;
    bool isCoverInstall = false;
    bool isUpdateVersion = false;
    std::string url;
    VersionManager::OnUpdateFinishCallback onUpdateFinish;
};
State& S() {
    static State state;
    return state;
}

std::string PackageVersion() {
    auto* app = BXApplication::TryInstance();
    return app ? app->version() : std::string("9.9.9.9");
}
std::string MessageOf(const std::exception& e) { return e.what(); }

bool OnPhone() { return PlatformSdk::platformType() != PlatformType::Local; }
}  // namespace

// ---- [SECTION] stored versions and install tests ----

bool VersionManager::IsUpdateVersion() { return S().isUpdateVersion; }
void VersionManager::SetUpdateVersion(bool updated) { S().isUpdateVersion = updated; }
bool VersionManager::IsNewVersion() { return IsUpdateVersion() || IsFirstInstall() || IsCoverInstall(); }

bool VersionManager::IsFirstInstall() {
    if (!BXApplication::IsFirstEntryGame()) return false;
    auto& s = S();
    // Tested against the preferences only until DoInit is done: ResetVersion stores originVersion,
    // so a later test would find the key and forget the first install.
    if (!s.hasInited) s.isFirstInstall = !engine::PlayerPrefs::HasKey(KeyOriginVersion);
    return s.isFirstInstall;
}

bool VersionManager::IsCoverInstall() {
    if (!BXApplication::IsFirstEntryGame()) return false;
    auto& s = S();
    // GetOriginVersion falls back to the package version when the key is absent, so a first
    // install compares equal here and is not taken for a cover install as well.
    if (!s.hasInited) s.isCoverInstall = PackageVersion() != GetOriginVersion();
    return s.isCoverInstall;
}

std::string VersionManager::GetOriginVersion() {
    return engine::PlayerPrefs::GetString(KeyOriginVersion, PackageVersion());
}

std::string VersionManager::GetVersion() {
    DoInit();
    auto& s = S();
    // SetVersion also writes the value back, so after the first call the preference exists even
    // when the package version was only the default.
    if (s.version.empty()) SetVersion(engine::PlayerPrefs::GetString(KeyVersion, PackageVersion()));
    return s.version;
}

// Must not call GetVersion or DoInit: DoInit reaches this through ResetVersion before hasInited is
// set and would recurse. PlayerPrefs::Save is not called here; StagedUpdate's Apply calls it
// afterwards.
void VersionManager::SetVersion(const std::string& version) {
    engine::Debug::Log("Set version: " + version);
    engine::PlayerPrefs::SetString(KeyVersion, version);
    S().version = version;
}

// Runs its body once per State. With originVersion 1.2.0 stored and package version 1.3.0, the
// cover install branch sets both keys to 1.3.0 and drops the old database and file list. When the
// application object is not the process's first, both tests answer false and only hasInited
// changes.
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
    for (const char* name : {BXAppConfiguration::DatabaseName, HotfixMetaInfo::FileListName}) {
        std::error_code ec;
        auto path = std::filesystem::path(engine::FormatText("{0}/{1}", w, name));
        if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
    }
}

void VersionManager::ResetProcessState() { S() = State{}; }

// ---- [SECTION] the check ----

const std::string& VersionManager::CheckUrl() { return S().url; }

void VersionManager::Check(OnUpdateFinishCallback onUpdateFinish) {
    DoInit();
    S().onUpdateFinish = std::move(onUpdateFinish);
    CheckUpdate(false, false);
}

bool VersionManager::TestHotUpdate(const std::string& password) {
    if (!DeploymentSettings::CheckAccessCode(SettingUpdateAccessCode, PsdForUpdate, password)) return false;
    engine::Debug::LogWarning("Test Hot Update");
    // Puts the version back to the package's before the address is asked for. The completion kept
    // by the last Check is used again, as neither test command sets one.
    ResetVersion();
    CheckUpdate(true, false);
    return true;
}

bool VersionManager::TestPackageUpdate(const std::string& password) {
    if (!DeploymentSettings::CheckAccessCode(SettingUpdateAccessCode, PsdForUpdate, password)) return false;
    engine::Debug::LogWarning("Test Package Update");
    CheckUpdate(false, true);
    return true;
}

void VersionManager::CheckUpdate(bool testHotUpdate, bool testPackageUpdate) {
    engine::Debug::Log("Check game version2");
    // Cleared at the start of each check, so a retry or a test does not show the result of an
    // earlier one.
    SetUpdateVersion(false);
    auto& s = S();
    s.url = BXServerConfig::GetUpdateUrl(testHotUpdate, testPackageUpdate);
    auto* http = BXHttp::Instance();
    if (!http) {
        OnData(std::nullopt, std::string("no HTTP component to send the check with"));
        return;
    }
    auto options = http->requestOptions();
    options.maxResponseBytes = MaxReplyBytes;
    http->Send(Lang::Get("正在检查游戏版本。"), s.url, BXHttp::Callback(&VersionManager::OnData), options);
}

// ---- [SECTION] dispatch and endings ----

void VersionManager::OnData(const std::optional<std::string>& response, const std::optional<std::string>& errorMsg) {
    // Logs, alerts and reports show at most the start of a reply.
    const std::string rsp = BXHttp::Excerpt(response.value_or(std::string()));
    if (errorMsg) {
        engine::Debug::LogError(engine::FormatText("检查游戏版本失败:{0}\n{1}", rsp, *errorMsg));
        if (OnPhone()) OnUpdateFailed(Lang::Get("网络异常，请重试登录[检查游戏版本失败]。"));
        else OnUpdateFailed(engine::FormatText("{0}\n{1}\n{2}", Lang::Get("检查游戏版本失败，服务器无响应，请稍后再试。"), rsp, *errorMsg));
        return;
    }
    // The completion and the start of an update run inside this try too, so what they throw
    // synchronously is reported and ends in the retry alert, like a bad reply or an unknown type.
    try {
        auto data = engine::Json::FromJson<P_UpdateData>(response.value_or(std::string()));
        switch (data.type) {
            case UpdateType::NONE: OnUpdateFinish(std::nullopt, false, UpdateType::NONE); break;
            case UpdateType::HOT_UPDATE: HotUpdate(data); break;
            case UpdateType::PACKAGE_UPDATE: PackageUpdate(data); break;
            default: throw engine::ArgumentException("Undefined update type: " + UpdateTypeName(data.type));
        }
    } catch (const std::exception& e) {
        BXApplication::ReportException(e, "版本更新失败:url=" + S().url + ", rsp=" + rsp);
        engine::Debug::LogError(engine::FormatText("版本更新失败:{0}\n{1}", rsp, MessageOf(e)));
        if (OnPhone()) OnUpdateFailed(Lang::Get("版本更新失败"));
        else OnUpdateFailed(engine::FormatText("{0}:{1}\n{2}", Lang::Get("版本更新失败"), rsp, MessageOf(e)));
    }
}

void VersionManager::HotUpdate(const P_UpdateData& data) {
    engine::Debug::Log("Need hot update:" + GetVersion());
    HotUpdateManager::Instance().HotUpdate(data, [](const std::optional<std::string>& error, bool isForce) {
        // Set before the completion runs, so that IsUpdateVersion and IsNewVersion already answer
        // true inside it.
        if (!error) SetUpdateVersion(true);
        OnUpdateFinish(error, isForce, UpdateType::HOT_UPDATE);
    });
}

void VersionManager::PackageUpdate(const P_UpdateData& data) {
    engine::Debug::Log("Need package update:" + GetVersion());
    PlatformSdk::GetInstance().DoPackageUpdate(data.url, static_cast<int32_t>(data.mode), data.force, [] {
        SetUpdateVersion(true);
        OnUpdateFinish(std::nullopt, false, UpdateType::PACKAGE_UPDATE);
    });
}

void VersionManager::OnUpdateFinish(const std::optional<std::string>& errorInfo, bool isForce, UpdateType updateType) {
    auto& s = S();
    // A copy is called, since the completion may start another Check or reset the state and so
    // replace the stored one while it runs.
    if (auto callback = s.onUpdateFinish) callback(errorInfo, isForce, updateType);
    S().url.clear();
}

// The completion is not called here: it waits in the state for a retry to finish, and the other
// button quits the application.
void VersionManager::OnUpdateFailed(const std::string& error) {
    auto* alert = Alert::YesNoN(error);
    if (!alert) {
        engine::Debug::LogError("the retry alert cannot be shown: " + error);
        return;
    }
    alert->SetYesButonText(Lang::Get("重试"));
    alert->SetNoButonText(Lang::Get("取消"));
    alert->SetYesCallback([](AlertYesNoN* a) {
        if (a) a->Close();
        CheckUpdate(false, false);
    });
    alert->SetNoCallback([] { engine::Application::Quit(); });
}

}  // namespace bx
