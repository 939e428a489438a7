// The install-time unpacker on real files: the shipped bundles zipped at
// build time into "AssetBundle.zip" beside them, unpacked into a fresh
// writable folder, then the version check against the loopback update server.
#include <gtest/gtest.h>

#include <httplib.h>
#include <zip.h>

#include <thread>

#include "engine/Application.h"
#include "engine/CrashReporter.h"
#include "engine/PlayerPrefs.h"
#include "res/BXResources.h"
#include "res/BXZip.h"
#include "res/NewAssetsManager.h"
#include "res/VersionManager.h"
#include "road/RoadFixture.h"
#include "ui/Alert.h"

namespace {

namespace fs = std::filesystem;
using bx::AssetsCheckStep;
using bxtest::TextOf;
using bx::NewAssetsManager;

// Records what the unpacker tells, one line per call.
struct Recorder : bx::IAssetsManagerDelegate {
    std::vector<std::string> events;
    std::vector<float> progress;
    void OnStart(AssetsCheckStep step) override { events.push_back("start " + std::to_string(int(step))); }
    void OnProgress(float percent, AssetsCheckStep step) override {
        progress.push_back(percent);
        if (percent == 0 || percent >= 1) events.push_back("progress " + std::to_string(int(percent)));
    }
    void OnSuccess(AssetsCheckStep step) override { events.push_back("success " + std::to_string(int(step))); }
    void OnError(const std::string& error, AssetsCheckStep step) override {
        events.push_back("error " + std::to_string(int(step)) + " " + error);
    }
};

// An archive of `entries` (name -> bytes), written with libzip.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string folder = bxtest::MakeTempFolder("zip");
    std::string path = folder + "/a.zip";
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (auto& [name, bytes] : entries)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), ZIP_FL_ENC_UTF_8);
    zip_close(z);
    std::ifstream in(path, std::ios::binary);
    std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    fs::remove_all(folder);
    return archive;
}

class UnpackerTest : public bxtest::RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        fs::copy_file(BX_UNPACK_ARCHIVE, fs::path(readOnly) / "AssetBundle.zip");
        bx::BXZip::Threshold = 2000;  // several slices over the small bundles
        recorder = std::make_shared<Recorder>();
    }
    void TearDown() override {
        bx::BXZip::Threshold = 512000;
        StopHttp();
        RoadFixture::TearDown();
    }
    void StopHttp() {
        if (http) http->stop();
        if (httpThread.joinable()) httpThread.join();
        http.reset();
    }
    // A started application that found nothing to update, as after the
    // installation `stored` ("" : none) left behind.
    void StartAfterInstall(const std::string& stored) {
        server.set_newver("9.9.9.9");
        BootRoad();
        ASSERT_TRUE(RunUntil([&] { return Entered(); }));
        if (stored.empty()) engine::PlayerPrefs::DeleteKey("originVersion");
        else engine::PlayerPrefs::SetString("originVersion", stored);
    }
    bool Finished() { return NewAssetsManager::Self().Step() == AssetsCheckStep::None; }
    // Every shipped bundle is in W/AssetBundle with the shipped bytes.
    void ExpectShippedBundlesUnpacked() {
        fs::path shipped = fs::path(readOnly) / "AssetBundle";
        int files = 0;
        for (auto& e : fs::recursive_directory_iterator(shipped)) {
            if (!e.is_regular_file()) continue;
            auto rel = fs::relative(e.path(), shipped);
            EXPECT_EQ(ReadW("AssetBundle/" + rel.generic_string()), ReadAll(e.path())) << rel;
            ++files;
        }
        EXPECT_GT(files, 2);
    }
    // Serves `archive` as "/ro/AssetBundle.zip" and makes the read-only folder that address.
    void ServeReadOnlyAt(std::string archive) {
        http = std::make_unique<httplib::Server>();
        http->set_keep_alive_max_count(1);  // no idle connection holds the stop
        http->Get("/ro/AssetBundle.zip", [archive](const httplib::Request&, httplib::Response& res) {
            res.set_content(archive, "application/zip");
        });
        // The rest of the package (its bundles) as the folder holds it.
        fs::remove(fs::path(readOnly) / "AssetBundle.zip");
        http->set_mount_point("/ro", readOnly);
        int port = http->bind_to_any_port("127.0.0.1");
        httpThread = std::thread([this] { http->listen_after_bind(); });
        for (int i = 0; i < 200 && !http->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        addressReadOnly = "http://127.0.0.1:" + std::to_string(port) + "/ro";
    }
    // Restarts the engine over the read-only address and starts the application.
    void StartFromAddress() {
        eng.reset();
        auto options = Options();
        options.readOnlyFolder = addressReadOnly;
        eng = std::make_unique<engine::Engine>(options);
        StartAfterInstall("");
    }

    std::shared_ptr<Recorder> recorder;
    std::unique_ptr<httplib::Server> http;
    std::thread httpThread;
    std::string addressReadOnly;
};

TEST_F(UnpackerTest, AFirstInstallUnpacksTheShippedArchiveStoresBothVersionsAndChecks) {
    StartAfterInstall("");
    // What an older package left behind goes before extraction.
    fs::create_directories(fs::path(writable) / "AssetBundle");
    std::ofstream(fs::path(writable) / "AssetBundle" / "old.abundle") << "old";
    std::ofstream(fs::path(writable) / "q47.db") << "old";
    std::ofstream(fs::path(writable) / "_files.txt") << "old";
    engine::PlayerPrefs::SetString("version", "9.9.9.5");
    int checks = server.CheckRequests();
    NewAssetsManager::Self().CheckAssets(recorder);
    EXPECT_EQ(NewAssetsManager::Self().Step(), AssetsCheckStep::UnZip);
    ASSERT_TRUE(RunUntil([&] { return Finished(); }));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start 1", "progress 0", "progress 1", "success 1"}));
    EXPECT_TRUE(std::is_sorted(recorder->progress.begin(), recorder->progress.end()));
    EXPECT_GT(recorder->progress.size(), 4u);  // one per entry, over several frames
    EXPECT_TRUE(log->Contains("first install: 9.9.9.9"));
    EXPECT_LT(Line("Clear old assetsbundle! "), Line("UnZip assetsbundle! "));
    ExpectShippedBundlesUnpacked();
    EXPECT_FALSE(ExistsW("AssetBundle/old.abundle"));
    EXPECT_FALSE(ExistsW("q47.db"));
    EXPECT_FALSE(ExistsW("_files.txt"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("originVersion"), "9.9.9.9");
    EXPECT_EQ(engine::PlayerPrefs::GetString("version"), "9.9.9.9");
    EXPECT_EQ(server.CheckRequests(), checks + 1);
    EXPECT_TRUE(NewAssetsManager::Self().NewVersion());
    EXPECT_FALSE(NewAssetsManager::Self().HasBeenUpdated());
}

TEST_F(UnpackerTest, ANewPackageVersionUnpacksAndTheSameVersionGoesStraightToTheCheck) {
    StartAfterInstall("9.9.9.8");
    NewAssetsManager::Self().CheckAssets(recorder);
    ASSERT_TRUE(RunUntil([&] { return Finished(); }));
    EXPECT_TRUE(log->Contains("install a new version: 9.9.9.8 => 9.9.9.9"));
    ExpectShippedBundlesUnpacked();

    recorder->events.clear();
    int checks = server.CheckRequests();
    size_t cleared = log->Count(engine::LogType::Log, "Clear old assetsbundle! ");
    NewAssetsManager::Self().CheckAssets(recorder);
    EXPECT_EQ(NewAssetsManager::Self().Step(), AssetsCheckStep::HotFix);
    NewAssetsManager::Self().CheckAssets(recorder);  // a second check while one runs does nothing
    ASSERT_TRUE(RunUntil([&] { return Finished(); }));
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(log->Count(engine::LogType::Log, "Clear old assetsbundle! "), cleared);
    EXPECT_EQ(server.CheckRequests(), checks + 1);
    EXPECT_FALSE(NewAssetsManager::Self().NewVersion());
}

TEST_F(UnpackerTest, ThePanelLosesNoExtractedFile) {
    StartAfterInstall("");
    bx::TestNewAssetsManager::TestAssetsManager();
    ASSERT_NE(engine::GameObject::Find("pfb_AssetsManager(Clone)"), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Finished(); }));
    EXPECT_EQ(engine::GameObject::Find("pfb_AssetsManager(Clone)"), nullptr);  // ended on its first frame
    EXPECT_FALSE(log->Contains("AssetsManager Delete Old AssetBundle"));
    ExpectShippedBundlesUnpacked();
}

// Opened by itself, the panel clears the old package's files on a new
// installation, but never once an unpacking of this process has begun:
// neither while it extracts nor after it has ended.
TEST_F(UnpackerTest, ThePanelClearsOnlyBeforeAnUnpackingOfThisProcess) {
    struct Row {
        const char* when;
        int unpackFrames;  // -1: no unpacking; 0: to its end; n: n frames into it
        bool clears;
    } rows[] = {{"no unpacking", -1, true}, {"during the extraction", 2, false}, {"after the unpacking", 0, false}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.when);
        StartAfterInstall("");
        ASSERT_TRUE(bx::VersionManager::IsFirstInstall());
        fs::create_directories(fs::path(writable) / "AssetBundle");
        std::ofstream(fs::path(writable) / "_files.txt") << "old";
        if (r.unpackFrames >= 0) NewAssetsManager::Self().CheckAssets(recorder);
        if (r.unpackFrames == 0) {
            ASSERT_TRUE(RunUntil([&] { return Finished(); }));
        }
        for (int i = 0; i < r.unpackFrames; ++i) Frames(1);
        if (r.unpackFrames > 0) {
            ASSERT_EQ(NewAssetsManager::Self().Step(), AssetsCheckStep::UnZip) << "extraction ended early";
        }
        std::ofstream(fs::path(writable) / "AssetBundle" / "kept.abundle") << "written before the panel";
        log->Clear();
        ASSERT_NE(bx::BXResources::LoadInstance(bx::TestNewAssetsManager::TemplateName), nullptr);
        Frames(2);  // its start, then its first frame
        EXPECT_EQ(engine::GameObject::Find("pfb_AssetsManager(Clone)"), nullptr);
        EXPECT_EQ(log->Contains("AssetsManager Delete Old AssetBundle"), r.clears);
        EXPECT_EQ(ExistsW("AssetBundle/kept.abundle"), !r.clears);
        if (r.unpackFrames < 0) {
            EXPECT_FALSE(ExistsW("_files.txt"));
        } else {
            EXPECT_TRUE(RunUntil([&] { return Finished(); }));
            ExpectShippedBundlesUnpacked();
        }
        engine::PlayerPrefs::DeleteKey("originVersion");  // the next row starts as a first installation too
        engine::PlayerPrefs::Save();
        RestartEngine();
    }
}

TEST_F(UnpackerTest, AnArchiveAtAnAddressIsFetched) {
    ServeReadOnlyAt(ReadAll(BX_UNPACK_ARCHIVE));
    StartFromAddress();
    NewAssetsManager::Self().CheckAssets(recorder);
    ASSERT_TRUE(RunUntil([&] { return Finished(); }));
    EXPECT_EQ(recorder->events.back(), "success 1");
    EXPECT_TRUE(ExistsW("AssetBundle/resloadmanifest.abundle"));
    EXPECT_TRUE(ExistsW("AssetBundle/dll.abundle"));
}

// Failures before and during the extraction end alike: the delegate's
// OnError with the text, a crash report and the error alert whose button quits.
TEST_F(UnpackerTest, FailuresReachTheDelegateTheCrashReportAndTheQuitAlert) {
    struct Row {
        const char* name;
        std::string archive;  // served from an address; empty: a damaged file in the read-only folder
        const char* maxBytes;
        const char* error;
    } rows[] = {
        {"damaged", "", nullptr, "cannot open archive"},
        {"hostile entry", MakeZip({{"ok.abundle", "x"}, {"../../outside.abundle", "evil"}}), nullptr,
         "unsafe entry name '../../outside.abundle'"},
        {"too large", ReadAll(BX_UNPACK_ARCHIVE), "100", "cannot fetch"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.archive.empty()) {
            std::string damaged = ReadAll(BX_UNPACK_ARCHIVE).substr(0, 300);
            std::ofstream(fs::path(readOnly) / "AssetBundle.zip", std::ios::binary | std::ios::trunc) << damaged;
            StartAfterInstall("");
        } else {
            ServeReadOnlyAt(r.archive);
            StartFromAddress();
        }
        if (r.maxBytes) bx::DeploymentSettings::Set(NewAssetsManager::SettingArchiveFetchMaxBytes, r.maxBytes);
        int reports = engine::CrashReporter::ReportCount();
        auto recorder = std::make_shared<Recorder>();
        NewAssetsManager::Self().CheckAssets(recorder);
        auto* alert = WaitAlert<bx::AlertErrorN>();
        ASSERT_NE(alert, nullptr);
        ASSERT_FALSE(recorder->events.empty());
        EXPECT_EQ(recorder->events.back().rfind(std::string("error 1 "), 0), 0u) << recorder->events.back();
        EXPECT_NE(recorder->events.back().find(r.error), std::string::npos) << recorder->events.back();
        EXPECT_NE(TextOf(alert).find(r.error), std::string::npos) << TextOf(alert);
        EXPECT_EQ(engine::CrashReporter::ReportCount(), reports + 1);
        EXPECT_TRUE(log->Contains(engine::LogType::Error, "解压资源错误"));
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("originVersion"));  // not stored: the next start unpacks again
        EXPECT_FALSE(fs::exists(fs::path(writable).parent_path() / "outside.abundle"));
        alert->Yes();
        EXPECT_TRUE(engine::Application::isQuitRequested());
        StopHttp();
        bx::Alert::Destroy();
        RestartEngine();
    }
}

TEST_F(UnpackerTest, TheVersionCheckEndsInNothingAHotUpdateOrTheRetryAlert) {
    StartAfterInstall("9.9.9.9");
    // Nothing to do.
    NewAssetsManager::Self().CheckAssets(recorder);
    ASSERT_TRUE(RunUntil([&] { return Finished(); }));
    EXPECT_FALSE(NewAssetsManager::Self().HasBeenUpdated());
    // A hot update, applied.
    server.set_newver("9.9.9.10");
    NewAssetsManager::Self().CheckAssets(recorder);
    auto* done = WaitAlert<bx::AlertOkN>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(TextOf(done), "更新成功");
    done->OnClick();
    ASSERT_TRUE(RunUntil([&] { return Finished(); }));
    EXPECT_EQ(recorder->events, std::vector<std::string>{"start 2"});
    EXPECT_TRUE(NewAssetsManager::Self().HasBeenUpdated());
    EXPECT_EQ(engine::PlayerPrefs::GetString("version"), "9.9.9.10");
    bx::Alert::Destroy();
    // An undefined update type: the retry alert; retry checks again.
    server.SetCheckReply(200, R"({"type":3})");
    NewAssetsManager::Self().CheckAssets(recorder);
    auto* retry = WaitAlert<bx::AlertYesNoN>();
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(TextOf(retry), "版本更新失败");
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "版本更新失败:{\"type\":3}\nUndefined update type: Both"));
    EXPECT_EQ(retry->_textBtnYes->text, "重试");
    EXPECT_EQ(retry->_textBtnNo->text, "取消");
    EXPECT_TRUE(Finished());
    int checks = server.CheckRequests();
    server.SetCheckReply(500, "");
    retry->Yes();
    auto* unreachable = WaitAlert<bx::AlertYesNoN>();
    ASSERT_NE(unreachable, nullptr);
    EXPECT_EQ(server.CheckRequests(), checks + 1);
    EXPECT_EQ(TextOf(unreachable).rfind("检查游戏版本失败，服务器无响应，请稍后再试。\n", 0), 0u);
    unreachable->No();
    EXPECT_TRUE(engine::Application::isQuitRequested());
}

}  // namespace
