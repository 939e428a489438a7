/*
 * Checks two inputs of the update process: which file-list paths are accepted, and how the
 * server's JSON reply becomes a P_UpdateData with defaults for absent fields.
 */
#include <gtest/gtest.h>

#include "engine/Exceptions.h"
#include "engine/JsonRecord.h"
#include "res/HotfixMetaInfo.h"
#include "res/P_UpdateData.h"

using namespace bx;

TEST(FileListPaths, OnlyConfinedRelativePathsAreSafe) {
    // Two dots are refused as a whole path segment, not inside a name: "a..b/c" passes while
    // "a/.." fails. Backslashes, empty segments, drive prefixes and control characters are refused
    // too.
    struct Row {
        const char* path;
        bool safe;
    } rows[] = {
        {"AssetBundle/p/pfb_a.abundle", true}, {"_files.txt", true}, {"q47.db", true}, {"a..b/c", true},
        {"", false}, {"/etc/passwd", false}, {"../outside", false}, {"a/../../b", false}, {"a/..", false},
        {"./a", false}, {"a\\b", false}, {"..\\b", false}, {"a//b", false}, {"a/", false}, {"C:/x", false},
        {"a/\x01b", false},
    };
    for (auto& r : rows) EXPECT_EQ(HotfixMetaInfo::IsSafePath(r.path), r.safe) << r.path;
}

TEST(UpdateReply, ReadsTheServerRecordAndAReplyWithoutForceIsForced) {
    // The reply has no force field, so force keeps its default of 1, and the unknown extra field
    // is ignored.
    auto data = engine::Json::FromJson<P_UpdateData>(
        R"({"type":1,"newver":"1.0.1","url":"u","url_hotfix":"http://127.0.0.1:1/hotfix","mode":3,"data":"x","extra":5})");
    EXPECT_EQ(data.type, UpdateType::HOT_UPDATE);
    EXPECT_EQ(data.newver, "1.0.1");
    EXPECT_EQ(data.url_hotfix, "http://127.0.0.1:1/hotfix");
    EXPECT_EQ(data.mode, PackageUpdateMode::OPEN_STORE);
    EXPECT_EQ(data.force, 1);
    EXPECT_TRUE(data.IsForce());
    EXPECT_FALSE(engine::Json::FromJson<P_UpdateData>(R"({"force":0})").IsForce());
    EXPECT_EQ(engine::Json::FromJson<P_UpdateData>("{}").type, UpdateType::NONE);
    EXPECT_THROW(engine::Json::FromJson<P_UpdateData>("[1]"), engine::FormatException);
    // A quoted number is not converted to the enum; it fails like malformed JSON does.
    EXPECT_THROW(engine::Json::FromJson<P_UpdateData>(R"({"type":"1"})"), engine::FormatException);
    EXPECT_THROW(engine::Json::FromJson<P_UpdateData>("not json"), engine::FormatException);
    EXPECT_EQ(UpdateTypeName(UpdateType::Both), "Both");
    // A value without a name is printed as its number.
    EXPECT_EQ(UpdateTypeName(static_cast<UpdateType>(7)), "7");
}
