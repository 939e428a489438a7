/*
 * Prepares the writable folder at wake and runs the version check at start. Wake takes one of two
 * ways: a new installation drops any staged update and deletes old bundles, file list and
 * database, while other runs complete an update left pending. The check's outcome then reaches the
 * game through resultCallback or, on failure, through a dialog that offers quitting and, when the
 * update is optional, continuing.
 */
#include "res/BXVersionService.h"

#include <filesystem>

#include "app/BXAppConfiguration.h"
#include "app/BXApplication.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "res/FileListSignature.h"
#include "res/HotfixMetaInfo.h"
#include "res/StagedUpdate.h"
#include "res/VersionManager.h"
#include "ui/Alert.h"
#include "ui/Lang.h"

namespace bx {

engine::Action BXVersionService::resultCallback;

void BXVersionService::OnApplicationAwake(BXApplication& context) {
    // The version service wakes first: nothing is loaded yet.
    if (!FileListSignature::CheckKey() && BXApplication::IsFirstEntryGame())
        engine::Debug::LogWarning("file lists are not verified");
    const std::string writable = engine::Application::persistentDataPath();
    // Both parts are needed: when IsFirstEntryGame() is false the cleanup is skipped even if
    // VersionManager still reports an install, so that wake deletes no content.
    const bool newInstall =
        BXApplication::IsFirstEntryGame() && (VersionManager::IsFirstInstall() || VersionManager::IsCoverInstall());
    if (!newInstall) {
        // A hot update killed after its journal is completed before anything loads.
        StagedUpdate::CompletePending(writable);
        return;
    }
    // The staged update goes before the folder is cleared; left in place, it could be completed by
    // a later wake on top of the new installation.
    StagedUpdate::DiscardPending(writable);
    engine::Debug::Log("BXVersionService Delete Old AssetBundle");
    namespace fs = std::filesystem;
    fs::path w = writable;
    // With an error code these filesystem calls report failure instead of throwing, so a file that
    // cannot be deleted is logged and the wake carries on.
    std::error_code ec;
    if (fs::exists(w / "AssetBundle", ec)) fs::remove_all(w / "AssetBundle", ec);
    if (ec) engine::Debug::LogError("cannot delete " + (w / "AssetBundle").string() + ": " + ec.message());
    for (const char* name : {HotfixMetaInfo::FileListName, BXAppConfiguration::DatabaseName}) {
        // Starts each name with no error, so a failure on the file list is not reported again for
        // the database.
        ec.clear();
        if (fs::exists(w / name, ec)) fs::remove(w / name, ec);
        if (ec) engine::Debug::LogError("cannot delete " + (w / name).string() + ": " + ec.message());
    }
}

void BXVersionService::OnApplicationStart(BXApplication& context) {
    // A start whose wake failed on the key goes no further than the check.
    FileListSignature::CheckKey();
    CheckUpdate();
}

void BXVersionService::CheckUpdate() {
    // The lambda captures nothing and reads resultCallback when the check answers, so a callback
    // installed after the check began is still used.
    VersionManager::Check([](const std::optional<std::string>& error, bool isForce, UpdateType) {
        try {
            // No error value means success, and an unset callback is allowed.
            if (!error) {
                if (resultCallback) resultCallback();
                return;
            }
            // A present error is a failure even when a caller left it empty.
            const std::string cause = error->empty() ? std::string("update failed") : *error;
            std::string text = engine::FormatText(Lang::Get("很抱歉，游戏更新失败，请重试或联系客服.\n[{0}]"), cause);
            // A forced update leaves quitting as the only button. Otherwise "No" quits and "Yes"
            // goes on without the update.
            if (isForce) {
                auto* alert = Alert::OkN(text);
                if (alert) alert->SetButtonText(Lang::Get("退出游戏"))->SetCallback([] { BXApplication::Quit(); });
            } else {
                auto* alert = Alert::YesNoN(text);
                if (!alert) return;
                alert->SetNoButonText(Lang::Get("退出游戏"));
                alert->SetYesButonText(Lang::Get("暂不更新"));
                alert->SetNoCallback([] { BXApplication::Quit(); });
                alert->SetYesCallback([](AlertYesNoN* a) {
                    if (a) a->Close();
                    // Declining an optional update raises the same callback as success, so the
                    // listener cannot tell the two apart.
                    if (resultCallback) resultCallback();
                });
            }
        } catch (...) {
            // Wraps whatever was thrown and keeps the original as the inner exception, including
            // one from resultCallback on success. The button callbacks run later, outside this
            // block, so their exceptions are not wrapped here.
            throw engine::Exception("Game updata failed", std::current_exception());
        }
    });
}

}  // namespace bx
