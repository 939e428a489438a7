// The resources' surface from C# (csharp/SurfaceTests/Res.cs): the shipped
// bundles built by bx-bundle, a SQLCipher file made here, zip archives.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <filesystem>

#include "SurfaceFixture.h"
#include "res/FileStrategy.h"
#include "res/VersionManager.h"

namespace {

// Runs steps of the SurfaceResTests assembly and compares the text they return with native answers
// or fixed strings. The base fixture opens the first scene and loads that assembly before each
// body, so a test prepares its input files, calls steps through Run or Text, and passes frames
// where a step works over time.
class ResSurfaceTest : public surfacetest::SurfaceFixture {
protected:
    ResSurfaceTest() : SurfaceFixture("SurfaceResTests") {}
};

TEST_F(ResSurfaceTest, AssetsOfEachKindTemplatesAndClones) {
    Run("Assets", "Kinds");
    EXPECT_TRUE(Logged("asset null")) << AllLogged();
    EXPECT_EQ(Text("Assets", "SceneLoad"), "nothing");
    EXPECT_EQ(Text("Assets", "Versions"), bx::VersionManager::GetVersion() + "|" +
                                              (bx::VersionManager::IsNewVersion() ? "True" : "False") + "|False");
    Run("Assets", "VersionCallback");
}

TEST_F(ResSurfaceTest, TheKeyedDatabaseReadsTypedColumns) {
    std::string shipped = (std::filesystem::path(readOnly) / "surface.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(shipped.c_str(), &db), SQLITE_OK);
    // SQLCipher needs the key before the first statement touches the file; 3 is the key's length
    // in bytes.
    ASSERT_EQ(sqlite3_key(db, "k3y", 3), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (id INTEGER, name TEXT, score INTEGER, ratio REAL, data BLOB, kind INTEGER, missing TEXT);"
                           "INSERT INTO t VALUES (1, '甲', 4000000000, 0.5, x'0102', 3, NULL), (2, 'b', 7, 2.25, x'', 0, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string copied = Text("Assets", "Folders", {std::string("surface.db")});
    std::string path = bx::FileStrategy::WritableDir() + "/surface.db";
    EXPECT_EQ(copied, bx::FileStrategy::WritableDir() + "|" + path);
    // 4000000000 does not fit a signed 32-bit integer, so score has to come back as 64-bit. The
    // blob shows as its length, 2 for x'0102' and 0 for x''.
    EXPECT_EQ(Text("Database", "Read", {std::string("k3y"), path}),
              "1 甲 4000000000 0.5 2 Wednesday True,2 b 7 2.25 0 Sunday True");
    // Starting at 0, rfind matches a prefix or nothing.
    EXPECT_EQ(Text("Database", "WrongKey", {path}).rfind("Exception: sql error", 0), 0u) << Text("Database", "WrongKey", {path});
}

TEST_F(ResSurfaceTest, ZipOperationsAndTheSlicedExtractionAsARoutine) {
    std::string root = writable + "/zips";
    std::filesystem::create_directories(root);
    Run("Zips", "Archive", {root});
    Run("Zips", "Sliced");
    // The extraction advances with the frames, so its result is read after a few of them.
    Frames(5);
    EXPECT_EQ(Text("Zips", "SlicedResult"), "1.0 beta alpha");
}

}  // namespace
