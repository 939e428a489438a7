// Checks and moves of many files under one root through folders kept open:
// links planted on the way or at the name are refused as the single-file
// writer refuses them, and the kept folders stay right past their bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Exceptions.h"
#include "engine/FileSystem.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
using engine::FileSystem::FileBatch;

namespace {

struct FileBatchTest : ::testing::Test {
    std::string root = bxtest::MakeTempFolder("batch");
    std::string outside = bxtest::MakeTempFolder("batch-outside");
    void TearDown() override {
        fs::remove_all(root);
        fs::remove_all(outside);
    }
    void Put(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    size_t OutsideCount() { return static_cast<size_t>(std::distance(fs::directory_iterator(outside), fs::directory_iterator())); }
};

TEST_F(FileBatchTest, MovesIntoNewAndExistingFoldersAndReplacesFiles) {
    Put(fs::path(root) / "s" / "0", "new a");
    Put(fs::path(root) / "s" / "1", "new b");
    Put(fs::path(root) / "a" / "b" / "old.txt", "old");
    Put(fs::path(root) / "s" / "2", "replaced");
    FileBatch batch(root);
    batch.Check("x/y/z.txt");  // folders that do not exist yet pass
    EXPECT_FALSE(batch.IsFile("x/y/z.txt"));
    batch.Move("s/0", "x/y/z.txt");
    batch.Move("s/1", "a/b/c.txt");
    batch.Move("s/2", "a/b/old.txt");
    EXPECT_TRUE(batch.IsFile("x/y/z.txt"));
    EXPECT_FALSE(batch.IsFile("s/0"));
    EXPECT_EQ(Read(fs::path(root) / "x/y/z.txt"), "new a");
    EXPECT_EQ(Read(fs::path(root) / "a/b/c.txt"), "new b");
    EXPECT_EQ(Read(fs::path(root) / "a/b/old.txt"), "replaced");
    // A missing source, or a missing folder of it, is an error.
    EXPECT_THROW(batch.Move("s/9", "a/b/d.txt"), engine::IOException);
    EXPECT_THROW(batch.Move("t/0", "a/b/d.txt"), engine::IOException);
    EXPECT_FALSE(fs::exists(fs::path(root) / "a/b/d.txt"));
}

TEST_F(FileBatchTest, LinksOnTheWayOrAtTheNameAreRefusedAndNothingLandsOutside) {
    struct Case {
        const char* link;    // planted under the root
        bool toFolder;       // a link to the outside folder, else to a file in it
        const char* target;  // checked and moved to
    } cases[] = {
        {"d", true, "d/f.txt"},
        {"a/d", true, "a/d/e/f.txt"},
        {"a/f.txt", false, "a/f.txt"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::remove_all(root);
        fs::remove_all(outside);
        fs::create_directories(outside);
        Put(fs::path(outside) / "kept", "kept");
        Put(fs::path(root) / "s" / "0", "staged");
        fs::create_directories((fs::path(root) / c.link).parent_path());
        fs::create_symlink(c.toFolder ? fs::path(outside) : fs::path(outside) / "kept", fs::path(root) / c.link);
        FileBatch batch(root);
        const std::string refused = "refused to write through the symbolic link " + root + "/" + c.link;
        for (int move = 0; move < 2; ++move) {
            try {
                if (move) batch.Move("s/0", c.target);
                else batch.Check(c.target);
                FAIL() << (move ? "moved" : "checked") << " through a link";
            } catch (const engine::IOException& e) {
                EXPECT_EQ(std::string(e.what()), refused);
            }
        }
        // A link at the name is no file; one on the way is refused.
        if (c.toFolder) EXPECT_THROW(batch.IsFile(c.target), engine::IOException);
        else EXPECT_FALSE(batch.IsFile(c.target));
        EXPECT_TRUE(batch.IsFile("s/0"));
        EXPECT_EQ(OutsideCount(), 1u);
        EXPECT_EQ(Read(fs::path(outside) / "kept"), "kept");
    }
}

TEST_F(FileBatchTest, ALinkPlantedAfterTheFolderWasKeptOpenIsStillNotFollowed) {
    Put(fs::path(root) / "s" / "0", "staged");
    Put(fs::path(root) / "s" / "1", "staged too");
    FileBatch batch(root);
    batch.Check("a/f.txt");  // "a" is missing: remembered as missing
    fs::create_symlink(outside, fs::path(root) / "a");
    EXPECT_THROW(batch.Move("s/0", "a/f.txt"), engine::IOException);
    EXPECT_EQ(OutsideCount(), 0u);
    // The name itself turning into a link in a folder kept open.
    batch.Move("s/1", "b/g.txt");
    fs::remove(fs::path(root) / "b" / "g.txt");
    fs::create_symlink(outside, fs::path(root) / "b" / "g.txt");
    EXPECT_THROW(batch.Check("b/g.txt"), engine::IOException);
    EXPECT_FALSE(batch.IsFile("b/g.txt"));
}

TEST_F(FileBatchTest, MoreFoldersThanItKeepsOpenAreAllReached) {
    constexpr int kFolders = 150;  // past the bound of folders kept open
    for (int i = 0; i < kFolders; ++i) Put(fs::path(root) / "s" / std::to_string(i), std::to_string(i));
    FileBatch batch(root);
    for (int i = 0; i < kFolders; ++i) {
        std::string to = "d" + std::to_string(i % 7) + "/e" + std::to_string(i) + "/f";
        batch.Check(to);
        batch.Move("s/" + std::to_string(i), to);
    }
    for (int i = 0; i < kFolders; ++i) {
        std::string to = "d" + std::to_string(i % 7) + "/e" + std::to_string(i) + "/f";
        ASSERT_TRUE(batch.IsFile(to)) << to;
        EXPECT_EQ(Read(fs::path(root) / to), std::to_string(i));
    }
}

}  // namespace
