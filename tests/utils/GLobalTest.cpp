/*
 * Exercises the helper functions for number texts, rounding, splitting, colours, curves,
 * checksums, directory copying, packaged files and a few engine queries. The pure functions run in
 * plain tests against worked values or against zlib. Those that need folders, a log or game
 * objects use FilesTest, whose engine fixture supplies writable, readOnly and log. Many file tests
 * compare exact log texts, so those wordings are part of what is checked.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "util/BXCrc32.h"
#include "util/GLobal.h"
#include "util/Util.h"
#include "util/VectorExtensions.h"
#include "engine/GameObject.h"
#include "engine/Network.h"
#include "support/TestEngine.h"

namespace {

namespace G = bx::GLobal;
namespace fs = std::filesystem;
using engine::Vector3;

// Binary mode stores the bytes unchanged. The temporary stream closes at the end of the statement,
// so the content is on disk before the next call reads it.
void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a missing copy shows up as a content
// mismatch.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- number texts and rounding ----

TEST(GLobalTest, NumberTexts) {
    struct Case {
        std::string (*fn)(int64_t);
        int64_t num;
        const char* text;
    };
    // Adapts NumFormat_K to the int64_t signature of the table; its inputs must therefore fit in
    // 32 bits. The unary plus in the rows turns this captureless lambda into a function pointer.
    auto k = [](int64_t n) { return G::NumFormat_K(static_cast<int32_t>(n)); };
    // The forms differ in where they start and how they cut. NumFormat_K leaves 1000 alone and
    // shortens 1001. NumFormat_3 rounds without moving up a unit, so 999999 gives 1000.00K.
    // NumFormat and NumFormat_2 truncate, so 12999 becomes 12K, and NumFormat_2 begins at 100000.
    // Negative numbers stay in plain digits except in NumFormatRes_2, which divides everything by
    // a billion.
    const Case cases[] = {
        {+k, 1000, "1000"}, {+k, 1001, "1.0K"}, {+k, 1500, "1.5K"}, {+k, 12345, "12.3K"}, {+k, -5000, "-5000"},
        {G::NumFormat_3, 999, "999"}, {G::NumFormat_3, 1234, "1.23K"}, {G::NumFormat_3, 999999, "1000.00K"},
        {G::NumFormat_3, 1234567, "1.23M"}, {G::NumFormat_3, 2500000000, "2.50B"}, {G::NumFormat_3, -1234, "-1234"},
        {G::NumFormat, 9999, "9999"}, {G::NumFormat, 12999, "12K"}, {G::NumFormat, 10000000, "10M"},
        {G::NumFormat, 9999999999, "9999M"}, {G::NumFormat, 10000000000, "10B"}, {G::NumFormat, -20000, "-20000"},
        {G::NumFormatRes, 12999, "12K"},
        {G::NumFormat_2, 99999, "99999"}, {G::NumFormat_2, 123456789, "123M"}, {G::NumFormat_2, 100000, "100K"},
        {G::NumFormat_2, 100000000000, "100B"},
        {G::NumFormatRes_2, 2500000000, "2B"}, {G::NumFormatRes_2, 999, "0B"}, {G::NumFormatRes_2, -2500000000, "-2B"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.fn(c.num), c.text) << c.num;
}

TEST(GLobalTest, FourDecimalRoundingBeforeCeilAndFloor) {
    // 2.00000012 becomes 2.0000 at four decimals before the ceiling is taken, so float noise does
    // not push it to 3. 2.0001 survives the rounding and does go up.
    EXPECT_EQ(G::Ceil(2.00000012f), 2);
    EXPECT_EQ(G::Ceil(2.0001f), 3);
    // Noise below a whole number is absorbed too: 1.99999 rounds to 2.0000 before the floor, while
    // 1.9999 stays below 2.
    EXPECT_EQ(G::Floor(1.99999f), 2);
    EXPECT_EQ(G::Floor(1.9999f), 1);
    EXPECT_EQ(G::CeilToInt(2.00000012f), 2);
    EXPECT_EQ(G::FloorToInt(1.99999f), 2);
    // Both signs match scaling by 10000, adding a half and cutting the fraction: 12345.6 becomes
    // 12346.1 and then 12346, but -12345.6 becomes -12345.1 and then -12345.
    EXPECT_FLOAT_EQ(G::FormatFloat(1.23456f), 1.2346f);   // half up at the fifth decimal
    EXPECT_FLOAT_EQ(G::FormatFloat(-1.23456f), -1.2345f);  // negatives truncate
    EXPECT_EQ(G::FormatFloat(1234.56789f), 1234.56789f);   // 1000 and more unchanged
}

TEST(GLobalTest, OutOfRangeConversionsSaturate) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(G::SaturateToInt(1e20), 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int before the minus sign is
    // applied.
    EXPECT_EQ(G::SaturateToInt(-1e20), -2147483647 - 1);
    EXPECT_EQ(G::SaturateToInt(nan), 0);
    EXPECT_EQ(G::SaturateToInt(-7.9), -7);
    // A float cannot hold 2147483647, so this literal is really 2147483648.
    EXPECT_EQ(G::CeilToInt(3e9f), 2147483647.0f);
    EXPECT_EQ(G::FloorToInt(-3e9f), -2147483648.0f);
    EXPECT_EQ(G::CeilToInt(inf), 2147483647.0f);
    EXPECT_EQ(G::FloorToInt(nan), 0);
    // Too negative for the fixed-point step: unchanged instead of wrapping.
    EXPECT_EQ(G::FormatFloat(-50000.5f), -50000.5f);
    EXPECT_EQ(G::FloorToInt(-50000.5f), -50001);
    // NaN compares unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(G::FormatFloat(nan)));
}

TEST(GLobalTest, ParseWithMarksKeepsEmptyParts) {
    using Parts = std::vector<std::vector<std::string>>;
    // The first mark separates the groups and the second the items within a group. Empty text
    // still yields one group with one empty item, so callers do not get an empty result for it.
    EXPECT_EQ(G::ParseWithMarks("1,2;;3", ';', ','), (Parts{{"1", "2"}, {""}, {"3"}}));
    EXPECT_EQ(G::ParseWithMarks("", ';', ','), (Parts{{""}}));
    EXPECT_EQ(G::ParseWithMarks("a,;b", ';', ','), (Parts{{"a", ""}, {"b"}}));
}

TEST(GLobalTest, ColoursAndBytes) {
    // The low three bytes are red, green and blue; 0x40 is 64, and 64 / 255 is about 0.251. Alpha
    // is set to 1.
    engine::Color grey = G::ChangeColor(0xFF404040u);  // bits 24 to 31 ignored
    EXPECT_NEAR(grey.r, 0.251f, 1e-3);
    EXPECT_NEAR(grey.g, 0.251f, 1e-3);
    EXPECT_NEAR(grey.b, 0.251f, 1e-3);
    EXPECT_EQ(grey.a, 1);
    // Here the top byte is red and the lowest is alpha: FF, 00, 80 and 40 give 255, 0, 128 and 64.
    engine::Color c = G::ChangeColorWithAlpha(0xFF008040u);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.b, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(c.a, 64 / 255.0f, 1e-6);

    // The comma follows each number, including the last.
    EXPECT_EQ(G::BytesToString({1, 255}), "1,255,");
    EXPECT_EQ(G::BytesToString({}), "");
    EXPECT_EQ(G::ConnectByteArray({1, 2}, {3}), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(G::BytesEqual({1, 2}, {1, 2}));
    EXPECT_FALSE(G::BytesEqual({1, 2}, {1, 2, 3}));
    EXPECT_FALSE(G::BytesEqual({1, 2}, {1, 3}));
}

TEST(GLobalTest, Curves) {
    Vector3 p1{0, 0, 0}, p2{1, 0, 0}, p3{2, 1, 0}, p4{3, 3, 1};
    // The curve runs from the second point at 0 to the third at 1; the outer two points only shape
    // it.
    EXPECT_EQ(G::CatmullRom(p1, p2, p3, p4, 0), p2);
    Vector3 end = G::CatmullRom(p1, p2, p3, p4, 1);
    EXPECT_NEAR((end - p3).magnitude(), 0, 1e-6);
    Vector3 s{0, 0, 0}, c{1, 2, 0}, e{2, 0, 0};
    // At the middle the weights are 1/4, 1/2 and 1/4, so x is 0.5 + 0.5 and y is half of 2.
    Vector3 mid = G::Bezier2(s, c, e, 0.5f);
    EXPECT_NEAR(mid.x, 1, 1e-6);
    EXPECT_NEAR(mid.y, 1, 1e-6);
    // The tangent is scaled to length 1: the raw derivative here is (2, 0, 0).
    Vector3 tangent = G::Bezier2Tangent(s, c, e, 0.5f);  // horizontal at the top
    EXPECT_NEAR(tangent.x, 1, 1e-6);
    EXPECT_NEAR(tangent.y, 0, 1e-6);
    EXPECT_NEAR(G::Bezier2Tangent(s, c, e, 0).magnitude(), 1, 1e-6);
    // The weights at the middle are 1/8, 3/8, 3/8 and 1/8, giving x = 9/8 + 3/8 and y = 9/8 + 9/8.
    Vector3 b3 = G::Bezier3(s, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}, 0.5f);
    EXPECT_NEAR(b3.x, 1.5f, 1e-6);
    EXPECT_NEAR(b3.y, 2.25f, 1e-6);
    EXPECT_EQ(G::GetMoveTimeSqr(8, 4), 4);
    EXPECT_EQ(bx::VectorExtensions::MoveMinusQuarterCircle({0, 0, 0}, {1, 0, 0}), (Vector3{0, 0, 1}));
    // The second point turns around the first in the x-z plane and keeps its own y. The offset (0,
    // 2) in x and z becomes (-2, 0), which gives x = -1 and z = 1.
    EXPECT_EQ(bx::VectorExtensions::MoveMinusQuarterCircle({1, 5, 1}, {1, 7, 3}), (Vector3{-1, 7, 1}));
}

// ---- CRC-32 and MD5 ----

TEST(GLobalTest, Crc32MatchesZlib) {
    std::string check = "123456789";
    std::vector<uint8_t> input(check.begin(), check.end());
    std::vector<uint8_t> out(4);
    bx::BXCrc32::Calc(input, out);
    // The CRC of this text is 0xCBF43926, stored lowest byte first.
    EXPECT_EQ(out, (std::vector<uint8_t>{0x26, 0x39, 0xF4, 0xCB}));

    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + 7);
    for (int offset : {0, 1, 17}) {
        // 983 is the longest length that still fits behind offset 17 in 1000 bytes.
        for (int len : {0, 1, 100, 983}) {
            // The result goes to indexes 2 to 5; the 0xAA filler on both sides reveals a write
            // outside them.
            std::vector<uint8_t> got(8, 0xAA);
            bx::BXCrc32::Calc(data, offset, got, 2, len);
            uLong peer = crc32(0L, data.data() + offset, static_cast<uInt>(len));
            // The top byte is cast before shifting, because a value of 128 or more would not fit
            // in a signed int after a shift by 24.
            uint32_t value = got[2] | (got[3] << 8) | (got[4] << 16) | (static_cast<uint32_t>(got[5]) << 24);
            EXPECT_EQ(value, peer) << offset << " " << len;
            EXPECT_EQ(got[1], 0xAA);
            EXPECT_EQ(got[6], 0xAA);
        }
    }
    std::vector<uint8_t> small(3);
    // The output needs four bytes, the input range 5 + 5 passes the end of nine bytes, and output
    // offset 1 leaves three bytes of four.
    EXPECT_THROW(bx::BXCrc32::Calc(input, small), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(bx::BXCrc32::Calc(input, 5, out, 0, 5), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(bx::BXCrc32::Calc(input, 0, out, 1, 1), engine::ArgumentOutOfRangeException);
}

TEST(GLobalTest, Md5Vectors) {
    struct Case {
        const char* text;
        const char* md5;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bx::Util::EncryptWithMD5(c.text), c.md5);
        std::string t = c.text;
        EXPECT_EQ(bx::Util::GetMD5Str(std::vector<uint8_t>(t.begin(), t.end())), c.md5);
    }
    std::string prefixed = "xxabc";
    std::vector<uint8_t> bytes(prefixed.begin(), prefixed.end());
    EXPECT_EQ(bx::Util::MD5ToString(bx::Util::GetMD5(bytes, 2)), "900150983cd24fb0d6963f7d28e17f72");
    // A length of 0 means up to the end, so the digest equals that of the call without a length.
    EXPECT_EQ(bx::Util::MD5ToString(bx::Util::GetMD5(bytes, 2, 0)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(bx::Util::MD5ToString(bx::Util::GetMD5(bytes, 0, 1)), "9dd4e461268c8034f5c8564e155c67a6");  // "x"
    // Each byte gives two lowercase digits, with the leading zero kept.
    EXPECT_EQ(bx::Util::MD5ToString({0x00, 0x0f, 0xab}), "000fab");
}

class FilesTest : public bxtest::EngineFixture {};

TEST_F(FilesTest, Md5OfFilesAndItsFailures) {
    fs::path file = fs::path(writable) / "abc.bin";
    WriteFile(file, "--abc");
    EXPECT_EQ(bx::Util::GetMD5Str(file.string(), 2), "900150983cd24fb0d6963f7d28e17f72");
    try {
        bx::Util::GetMD5((fs::path(writable) / "missing").string());
        FAIL();
    } catch (const engine::Exception& e) {
        // rfind with position 0 can match only at the start, which makes this a prefix check. The
        // rest of the message is left open.
        EXPECT_EQ(std::string(e.what()).rfind("GetMD5() fail, error:", 0), 0u) << e.what();
    }
    try {
        // Offset 3 lies past the two bytes. The EXPECT_THROW below has a valid offset but too long
        // a length.
        bx::Util::GetMD5(std::vector<uint8_t>{1, 2}, 3);
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("GetMD5() fail, error:", 0), 0u) << e.what();
    }
    EXPECT_THROW(bx::Util::GetMD5(std::vector<uint8_t>{1, 2}, 1, 5), engine::Exception);
}

// ---- directories ----

TEST_F(FilesTest, CopyDirCopiesTheTreeWithItsLogLines) {
    fs::path from = fs::path(writable) / "from", to = fs::path(writable) / "to";
    WriteFile(from / "a.txt", "A");
    WriteFile(from / "sub" / "b.txt", "B");
    WriteFile(from / "sub" / "deeper" / "c.txt", "C");
    WriteFile(to / "a.txt", "old");
    G::CopyDir(from.string(), to.string());
    EXPECT_EQ(ReadAll(to / "a.txt"), "A");  // overwritten
    EXPECT_EQ(ReadAll(to / "sub" / "b.txt"), "B");
    EXPECT_EQ(ReadAll(to / "sub" / "deeper" / "c.txt"), "C");
    // The log lines carry resolved paths, so the expected ones are resolved in the same way; a
    // link in the temporary path would otherwise make them differ.
    std::string full = fs::weakly_canonical(to).string();
    EXPECT_TRUE(log->Contains("creat sub dir: " + full + "/sub"));
    EXPECT_TRUE(log->Contains("creat sub dir: " + full + "/sub/deeper"));
    std::string src = fs::weakly_canonical(from).string();
    EXPECT_TRUE(log->Contains("copy from " + src + "/a.txt to " + full + "/a.txt"));
    // Subdirectories first, then the files of the folder.
    EXPECT_LT(log->IndexOf("sub/deeper/c.txt"), log->IndexOf("copy from " + src + "/a.txt"));
    EXPECT_FALSE(log->Contains("doesn't exists"));

    G::DeleteDir(to.string());
    EXPECT_FALSE(fs::exists(to));
    G::DeleteDir(to.string());  // missing: nothing happens
}

TEST_F(FilesTest, CopyDirCreatesAMissingTarget) {
    fs::path from = fs::path(writable) / "from", to = fs::path(writable) / "new" / "target";
    WriteFile(from / "a.txt", "A");
    G::CopyDir(from.string(), to.string());
    // This message shows the target as it was passed, not its resolved form.
    EXPECT_TRUE(log->Contains(engine::LogType::Log, "toDir doesn't exists: " + to.string()));
    EXPECT_EQ(ReadAll(to / "a.txt"), "A");
}

TEST_F(FilesTest, CopyDirRefusesItsOwnSubtreeAndAMissingSource) {
    fs::path from = fs::path(writable) / "from";
    WriteFile(from / "a.txt", "A");
    EXPECT_THROW(G::CopyDir(from.string(), (from / "inside").string()), engine::ArgumentException);
    EXPECT_THROW(G::CopyDir(from.string(), from.string()), engine::ArgumentException);
    // The dots are resolved before the comparison: this path amounts to from/x, which lies inside
    // the source.
    EXPECT_THROW(G::CopyDir(from.string(), (from / "sub" / ".." / "x").string()), engine::ArgumentException);
    EXPECT_FALSE(fs::exists(from / "inside"));
    // One entry, a.txt, remains, which shows that the refusals came before any folder was created.
    EXPECT_EQ(std::distance(fs::directory_iterator(from), fs::directory_iterator()), 1);

    fs::path missing = fs::path(writable) / "missing";
    EXPECT_THROW(G::CopyDir(missing.string(), (fs::path(writable) / "out").string()), engine::IOException);
    EXPECT_TRUE(log->Contains(engine::LogType::Log, "formDir doesn't exists: " + missing.string()));
    // A link back up the tree is not followed.
    fs::create_directory_symlink(from, from / "loop");
    G::CopyDir(from.string(), (fs::path(writable) / "copy").string());
    EXPECT_EQ(ReadAll(fs::path(writable) / "copy" / "a.txt"), "A");
    EXPECT_FALSE(fs::exists(fs::path(writable) / "copy" / "loop"));
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "skip linked dir that contains itself"));
    // The link is removed so that the next copy sees a source with a.txt alone.
    fs::remove(from / "loop");
    // A sibling whose name merely starts with the source's is not inside it.
    G::CopyDir(from.string(), (fs::path(writable) / "from2").string());
    EXPECT_EQ(ReadAll(fs::path(writable) / "from2" / "a.txt"), "A");
}

// ---- packaged files ----

TEST_F(FilesTest, PackagedFilesAreReadFromTheReadOnlyFolder) {
    WriteFile(fs::path(readOnly) / "conf" / "a.txt", "\xEF\xBB\xBFhello");
    auto bytes = G::LoadFileBytesFromStreamingAssets("conf/a.txt");
    ASSERT_TRUE(bytes);
    // Three bytes of UTF-8 byte order mark plus five letters. The text form below drops the mark.
    EXPECT_EQ(bytes->size(), 8u);  // the bytes as stored
    EXPECT_EQ(G::LoadFileTextFromStreamingAssets("conf/a.txt"), "hello");

    std::string path = readOnly + "/nope.txt";
    try {
        G::LoadFileBytesFromStreamingAssets("nope.txt");
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "The file " + path + " is not exists");
    }
    // Passing false turns the exception into a logged warning and an empty result.
    EXPECT_FALSE(G::LoadFileTextFromStreamingAssets("nope.txt", false));
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "The file " + path + " is not exists"));
}

TEST_F(FilesTest, PackagedFileNamesCannotLeaveTheFolder) {
    WriteFile(fs::path(writable) / "secret.txt", "secret");
    std::string outside = "../" + fs::path(writable).filename().string() + "/secret.txt";
    // The names leave the folder by climbing first, by being absolute, and by climbing after a
    // normal segment.
    for (const std::string& name : {outside, writable + "/secret.txt", std::string("conf/../../x")}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(G::LoadFileBytesFromStreamingAssets(name), engine::ArgumentException);
        EXPECT_FALSE(G::LoadFileTextFromStreamingAssets(name, false));
    }
    // One warning for each of the three names: the loads that throw do not log this text as well.
    EXPECT_EQ(log->Count(engine::LogType::Warning, "is not inside its folder"), 3u);
}

TEST_F(FilesTest, PackagedFilesInsideAnArchiveGoThroughTheWebRequest) {
    // An address the web request does not take fails with its text.
    auto options = Options();
    options.readOnlyFolder = "jar:file:///data/app/base.apk!/assets";
    // The old engine is released first, since assigning the new one directly would build it while
    // the old one still existed.
    eng.reset();
    eng = std::make_unique<engine::Engine>(options);
    const std::string text = "cannot fetch jar:file:///data/app/base.apk!/assets/a.txt: malformed address";
    try {
        G::LoadFileBytesFromStreamingAssets("a.txt");
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
    EXPECT_FALSE(G::LoadFileBytesFromStreamingAssets("a.txt", false));
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, text));
    // A file:// folder is read directly.
    WriteFile(fs::path(readOnly) / "a.txt", "local");
    options.readOnlyFolder = "file://" + readOnly;
    eng.reset();
    eng = std::make_unique<engine::Engine>(options);
    EXPECT_EQ(G::LoadFileTextFromStreamingAssets("a.txt"), "local");
    EXPECT_FALSE(G::LoadFileTextFromStreamingAssets("b.txt", false));
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "The file file://" + readOnly + "/b.txt is not exists"));
}

// ---- engine facilities ----

TEST_F(FilesTest, NetworkScreenAndUi) {
    struct Case {
        engine::NetworkReachability state;
        bool available, wifi;
    };
    // A carrier connection counts as available but not as wifi.
    for (Case c : {Case{engine::NetworkReachability::NotReachable, false, false},
                   Case{engine::NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
                   Case{engine::NetworkReachability::ReachableViaLocalAreaNetwork, true, true}}) {
        engine::Network::set_internetReachability(c.state);
        EXPECT_EQ(G::NetAvailable(), c.available);
        EXPECT_EQ(G::IsWifi(), c.wifi);
    }
    EXPECT_EQ(G::DipToPix(10), 10);  // the fixture's screen has 160 dpi
    EXPECT_FALSE(G::IsTouchOnUI());
}

TEST_F(FilesTest, ClearChildDestroysEveryChildAtTheEndOfTheFrame) {
    auto* parent = engine::GameObject::Create("Parent");
    for (const char* n : {"a", "b", "c"}) engine::GameObject::Create(n, parent);
    bx::Util::ClearChild(&parent->transform());
    // A null transform is accepted and does nothing.
    bx::Util::ClearChild(nullptr);
    // Destruction is deferred, so all three children are still counted until a frame has run. Code
    // that refills the parent in the same frame sees the old ones too.
    EXPECT_EQ(parent->transform().childCount(), 3);
    Frames(1);
    EXPECT_EQ(parent->transform().childCount(), 0);
    EXPECT_FALSE(parent->IsDestroyed());
}

}  // namespace
