// Packaged files of a read-only folder that is an address, fetched from a
// loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devserver/UpdateServer.h"
#include "engine/Exceptions.h"
#include "support/TestEngine.h"
#include "util/GLobal.h"

namespace {

// Runs the tests on an engine whose read-only folder is an http address, so packaged files come by
// request and not from disk. `release` is the folder the server reads from.
class PackagedFetch : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        release = bxtest::MakeTempFolder("packaged");
        std::filesystem::create_directories(std::filesystem::path(release) / "files" / "conf");
        std::ofstream(std::filesystem::path(release) / "files" / "conf" / "a.txt", std::ios::binary) << "\xEF\xBB\xBFserved";
        // The server has to be started before the options are built, because its address goes into
        // readOnlyFolder. What lies in files/conf/a.txt is then requested as /hotfix/conf/a.txt.
        ASSERT_GT(server.Start(release), 0);
        auto options = Options();
        options.readOnlyFolder = server.BaseUrl() + "/hotfix";
        // Frees the fixture's engine first: a plain assignment would construct the new engine
        // while the old one still exists.
        eng.reset();
        eng = std::make_unique<engine::Engine>(options);
    }
    void TearDown() override {
        server.Stop();
        EngineFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(release, ec);
    }
    std::string release;
    bxdev::UpdateServer server;
};

TEST_F(PackagedFetch, AFileIsFetchedWhole) {
    auto bytes = bx::GLobal::LoadFileBytesFromStreamingAssets("conf/a.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "\xEF\xBB\xBFserved");
    // The byte call returns all 9 bytes, the three of the UTF-8 mark included; the text call drops
    // the mark and returns 6.
    EXPECT_EQ(bx::GLobal::LoadFileTextFromStreamingAssets("conf/a.txt"), "served");
}

TEST_F(PackagedFetch, AMissingFileOrAStoppedServerFailsByMustHave) {
    std::string missing = "cannot fetch " + server.BaseUrl() + "/hotfix/conf/b.txt: HTTP 404";
    try {
        bx::GLobal::LoadFileBytesFromStreamingAssets("conf/b.txt");
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), missing);
    }
    // With false, the same 404 gives an empty result and a warning instead of an exception.
    EXPECT_FALSE(bx::GLobal::LoadFileTextFromStreamingAssets("conf/b.txt", false));
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, missing));

    // TearDown stops the server again, so Stop() must bear a repeated call.
    server.Stop();
    EXPECT_THROW(bx::GLobal::LoadFileBytesFromStreamingAssets("conf/a.txt"), engine::Exception);
    EXPECT_FALSE(bx::GLobal::LoadFileBytesFromStreamingAssets("conf/a.txt", false));
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "/hotfix/conf/a.txt: could not connect to host"));
    // Names still cannot leave the folder.
    EXPECT_THROW(bx::GLobal::LoadFileBytesFromStreamingAssets("../files/conf/a.txt"), engine::ArgumentException);
}

}  // namespace
