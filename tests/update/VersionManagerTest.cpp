/*
 * Checks what starting the app does to stored versions and downloaded files. Each test puts
 * preferences and old files in place, boots with a chosen package version, then inspects the log,
 * the disk and VersionManager. The stored state has to exist before Boot, since the decision
 * between first, cover and same installation is made from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../app/AppFixture.h"
#include "engine/PlayerPrefs.h"
#include "res/VersionManager.h"

using namespace bx;
namespace fs = std::filesystem;

namespace {
class VersionManagerTest : public bxtest::AppFixture {
protected:
    // Creates the parent folders first, because an ofstream does not create them. The temporary
    // stream closes at the end of the statement, so the file is complete when Boot runs.
    void Touch(const std::string& relative) {
        fs::path p = fs::path(writable) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "old";
    }
    bool Exists(const std::string& relative) { return fs::exists(fs::path(writable) / relative); }
    // Three entries count as downloads; keep.txt is the control that shows the cleanup leaves
    // other files alone.
    void SeedOldDownloads() {
        Touch("AssetBundle/p/a.abundle");
        Touch("_files.txt");
        Touch("q47.db");
        Touch("keep.txt");
    }
};
}  // namespace

TEST_F(VersionManagerTest, FirstInstallDeletesOldDownloadsAndStoresThePackageVersion) {
    SeedOldDownloads();
    FirstSceneOptions options;
    options.version = "1.0.0";
    Boot(options);
    EXPECT_TRUE(log->Contains("BXVersionService Delete Old AssetBundle"));
    EXPECT_FALSE(Exists("AssetBundle"));
    EXPECT_FALSE(Exists("_files.txt"));
    EXPECT_FALSE(Exists("q47.db"));
    EXPECT_TRUE(Exists("keep.txt"));
    EXPECT_TRUE(VersionManager::IsFirstInstall());
    EXPECT_EQ(VersionManager::GetVersion(), "1.0.0");
    EXPECT_TRUE(log->Contains("first install: 1.0.0"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("originVersion"), "1.0.0");
    EXPECT_EQ(engine::PlayerPrefs::GetString("version"), "1.0.0");
}

TEST_F(VersionManagerTest, CoverInstallLogsBothVersions) {
    // originVersion holds the installed package's version, and version the one raised since then.
    engine::PlayerPrefs::SetString("originVersion", "1.0.0");
    engine::PlayerPrefs::SetString("version", "1.0.7");
    SeedOldDownloads();
    FirstSceneOptions options;
    options.version = "1.1.0";
    Boot(options);
    EXPECT_FALSE(Exists("AssetBundle"));
    EXPECT_FALSE(VersionManager::IsFirstInstall());
    EXPECT_TRUE(VersionManager::IsCoverInstall());
    EXPECT_EQ(VersionManager::GetVersion(), "1.1.0");
    // The old version in this line comes from originVersion, so it reads 1.0.0 and not 1.0.7.
    EXPECT_TRUE(log->Contains("install a new version: 1.0.0 => 1.1.0"));
}

TEST_F(VersionManagerTest, SameInstallationKeepsDownloadsAndTheRaisedVersion) {
    engine::PlayerPrefs::SetString("originVersion", "1.0.0");
    engine::PlayerPrefs::SetString("version", "1.0.7");
    SeedOldDownloads();
    FirstSceneOptions options;
    // The package version equals originVersion, so this is no new installation, even though the
    // stored version is already 1.0.7.
    options.version = "1.0.0";
    Boot(options);
    EXPECT_FALSE(log->Contains("Delete Old AssetBundle"));
    EXPECT_TRUE(Exists("AssetBundle/p/a.abundle"));
    EXPECT_FALSE(VersionManager::IsNewVersion());
    EXPECT_EQ(VersionManager::GetVersion(), "1.0.7");
    VersionManager::SetVersion("1.0.8");
    EXPECT_EQ(VersionManager::GetVersion(), "1.0.8");
    EXPECT_TRUE(log->Contains("Set version: 1.0.8"));
}
