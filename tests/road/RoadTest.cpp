// The start-up road end to end: version check, hot update, restart, entry,
// and the other endings of the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/FileSystem.h"
#include "util/GLobal.h"
#include "util/DeploymentSettings.h"
#include "util/Util.h"
#include "hotfix/CodeLoader.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "net/BXHttp.h"
#include "res/BXResources.h"
#include "res/BXVersionService.h"
#include "res/Downloader.h"
#include "res/FileListSignature.h"
#include "res/VersionManager.h"
#include "ui/Alert.h"
#include "ui/BXLangLocalConfig.h"
#include "support/Alerts.h"
#include "road/RoadFixture.h"

using namespace bx;
using bxtest::TextOf;

namespace {
// Adds to the road fixture what these tests observe from inside the frames: the download panel's
// texts and its camera. GoogleTest builds a new object for each test, so both start empty, but
// within one test they keep their values across RestartEngine.
class RoadTest : public bxtest::RoadFixture {
protected:
    // The progress texts the download panels showed, in order, without repeats.
    std::vector<std::string> progress;
    // Overwritten in each frame that finds a panel with a canvas, so it holds the last
    // observation. It stays false when no panel was ever seen, so expecting true also proves that
    // the panel appeared.
    bool panelCameraIsUiCamera = false;
    // The release's record is the shipped file unchanged.
    bool ShippedUnchanged(const HotfixMetaInfo& record) {
        auto shipped = HotfixMetaInfo::ToDictionary(ReadAll(std::filesystem::path(readOnly) / "_files.txt"));
        const HotfixMetaInfo* same = shipped.Find(record.Path());
        // A path the shipped list lacks gives null and counts as changed, so files new in the
        // release are expected to be fetched. Only the MD5 is compared, not the size.
        return same && HotfixMetaInfo::SameMd5(same->Md5(), record.Md5());
    }
    // Registers a system that samples the panel once per frame. Call it before BootRoad: it sees
    // only the frames stepped after it was added, and a text that changes twice between two
    // samples is recorded once.
    void WatchProgress() {
        eng->AddFrameSystem([this] {
            for (const char* name : {"pfb_Downloader", "pfb_Downloader(Clone)"}) {
                auto* panel = engine::GameObject::Find(name);
                auto* d = panel ? panel->GetComponent<Downloader>() : nullptr;
                // Compares with the last entry only, so a text standing for many frames gives one
                // entry, while one that comes back later is recorded again.
                if (d && d->_text && (progress.empty() || progress.back() != d->_text->text)) progress.push_back(d->_text->text);
                if (d && d->canvas()) panelCameraIsUiCamera = d->canvas()->worldCamera.Get() == App().uiAdapterCamera();
            }
        });
    }
};
}  // namespace

TEST_F(RoadTest, FirstStartHotUpdatesRestartsFindsNothingMoreAndEntersTheGame) {
    WatchProgress();
    BootRoad("9.9.9.9");
    auto* done = WaitAlert<AlertOkN>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(TextOf(done), "更新成功");
    EXPECT_FALSE(log->Contains("发现新版本"));  // a local-area network asks nothing
    // The changed bundles are the server's bytes; the unchanged ones were not fetched.
    EXPECT_TRUE(log->Contains("Needn't update: AssetBundle/p/pfb_fpscounter.abundle"));
    // Splits the served list by the shipped one: a record equal to the shipped file must have
    // caused no request at all, and any other must now lie in the writable folder with the listed
    // MD5.
    for (auto& record : HotfixMetaInfo::ToList(ServerList())) {
        if (ShippedUnchanged(record)) {
            EXPECT_EQ(server.FileRequests(record.Path()), 0) << record.Path();
            continue;
        }
        EXPECT_EQ(Util::EncryptWithMD5(ReadW(record.Path())), record.Md5()) << record.Path();
    }
    // The byte-for-byte match also depends on the release: its list has to keep the shipped
    // records in the shipped order and name new files last, because that is the order the merge
    // produces.
    EXPECT_EQ(ReadW("_files.txt"), ServerList());  // the merged list: shipped records replaced in place, new appended
    EXPECT_EQ(engine::PlayerPrefs::GetString("version"), "9.9.9.10");
    ASSERT_FALSE(progress.empty());
    // "{received}B/{total}B": the bar ends full and moved as each file finished.
    auto parts = [](const std::string& text) {
        // Cuts the text at "B/" and drops the closing "B". For "12B/40B" the cut is at 2, giving
        // "12", and the rest starts at 4 with length 7 - 2 - 3 = 2, giving "40". The text has to
        // contain "B/".
        auto slash = text.find("B/");
        return std::make_pair(text.substr(0, slash), text.substr(slash + 2, text.size() - slash - 3));
    };
    auto last = parts(progress.back());
    EXPECT_EQ(last.first, last.second);
    // Looks for at least one text strictly between empty and full. A bar that jumped from "0"
    // straight to the total would satisfy the check of the last text but not this one.
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [&](const std::string& p) {
        auto [got, total] = parts(p);
        return got != "0" && got != total;
    }));
    EXPECT_TRUE(panelCameraIsUiCamera);

    // Read before the click, since confirming the alert is what sets off the restart; the
    // difference must then be exactly one scene load.
    int restartsBefore = engine::SceneManager::sceneLoadCount();
    done->OnClick();
    ASSERT_TRUE(RunUntil([&] { return Entered(); }));
    EXPECT_EQ(engine::SceneManager::sceneLoadCount(), restartsBefore + 1);
    EXPECT_FALSE(BXApplication::IsFirstEntryGame());
    EXPECT_EQ(server.CheckRequests(), 2);
    EXPECT_EQ(server.LastCheckQuery()["ver"], "9.9.9.10");
    EXPECT_EQ(log->Count(engine::LogType::Log, "Check game version2"), 2u);
    EXPECT_FALSE(VersionManager::IsUpdateVersion());
    EXPECT_TRUE(BXResources::HOTUPDATE_FINISHED);
    EXPECT_TRUE(TopAlert() == nullptr);
}

// The release brings a new translation and a new alert template; the
// restarted game shows both.
TEST_F(RoadTest, TheRestartedGameShowsTheUpdatedTranslationAndTemplate) {
    std::vector<std::string> loadingTexts;
    // Samples the open loading alerts in each frame and keeps a text only when it differs from the
    // previous one, so a message shown for many frames counts once and the two wordings come out
    // in order.
    eng->AddFrameSystem([&] {
        for (auto* alert : bxtest::OpenAlerts())
            if (dynamic_cast<AlertLoading*>(alert) && (loadingTexts.empty() || loadingTexts.back() != TextOf(alert)))
                loadingTexts.push_back(TextOf(alert));
    });
    // The switches go in through BootRoad's `before` hook, which runs after the server addresses
    // and the platform are set, so the first loading text is expected in English already.
    BootRoad("9.9.9.9", [] {
        BXLangLocalConfig::set_LangEnabled(true);  // the debug tool's switches: English
        BXLangLocalConfig::set_LocalLangCode("en");
    });
    auto* done = WaitAlert<AlertOkN>();
    ASSERT_NE(done, nullptr);
    done->OnClick();
    ASSERT_TRUE(RunUntil([&] { return Entered(); }));
    // The version check's loading text, before and after the update.
    EXPECT_EQ(loadingTexts, (std::vector<std::string>{"Checking the game version.", "Checking for a newer game version."}));
    // The alert template of the update: its button says "知道了".
    EXPECT_EQ(Alert::OkN("x")->ButtonText(), "知道了");
}

// A player without the download panel's template ends the update with its failure.
TEST_F(RoadTest, AMissingDownloadPanelEndsTheUpdateWithItsFailure) {
    // Deletes from the copy that SetUp made in `readOnly`, so the build's own player folder stays
    // whole for the other tests.
    std::filesystem::remove(std::filesystem::path(readOnly) / "AssetBundle" / "p" / "pfb_downloader.abundle");
    BootRoad();
    auto* failed = WaitAlert<AlertOkN>();
    ASSERT_NE(failed, nullptr);
    EXPECT_NE(TextOf(failed).find("BXResources.Load failed: pfb_Downloader"), std::string::npos) << TextOf(failed);
    EXPECT_TRUE(log->Contains(engine::LogType::Exception, "The object you want to instantiate is null."));
    // The failure comes before the update is put in place, so no merged list may exist; a list
    // left here would claim files that were never installed.
    EXPECT_FALSE(ExistsW("_files.txt"));
}

TEST_F(RoadTest, AnUnchangedListStoresTheVersionAndRestartsOnce) {
    ServeList(ReadAll(std::filesystem::path(readOnly) / "_files.txt"));
    BootRoad("9.9.9.9");
    ASSERT_TRUE(RunUntil([&] { return Entered(); }));
    EXPECT_EQ(engine::PlayerPrefs::GetString("version"), "9.9.9.10");
    EXPECT_EQ(engine::SceneManager::sceneLoadCount(), 2);  // the first scene, then one restart
    EXPECT_FALSE(ExistsW("_files.txt"));                    // nothing fetched: the list is not rewritten
    EXPECT_FALSE(log->Contains("need download"));
}

TEST_F(RoadTest, TheMergedListReplacesInPlaceAppendsNewPathsAndKeepsLocalOnes) {
    // The new path is served first and the known one second, so a merge that simply followed the
    // server's order would fail. The served list names only these two files; every other shipped
    // record has to come from the local list.
    ServeFiles({{"AssetBundle/zz.abundle", "appended"}, {"AssetBundle/resloadmanifest.abundle", "replaced"}});
    BootRoad();
    auto* done = WaitAlert<AlertOkN>();
    ASSERT_NE(done, nullptr);
    auto shipped = HotfixMetaInfo::ToList(ReadAll(std::filesystem::path(readOnly) / "_files.txt"));
    auto merged = HotfixMetaInfo::ToList(ReadW("_files.txt"));
    // Two records are served but the list grows by one: resloadmanifest takes over its old place
    // and only zz is added.
    ASSERT_EQ(merged.size(), shipped.size() + 1);
    for (size_t i = 0; i < shipped.size(); ++i) {
        EXPECT_EQ(merged[i].Path(), shipped[i].Path());  // in place
        if (shipped[i].Path() == "AssetBundle/resloadmanifest.abundle")
            EXPECT_EQ(merged[i].Md5(), Util::EncryptWithMD5("replaced"));
        else
            EXPECT_EQ(merged[i].ToString(), shipped[i].ToString());  // local only: kept
    }
    EXPECT_EQ(merged.back().Path(), "AssetBundle/zz.abundle");  // new: appended
    EXPECT_EQ(ReadW("_files.txt").back(), '\n');
}

// Serves the release's own list with the MD5 letters in upper case. The "Needn't update" line
// shows that the diff still recognises an unchanged file, and the successful end shows that the
// check of downloaded bytes accepts the upper-case text.
TEST_F(RoadTest, Md5TextsCompareIgnoringCaseInTheDiffAndTheDownloadCheck) {
    std::string list;
    for (auto& r : HotfixMetaInfo::ToList(ServerList())) {
        std::string upper = r.Md5();
        // std::toupper is undefined for negative values, which a plain char can hold, hence the
        // cast to unsigned char first.
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        list += r.Path() + "|" + upper + "|" + std::to_string(r.Size()) + "\n";
    }
    ServeList(list);
    BootRoad();
    auto* done = WaitAlert<AlertOkN>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(TextOf(done), "更新成功");
    EXPECT_TRUE(log->Contains("Needn't update: AssetBundle/p/pfb_fpscounter.abundle"));
    // Exactly one request: the changed bundle was fetched, and its upper-case MD5 did not cause a
    // second fetch.
    EXPECT_EQ(server.FileRequests("AssetBundle/ui/news.abundle"), 1);
}

TEST_F(RoadTest, OnACarrierNetworkThePromptShowsCountAndSizeAndQuitCancels) {
    engine::Network::set_internetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    BootRoad();
    auto* prompt = WaitAlert<AlertYesNoN>();
    ASSERT_NE(prompt, nullptr);
    int count = 0;
    // Summed in 64 bits because each record's size is a 32-bit number and a sum of many could
    // exceed that range.
    int64_t total = 0;
    for (auto& record : HotfixMetaInfo::ToList(ServerList()))
        if (!ShippedUnchanged(record)) {
            ++count;
            total += record.Size();
        }
    // The expected text uses the game's own NumFormat_3, so the test pins down the count, the sum
    // and the wording but not how the number itself is formatted.
    EXPECT_EQ(TextOf(prompt), "发现新版本: 9.9.9.10\n更新包数量: " + std::to_string(count) + "\n更新包大小: " +
                                  bx::GLobal::NumFormat_3(total) + "B");
    EXPECT_EQ(prompt->_textBtnYes->text, "更新");
    EXPECT_EQ(prompt->_textBtnNo->text, "退出");
    prompt->No();
    // A forced update that was cancelled offers only quitting.
    auto* end = WaitAlert<AlertOkN>();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(TextOf(end), "很抱歉，游戏更新失败，请重试或联系客服.\n[user cancel]");
    EXPECT_EQ(end->ButtonText(), "退出游戏");
    // Cancelling has to come before any transfer: a changed bundle that a normal update fetches
    // was not requested once.
    EXPECT_EQ(server.FileRequests("AssetBundle/ui/news.abundle"), 0);
    end->OnClick();
    EXPECT_TRUE(engine::Application::isQuitRequested());
}

// A failed update leaves the previous state exactly: nothing of it is in
// place, and list and version keep their values.
TEST_F(RoadTest, TheSecondOfThreeFailingFetchesNotTheThirdAndLeavesThePreviousStateExactly) {
    // The three files are fetched in list order, so b has index 1, which is the number in the
    // expected "download patch[1] fail".
    ServeFiles({{"AssetBundle/a.abundle", "first"}, {"AssetBundle/b.abundle", "second"}, {"AssetBundle/c.abundle", "third"}});
    server.SetFileReply("AssetBundle/b.abundle", 500, "");
    // Makes the update optional. Only then does the failure lead to the choice with "暂不更新"; a
    // forced update leaves quitting as the only way on.
    server.set_force(0);
    BootRoad();
    auto* failed = WaitAlert<AlertOkN>();
    ASSERT_NE(failed, nullptr);
    const std::string url = server.HotfixUrl() + "/AssetBundle/b.abundle";
    // Compared as a whole with the alert and searched for in the log, so the line breaks and the
    // space after the address count as well.
    const std::string errInfo = "hot patch downloadAndDecompress failed: download patch[1] fail\n url = " + url +
                                "\n http error = download failed: HTTP status 500, url=" + url + " ";
    EXPECT_EQ(TextOf(failed), "更新失败:" + errInfo);
    EXPECT_TRUE(log->Contains(engine::LogType::Error, errInfo));
    // The first file was served correctly and still must not be in place: downloads wait in
    // "_staging" until all have succeeded, and a failure removes that folder with them.
    EXPECT_FALSE(ExistsW("AssetBundle/a.abundle"));
    EXPECT_FALSE(ExistsW("AssetBundle/b.abundle"));
    EXPECT_FALSE(ExistsW("_staging"));
    EXPECT_EQ(server.FileRequests("AssetBundle/c.abundle"), 0);
    EXPECT_FALSE(ExistsW("_files.txt"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("version"), "9.9.9.9");
    failed->OnClick();
    // Not forced: going on without the update enters the game without restart.
    auto* choice = WaitAlert<AlertYesNoN>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(TextOf(choice), "很抱歉，游戏更新失败，请重试或联系客服.\n[" + errInfo + "]");
    EXPECT_EQ(choice->_textBtnYes->text, "暂不更新");
    EXPECT_EQ(choice->_textBtnNo->text, "退出游戏");
    choice->Yes();
    ASSERT_TRUE(RunUntil([&] { return Entered(); }));
    EXPECT_FALSE(VersionManager::IsUpdateVersion());
    EXPECT_EQ(engine::SceneManager::sceneLoadCount(), 1);
}

// The download check compares the listed size as well as the MD5; a body
// longer than listed ends its transfer at the listed size.
TEST_F(RoadTest, AFileWhoseSizeOrMd5DiffersIsNotWrittenAndNamesItsAddress) {
    const std::string path = "AssetBundle/resloadmanifest.abundle";
    const std::string good = ReadAll(std::filesystem::path(release) / "files" / path);
    // One flipped bit keeps the length, so the size check passes and only the MD5 can tell the
    // difference.
    std::string sameSize = good;
    sameSize[sameSize.size() / 2] ^= 1;
    struct Case {
        const char* name;
        std::string body;
        int32_t listedSize;  // -1: the body's own
        const char* why;
    } cases[] = {
        {"md5", sameSize, -1, "md5 mismatch"},
        {"shorter", good.substr(0, good.size() - 1), static_cast<int32_t>(good.size()), "size mismatch"},
        {"listed size 1 for the right bytes", good, 1, "response larger than the limit"},
        {"longer", good + "x", static_cast<int32_t>(good.size()), "response larger than the limit"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        server.SetFileReply(path, 200, c.body);
        std::string list;
        // Each round rewrites the list that the previous round left behind. The first row can use
        // -1, which keeps the listed size, because the list is still the release's; the last row
        // has to give its size explicitly, since the row before it left 1 there. Mind this when
        // adding or reordering rows.
        for (auto& record : HotfixMetaInfo::ToList(ReadAll(std::filesystem::path(release) / "files" / "_files.txt")))
            list += record.Path() + "|" + record.Md5() + "|" +
                    std::to_string(record.Path() == path && c.listedSize >= 0 ? c.listedSize : record.Size()) + "\n";
        ServeList(list);
        server.set_force(0);
        BootRoad();
        auto* failed = WaitAlert<AlertOkN>();
        ASSERT_NE(failed, nullptr);
        EXPECT_NE(TextOf(failed).find(c.why), std::string::npos) << TextOf(failed);
        EXPECT_NE(TextOf(failed).find(server.HotfixUrl() + "/" + path), std::string::npos);
        EXPECT_FALSE(ExistsW(path));
        // The next file may have been started ahead; nothing of it is kept.
        EXPECT_FALSE(ExistsW("AssetBundle/ui/news.abundle"));
        EXPECT_FALSE(ExistsW("_staging"));
        failed->OnClick();
        auto* choice = WaitAlert<AlertYesNoN>();
        ASSERT_NE(choice, nullptr);
        choice->No();  // "退出游戏"
        EXPECT_TRUE(engine::Application::isQuitRequested());
        Alert::Destroy();
        server.ClearFileReplies();
    }
}

// Covers a step to the parent folder, an absolute path, a backslash, an empty path segment and
// parent steps in the middle of a path. Each must end the update while the list is being read,
// before a download is even announced in the log.
TEST_F(RoadTest, PathsLeavingTheWritableFolderEndTheUpdateBeforeAnyFetch) {
    const char* paths[] = {"../outside.abundle", "/tmp/abs.abundle", "AssetBundle\\x.abundle", "AssetBundle//x.abundle",
                           "AssetBundle/../../x.abundle"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        RestartEngine();
        // The rest of the record is well formed, with 32 hex digits and a number as the size, so
        // only the path can be the reason for the refusal.
        ServeList(std::string(path) + "|0123456789abcdef0123456789abcdef|5\n");
        BootRoad();
        auto* end = WaitAlert<AlertOkN>();
        ASSERT_NE(end, nullptr);
        EXPECT_NE(TextOf(end).find("refused path in the file list"), std::string::npos);
        EXPECT_FALSE(log->Contains("need download"));
        // The place beside the writable folder that "../outside.abundle" would resolve to.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(writable).parent_path() / "outside.abundle"));
        Alert::Destroy();
    }
}

TEST_F(RoadTest, AnUpdateStoppedWhileDownloadingLeavesThePreviousStateAndTheNextStartRedoesIt) {
    server.SetFileDelay("AssetBundle/ui/news.abundle", 1000);  // the update is still on its way there
    BootRoad();
    // A file in "_staging" proves that the update is past the diff and already writing, while the
    // delayed bundle keeps it from finishing. Restarting earlier would only test a start that had
    // not downloaded anything.
    ASSERT_TRUE(RunUntil([&] { return ExistsW("_staging/0"); }));
    RestartEngine();  // the process goes away mid-update
    EXPECT_FALSE(ExistsW("_files.txt"));
    EXPECT_FALSE(ExistsW("AssetBundle/resloadmanifest.abundle"));
    // The default stands in for a key that was never stored, so both an unset version and the old
    // one pass; only the new version would be wrong here.
    EXPECT_NE(engine::PlayerPrefs::GetString("version", "9.9.9.9"), "9.9.9.10");
    server.SetFileDelay("AssetBundle/ui/news.abundle", 0);
    BootRoad();
    auto* done = WaitAlert<AlertOkN>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(TextOf(done), "更新成功");
    EXPECT_EQ(ReadW("_files.txt"), ServerList());
    for (auto& record : HotfixMetaInfo::ToList(ServerList())) {
        if (ShippedUnchanged(record)) continue;  // never fetched
        EXPECT_EQ(Util::EncryptWithMD5(ReadW(record.Path())), record.Md5()) << record.Path();
    }
    // Searches the whole path, not just the file name, so the temporary writable folder's own path
    // must not contain ".tmp" either.
    for (auto& entry : std::filesystem::recursive_directory_iterator(writable))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    EXPECT_FALSE(ExistsW("_staging"));
    done->OnClick();
    ASSERT_TRUE(RunUntil([&] { return Entered(); }));
}

// ---- the other endings of the check ----

TEST_F(RoadTest, APackageUpdateGoesToThePlatformAndRestartsWhenConfirmed) {
    server.SetCheckReply(200, R"({"type":2,"url":"http://127.0.0.1:1/q47.apk","mode":3,"force":0})");
    BootRoad();
    auto* notice = WaitAlert<AlertOkN>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(TextOf(notice), "发现新版本, 需要到应用商店或对应平台下载更新! 该版本为可选更新.");
    EXPECT_TRUE(log->Contains("Need package update:9.9.9.9"));
    // Both calls have to come before the click. The restart runs the check again, and with the old
    // reply still set it would show the package notice once more instead of entering.
    server.ClearCheckReply();
    server.set_newver("9.9.9.9");
    notice->OnClick();
    ASSERT_TRUE(RunUntil([&] { return Entered(); }));
    EXPECT_EQ(engine::SceneManager::sceneLoadCount(), 2);
}

TEST_F(RoadTest, ACheckThatFailsOffersRetryAndAnEmptyErrorBodyIsStillAFailure) {
    server.SetCheckReply(500, "");
    // On the Ios platform the alert carries only a short text; the second start, on the default
    // Local platform, shows the address and the response code for the same failure.
    BootRoad("9.9.9.9", {}, PlatformType::Ios);
    auto* phone = WaitAlert<AlertYesNoN>();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(TextOf(phone), "网络异常，请重试登录[检查游戏版本失败]。");
    RestartEngine();
    BootRoad();
    auto* retry = WaitAlert<AlertYesNoN>();
    ASSERT_NE(retry, nullptr);
    std::string url = VersionManager::CheckUrl();
    EXPECT_EQ(TextOf(retry), "检查游戏版本失败，服务器无响应，请稍后再试。\n\nhttp error: url=" + url + ",\n responseCode=500");
    EXPECT_EQ(retry->_textBtnYes->text, "重试");
    EXPECT_EQ(retry->_textBtnNo->text, "取消");
    EXPECT_FALSE(Entered());
    server.ClearCheckReply();
    // Offers the version that is already installed, so the repeated check finds nothing to do and
    // goes straight on to the entry.
    server.set_newver("9.9.9.9");
    retry->Yes();
    ASSERT_TRUE(RunUntil([&] { return Entered(); }));
    // The server lives on across RestartEngine and keeps counting: one check from the Ios start,
    // one from the second start and one from the retry.
    EXPECT_EQ(server.CheckRequests(), 3);
    EXPECT_EQ(engine::SceneManager::sceneLoadCount(), 1);  // nothing applied: no restart
}

TEST_F(RoadTest, UnreadableRepliesAndUndefinedTypesShowTheUpdateFailedAlert) {
    struct Row {
        const char* reply;
        const char* message;
    } rows[] = {
        {R"({"type":3})", "Undefined update type: Both"},
        {R"({"type":9})", "Undefined update type: 9"},
        {"[1,2]", "JSON record expected an object, got array"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.reply);
        RestartEngine();
        server.SetCheckReply(200, r.reply);
        BootRoad();
        auto* failed = WaitAlert<AlertYesNoN>();
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(TextOf(failed), std::string("版本更新失败:") + r.reply + "\n" + r.message);
        EXPECT_TRUE(log->Contains(engine::LogType::Error, std::string("版本更新失败:") + r.reply + "\n" + r.message));
        failed->No();  // "取消" ends the application at once
        EXPECT_TRUE(engine::Application::isQuitRequested());
    }
    // The same bad reply on the Ios platform: the player sees the short text only, without the
    // reply or the reason.
    RestartEngine();
    server.SetCheckReply(200, R"({"type":3})");
    BootRoad("9.9.9.9", {}, PlatformType::Ios);
    auto* phone = WaitAlert<AlertYesNoN>();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(TextOf(phone), "版本更新失败");
}

TEST_F(RoadTest, TestCommandsNeedTheAccessCode) {
    server.set_newver("9.9.9.9");
    BootRoad();
    ASSERT_TRUE(RunUntil([&] { return Entered(); }));
    EXPECT_FALSE(VersionManager::TestHotUpdate("wrong"));
    EXPECT_FALSE(VersionManager::TestPackageUpdate(""));
    // Still the one check from the start, so a refused command sends nothing to the server.
    EXPECT_EQ(server.CheckRequests(), 1);
    VersionManager::SetVersion("9.9.9.7");
    EXPECT_TRUE(VersionManager::TestHotUpdate("plumtree"));
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "Test Hot Update"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("version"), "9.9.9.9");  // reset to the package version
    // The command returns before its check has reached the server, so frames are stepped until the
    // request has been counted.
    ASSERT_TRUE(RunUntil([&] { return server.CheckRequests() == 2; }));
    EXPECT_EQ(server.LastCheckQuery()["platform"], "hot_update");
    // Changing the setting takes effect at once: the code accepted a moment ago is refused and the
    // new one works, without a restart.
    DeploymentSettings::Set(VersionManager::SettingUpdateAccessCode, "another");
    EXPECT_FALSE(VersionManager::TestPackageUpdate("plumtree"));
    EXPECT_TRUE(VersionManager::TestPackageUpdate("another"));
}

TEST_F(RoadTest, DownloadedGameplayRunsOnlyWhenTheHotUpdateAcceptedIt) {
    namespace fs = std::filesystem;
    // No scene is booted here: the test sets up the run and calls LoadDll itself, so that nothing
    // but the files it places decides the outcome.
    bx::PrepareRun({});
    auto downloaded = fs::path(writable) / "AssetBundle" / "dll.abundle";
    fs::create_directories(downloaded.parent_path());
    // The bytes are those of the shipped bundle, so the first refusal is not about damaged
    // content. A bundle in the writable folder counts only when the local list there names it.
    fs::copy_file(fs::path(readOnly) / "AssetBundle" / "dll.abundle", downloaded);
    // Turns both outcomes into a text, so a bundle loaded by mistake shows up as "loaded" in the
    // failed comparison. Exceptions of other types are not caught and fail the test.
    auto refused = [] {
        try {
            bx::CodeLoader::LoadDll();
            return std::string("loaded");
        } catch (const engine::InvalidOperationException& e) {
            return std::string(e.what());
        }
    };
    const std::string text = "the downloaded gameplay bundle is not the one the hot update accepted";
    EXPECT_EQ(refused(), text);  // no accepted list names it
    std::string md5 = bx::Util::GetMD5Str(downloaded.string());
    auto size = std::to_string(fs::file_size(downloaded));
    // Path and size are right and only the MD5 is not, so this shows that a matching name and
    // length are not enough.
    engine::FileSystem::WriteFileAtomic((fs::path(writable) / "_files.txt").string(),
                                        "AssetBundle/dll.abundle|" + std::string(32, '0') + "|" + size + "\n");
    EXPECT_EQ(refused(), text);  // the list names another file
    // The accepted list may hold its MD5 in upper case, so the comparison before loading has to
    // ignore case just as the diff and the download check do.
    std::string upper = md5;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    engine::FileSystem::WriteFileAtomic((fs::path(writable) / "_files.txt").string(),
                                        "AssetBundle/dll.abundle|" + upper + "|" + size + "\n");
    EXPECT_FALSE(bx::CodeLoader::LoadDll().empty());
}

TEST_F(RoadTest, WithAVerificationKeyOnlyASignedListIsAccepted) {
    namespace fs = std::filesystem;
    auto [privateKey, publicKey] = bx::FileListSignature::GenerateKeyPair();
    auto sig = fs::path(release) / "files" / "_files.txt.sig";
    // The init-capture copies publicKey because C++17 does not let a lambda capture a structured
    // binding directly. The key is set through BootRoad's hook, so each call of `boot` supplies it
    // again for the newly started engine.
    auto boot = [&, publicKey = publicKey] { BootRoad("9.9.9.9", [&] { bx::DeploymentSettings::Set("FileListVerifyKey", publicKey); }); };

    // Signed by another key: refused before anything is fetched.
    auto [otherKey, otherPublic] = bx::FileListSignature::GenerateKeyPair();
    // A well-formed signature over the right text, made with a key that does not belong to the
    // configured one, so the refusal comes from verifying it and not from reading it.
    engine::FileSystem::WriteFileAtomic(sig.string(), bx::FileListSignature::Sign(ServerList(), otherKey));
    boot();
    auto* refused = WaitAlert<AlertOkN>();
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(TextOf(refused).find("the file list's signature is not valid"), std::string::npos) << TextOf(refused);
    EXPECT_FALSE(ExistsW("AssetBundle/dll.abundle"));

    // No signature at all.
    RestartEngine();
    fs::remove(sig);
    boot();
    auto* missing = WaitAlert<AlertOkN>();
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(TextOf(missing).find("the file list's signature is missing"), std::string::npos) << TextOf(missing);

    // Signed by the release step's key: the update goes through.
    RestartEngine();
    // The signature covers the exact text of the list, so anything that rewrites "_files.txt"
    // after this point would need a new one.
    engine::FileSystem::WriteFileAtomic(sig.string(), bx::FileListSignature::Sign(ServerList(), privateKey));
    boot();
    auto* done = WaitAlert<AlertOkN>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(TextOf(done), "更新成功");
    EXPECT_TRUE(ExistsW("AssetBundle/dll.abundle"));
}

// ---- hostile servers and damaged local state ----

// The verification key is the shipped package's setting: present but
// unusable, it stops the start before the check; absent, it is logged once.
TEST_F(RoadTest, AnUnusableVerificationKeyStopsTheStartAndAnAbsentOneIsLogged) {
    namespace fs = std::filesystem;
    // Raw JSON values pasted into the settings file: two strings, a null, a number and an object.
    // A value of the wrong type has to stop the start just like an unusable string; treating it as
    // absent would silently switch the verification off.
    const char* values[] = {"\"\"", "null", "5", "\"not a key\"", "{}"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        RestartEngine();
        std::ofstream(fs::path(readOnly) / "bx-settings.json") << "{\"FileListVerifyKey\": " << value << "}";
        // The start may end with an exception or with the alert alone; the test allows both and
        // asks only that the alert is open afterwards.
        try {
            BootRoad();
            Frames(3);
        } catch (const std::exception&) {
        }
        auto* stop = TopAlert();
        ASSERT_NE(stop, nullptr);
        EXPECT_NE(TextOf(stop).find("the file list's verification key (setting \"FileListVerifyKey\") is not an Ed25519 public key"),
                  std::string::npos) << TextOf(stop);
        EXPECT_TRUE(log->Contains(engine::LogType::Error, "is not an Ed25519 public key"));
        // The counter runs on over all rounds, so zero here means that none of the starts so far
        // has reached the server.
        EXPECT_EQ(server.CheckRequests(), 0);
        Alert::Destroy();
    }
    RestartEngine();
    fs::remove(fs::path(readOnly) / "bx-settings.json");
    BootRoad();
    auto* done = WaitAlert<AlertOkN>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(TextOf(done), "更新成功");
    EXPECT_EQ(log->Count(engine::LogType::Warning, "file lists are not verified"), 1u);
}

// A damaged downloaded file that the next release leaves unchanged is
// fetched again, and an unreadable local list counts as empty.
TEST_F(RoadTest, DamagedLocalFilesAreFetchedAgainAndAnUnreadableLocalListCountsAsEmpty) {
    namespace fs = std::filesystem;
    // One complete update, from the offer to the entry into the game. An ASSERT inside the lambda
    // leaves only the lambda, so after a failure the test itself runs on.
    auto updateTo = [&](const std::string& newver) {
        server.set_newver(newver);
        BootRoad();
        auto* done = WaitAlert<AlertOkN>();
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(TextOf(done), "更新成功");
        done->OnClick();
        ASSERT_TRUE(RunUntil([&] { return Entered(); }));
    };
    updateTo("9.9.9.10");
    const std::string dll = "AssetBundle/dll.abundle";
    const std::string good = ReadW(dll);

    RestartEngine();
    std::string damaged = good;
    // A single changed bit leaves the size as listed, so the damage can be found only by hashing
    // the local file, not by comparing the two lists or the length.
    damaged[damaged.size() / 2] ^= 1;
    std::ofstream(fs::path(writable) / dll, std::ios::binary) << damaged;
    updateTo("9.9.9.11");
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "the local copy of " + dll + " is not the listed file"));
    EXPECT_EQ(ReadW(dll), good);
    // One request from the first update and one for the repair. The server's files did not change
    // in between, so the second fetch is owed to the damaged copy alone.
    EXPECT_EQ(server.FileRequests(dll), 2);

    RestartEngine();
    // Neither the MD5 nor the size of this record can be parsed. The update has to log that, go on
    // as if there were no local list, and write a complete list again.
    std::ofstream(fs::path(writable) / "_files.txt", std::ios::binary) << "AssetBundle/dll.abundle|x|not a size\n";
    updateTo("9.9.9.12");
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "the local file list " + writable + "/_files.txt cannot be read"));
    EXPECT_EQ(ReadW("_files.txt"), ServerList());
}

// The check's reply is read only up to its bound, and logs and alerts show
// only the start of a long one.
TEST_F(RoadTest, CheckRepliesAreBoundedAndShownOnlyInPart) {
    // One byte above the bound is enough to be refused, and the message names the limit, so the
    // reply is rejected for its length before its content matters.
    server.SetCheckReply(200, std::string(VersionManager::MaxReplyBytes + 1, ' '));
    BootRoad();
    auto* tooLong = WaitAlert<AlertYesNoN>();
    ASSERT_NE(tooLong, nullptr);
    EXPECT_NE(TextOf(tooLong).find("response larger than the limit"), std::string::npos) << TextOf(tooLong);

    RestartEngine();
    // 20000 bytes is below the reply bound, so this one is read in full and fails as JSON instead.
    // The log must show its beginning and its length, "(20000 bytes)", but not the whole text.
    const std::string brackets(20000, '[');
    server.SetCheckReply(200, brackets);
    BootRoad();
    auto* unreadable = WaitAlert<AlertYesNoN>();
    ASSERT_NE(unreadable, nullptr);
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "版本更新失败:[[[[[[[[") &&
                log->Contains(engine::LogType::Error, "[[[... (20000 bytes)"));
    // The margin leaves room for the fixed wording around the excerpt; the full reply of 20000
    // bytes would go far beyond it.
    EXPECT_LT(TextOf(unreadable).size(), BXHttp::ExcerptBytes + 512);
    for (auto& entry : log->Entries()) EXPECT_LT(entry.message.size(), BXHttp::ExcerptBytes + 1024);
}

// Links planted in the writable folder are never written through: the
// update ends before anything is fetched and the linked places are as they were.
TEST_F(RoadTest, PlantedLinksInTheWritableFolderAreNotWrittenThrough) {
    namespace fs = std::filesystem;
    const std::string outside = bxtest::MakeTempFolder("outside");
    struct Case {
        const char* link;
        bool folder;
    } cases[] = {{"AssetBundle/ui", true}, {"AssetBundle/dll.abundle", false}, {"_files.txt", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.link);
        RestartEngine();
        // Clears what the previous round left, including its link. remove_all and remove delete a
        // symbolic link itself and do not follow it, and create_symlink below needs the place to
        // be free.
        fs::remove_all(fs::path(writable) / "AssetBundle");
        fs::remove(fs::path(writable) / "_files.txt");
        fs::remove_all(outside);
        fs::create_directories(outside);
        std::ofstream(fs::path(outside) / "kept", std::ios::binary) << "kept";
        // Installed and run once before, so the start keeps the writable folder.
        server.set_newver("9.9.9.9");
        BootRoad();
        ASSERT_TRUE(RunUntil([&] { return Entered(); }));
        RestartEngine();
        server.set_newver("9.9.9.10");
        fs::create_directories((fs::path(writable) / c.link).parent_path());
        // The folder link points to `outside` itself and the file links to "kept" inside it, so a
        // write that followed a link would either add an entry there or change that file.
        fs::create_symlink(c.folder ? fs::path(outside) : fs::path(outside) / "kept", fs::path(writable) / c.link);
        server.set_force(0);
        BootRoad();
        auto* failed = WaitAlert<AlertOkN>();
        ASSERT_NE(failed, nullptr);
        EXPECT_NE(TextOf(failed).find("refused to write through the symbolic link " + writable + "/" + c.link),
                  std::string::npos) << TextOf(failed);
        EXPECT_EQ(ReadAll(fs::path(outside) / "kept"), "kept");
        // Counts the entries of the linked folder: "kept" must still be the only one, which
        // catches new files that the comparison of its bytes would miss.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
        EXPECT_FALSE(log->Contains("need download: " + server.HotfixUrl() + "/AssetBundle/resloadmanifest.abundle") &&
                     ExistsW("AssetBundle/resloadmanifest.abundle"));
        Alert::Destroy();
    }
    fs::remove_all(outside);
}
