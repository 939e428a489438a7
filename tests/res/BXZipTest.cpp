// Zip and gzip utilities over real archives made here with libzip.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "res/BXZip.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using bx::BXZip;
using engine::LogType;

struct ZipEntry {
    std::string name;
    std::string data;
    bool store = false;    // no compression: compressed size = data size
    // For a link, `data` holds the path it points to.
    bool symlink = false;
};

// The ASSERT macros need a void function and return from this helper alone. After a failure here
// the calling test goes on, with the failure recorded.
void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (auto& e : entries) {
        zip_int64_t index;
        // A name ending in a slash becomes a folder entry, and its data is ignored.
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(z, e.name.c_str(), 0);
        } else {
            // libzip reads the buffer as late as zip_close, so it cannot point into a local. The
            // last argument of zip_source_buffer hands it over to be released with free, hence
            // malloc. The extra byte keeps the request above zero for empty data, where malloc may
            // return null.
            auto* copy = static_cast<char*>(malloc(e.data.size() + 1));
            memcpy(copy, e.data.data(), e.data.size());
            zip_source_t* src = zip_source_buffer(z, copy, e.data.size(), 1);
            index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(z);
        if (e.store) zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        // Unix keeps the file mode in the upper 16 bits of the external attributes. S_IFLNK | 0777
        // is 0xA1FF, stored as 0xA1FF0000, which marks the entry as a symbolic link.
        if (e.symlink)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    // The archive is written to disk here, so a test may read it only after this call.
    ASSERT_EQ(zip_close(z), 0);
}

// The same size and seed give the same bytes, so a test can build the expected content again
// instead of keeping it. Such data hardly compresses, which keeps entry sizes predictable.
std::string Random(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// Names come in archive order. An archive that cannot be opened gives an empty list, which then
// fails the caller's comparison.
std::vector<std::string> ZipNames(const std::string& path) {
    std::vector<std::string> out;
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) out.push_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_discard(z);
    return out;
}

// Coroutines are started on a component, and this empty one serves as their owner.
struct Host : engine::Component {};

class BXZipTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because both paths are built on `writable`. The output
        // folder is not created here; extraction has to make it.
        EngineFixture::SetUp();
        archive = writable + "/in.zip";
        out = writable + "/out";
    }
    std::string archive, out;
};

TEST_F(BXZipTest, EntryByEntryExtractsFilesAndFolders) {
    // "dir/sub/" has no entry of its own, so extracting b.txt has to create its parent folder.
    MakeZip(archive, {{"a.txt", "alpha"}, {"dir/", ""}, {"dir/sub/b.txt", "beta"}, {"empty/", ""}});
    std::vector<float> progress;
    // An empty optional means success; a failure carries its message. Progress is reported once
    // per entry, folders included, hence four calls.
    EXPECT_EQ(BXZip::UnZip(archive, out, "", true, [&](float p) { progress.push_back(p); }), std::nullopt);
    EXPECT_EQ(engine::FileSystem::ReadFile(out + "/a.txt"), "alpha");
    EXPECT_EQ(engine::FileSystem::ReadFile(out + "/dir/sub/b.txt"), "beta");
    EXPECT_TRUE(fs::is_directory(out + "/empty"));
    EXPECT_EQ(progress.size(), 4u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.back(), 1.0f);  // compressed bytes over the whole file length

    // Overwrite off keeps what is there; on replaces it.
    engine::FileSystem::WriteFileAtomic(out + "/a.txt", "mine");
    // The trailing slash on the output folder must make no difference.
    EXPECT_EQ(BXZip::UnZip(archive, out + "/", "", false, nullptr), std::nullopt);
    EXPECT_EQ(engine::FileSystem::ReadFile(out + "/a.txt"), "mine");
    EXPECT_EQ(BXZip::UnZip(archive, out, "", true, nullptr), std::nullopt);
    EXPECT_EQ(engine::FileSystem::ReadFile(out + "/a.txt"), "alpha");
    EXPECT_NE(BXZip::UnZip(writable + "/missing.zip", out, "", true, nullptr), std::nullopt);
}

// Unzip and UnZip are two functions that differ by the case of one letter. This one reports
// percent and ends at 100, while UnZip above reports a fraction that stays below 1.
TEST_F(BXZipTest, WholeArchiveExtractionReportsPercentAndFinish) {
    MakeZip(archive, {{"x/1.abundle", Random(5000, 1)}, {"x/2.abundle", Random(7000, 2)}, {"y/", ""}});
    std::vector<float> progress;
    EXPECT_EQ(BXZip::Unzip(archive, out, [&](float p) { progress.push_back(p); }), std::nullopt);
    EXPECT_EQ(engine::FileSystem::ReadFile(out + "/x/2.abundle"), Random(7000, 2));
    EXPECT_TRUE(fs::is_directory(out + "/y"));
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 100.0f);
    EXPECT_TRUE(log->Contains(LogType::Log, "zip decompressing finish: " + archive));
    // A null progress callback is allowed, and the error names the archive that could not be
    // opened.
    auto error = BXZip::Unzip(writable + "/missing.zip", out, nullptr);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("missing.zip"), std::string::npos);
}

TEST_F(BXZipTest, SlicedExtractionStopsAfterTheEntryPastTheThreshold) {
    // Stored entries count 300000 bytes whether packed or unpacked size is measured. One entry
    // stays below the slice threshold and the second, at 600000 in total, goes past it, so the
    // first slice ends after "two".
    MakeZip(archive, {{"one", Random(300000, 1), true}, {"two", Random(300000, 2), true}, {"three", Random(300000, 3), true}});
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    std::vector<float> progress;
    host->StartCoroutine(BXZip::UnZipAsync(archive, out, "", true, [&](float p) { progress.push_back(p); }));
    // First slice (inside StartCoroutine): "one" and "two".
    EXPECT_TRUE(fs::exists(out + "/two"));
    EXPECT_FALSE(fs::exists(out + "/three"));
    Frames(1);
    EXPECT_EQ(engine::FileSystem::ReadFile(out + "/three"), Random(300000, 3));
    // Three entries give four reports, the last of them exactly 1.
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(BXZipTest, SlicedExtractionFromAStream) {
    MakeZip(archive, {{"s/a.txt", "streamed"}});
    // The stream is shared because the coroutine may run on after this statement and still has to
    // read from it.
    auto stream = std::make_shared<std::istringstream>(engine::FileSystem::ReadFile(archive));
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    float last = 0;
    host->StartCoroutine(BXZip::UnZipAsync(stream, out, "", false, [&](float p) { last = p; }));
    Frames(1);
    EXPECT_EQ(engine::FileSystem::ReadFile(out + "/s/a.txt"), "streamed");
    EXPECT_FLOAT_EQ(last, 1.0f);
}

// Each archive puts a harmless entry before the bad one. Because ok.txt must not appear either,
// the names have to be checked before the first write and not as extraction reaches them. The same
// archive goes through the three ways of extracting.
TEST_F(BXZipTest, HostileEntriesAreRefusedAndNothingIsWritten) {
    // The third name shows the climb: from out, "a" goes down one, the first ".." returns to out
    // and the second reaches `writable`, so evil.txt would land beside the output folder. The
    // fourth does the same with backslashes, and the last is a link to /etc.
    const std::vector<ZipEntry> hostile[] = {
        {{"ok.txt", "fine"}, {"../evil.txt", "x"}},
        {{"ok.txt", "fine"}, {"/tmp/bx-abs-evil.txt", "x"}},
        {{"ok.txt", "fine"}, {"a/../../evil.txt", "x"}},
        {{"ok.txt", "fine"}, {"a\\..\\..\\evil.txt", "x"}},
        {{"ok.txt", "fine"}, {"link", "/etc", false, true}},
    };
    int n = 0;
    for (auto& entries : hostile) {
        SCOPED_TRACE(entries[1].name);
        std::string zipPath = writable + "/hostile" + std::to_string(n++) + ".zip";
        MakeZip(zipPath, entries);
        auto error = BXZip::UnZip(zipPath, out, "", true, nullptr);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("unsafe entry"), std::string::npos) << *error;
        error = BXZip::Unzip(zipPath, out, nullptr);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("unsafe entry"), std::string::npos) << *error;

        auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
        float last = 0;
        // Cleared for each archive, so the exception line checked below comes from this run.
        log->Clear();
        host->StartCoroutine(BXZip::UnZipAsync(zipPath, out, "", true, [&](float p) { last = p; }));
        // A progress of -1 is how the coroutine reports failure. No frame has run yet, so the
        // refusal falls within StartCoroutine.
        EXPECT_FLOAT_EQ(last, -1.0f);
        EXPECT_TRUE(log->Contains(LogType::Exception, "unsafe entry"));

        EXPECT_FALSE(fs::exists(out + "/ok.txt"));
        EXPECT_FALSE(fs::exists(writable + "/evil.txt"));
        EXPECT_FALSE(fs::exists("/tmp/bx-abs-evil.txt"));
        EXPECT_FALSE(fs::exists(out + "/link"));
    }
}

TEST_F(BXZipTest, ZipFiltersBelowTheSourceFolderAndNeverSwallowsItself) {
    // The source lies under a folder whose name holds "meta": only the path
    // below the source folder is filtered.
    std::string source = writable + "/metagame/AssetBundle";
    engine::FileSystem::WriteFileAtomic(source + "/a.abundle", "A");
    // Files with "manifest" and "meta" in their names stay out of the archive; a.abundle is kept.
    engine::FileSystem::WriteFileAtomic(source + "/a.abundle.manifest", "M");
    engine::FileSystem::WriteFileAtomic(source + "/a.abundle.meta", "X");
    engine::FileSystem::WriteFileAtomic(source + "/ui/b.abundle", "B");
    fs::create_directories(source + "/empty");
    std::vector<float> progress;
    // The output folder comes first and the source second. Here they are the same, and the archive
    // is named after the source folder, so AssetBundle.zip appears among the files being packed.
    EXPECT_EQ(BXZip::Zip(source, source, [&](float p) { progress.push_back(p); }), std::nullopt);
    EXPECT_EQ(ZipNames(source + "/AssetBundle.zip"), (std::vector<std::string>{"a.abundle", "empty/", "ui/b.abundle"}));
    EXPECT_TRUE(log->Contains(LogType::Log, "zip compressing finish: AssetBundle.zip"));
    // Again, with the archive already inside the folder.
    EXPECT_EQ(BXZip::Zip(source, source + "/", nullptr), std::nullopt);
    // Still three names: the archive from the first run was not packed into the second.
    EXPECT_EQ(ZipNames(source + "/AssetBundle.zip").size(), 3u);
    // And the archive extracts back.
    EXPECT_EQ(BXZip::UnZip(source + "/AssetBundle.zip", out, "", true, nullptr), std::nullopt);
    EXPECT_EQ(engine::FileSystem::ReadFile(out + "/ui/b.abundle"), "B");
    EXPECT_TRUE(BXZip::KeepInArchive("ui/b.abundle"));
    // "meta" counts anywhere in the path, not just as an extension.
    EXPECT_FALSE(BXZip::KeepInArchive("ui/metadata.txt"));
    EXPECT_NE(BXZip::Zip(writable, writable + "/nothing-here", nullptr), std::nullopt);
}

std::string GunzipWithZlib(const std::string& data) {
    z_stream zs{};
    // 31 is 15, the largest window, plus 16, which makes zlib expect a gzip header and trailer.
    inflateInit2(&zs, 31);
    std::string out;
    std::vector<char> chunk(65536);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    // The loop runs while inflate answers Z_OK. The end of the stream leaves it with Z_STREAM_END,
    // and cut or broken input leaves it with an error code, so it cannot spin on missing data.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        // avail_out is the unused part of the chunk, so the difference is what this call produced.
        out.append(chunk.data(), chunk.size() - zs.avail_out);
    }
    EXPECT_EQ(rc, Z_STREAM_END);
    inflateEnd(&zs);
    return out;
}

std::string GzipWithZlib(const std::string& text) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case size, so a single call with Z_FINISH can complete the
    // stream. The unused tail is cut off below.
    std::string out(deflateBound(&zs, static_cast<uLong>(text.size())) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Three bytes become one 24-bit number and then four digits of six bits, with '=' for digits that
// have no byte behind them. 0x1f 0x8b starts with 0x1f >> 2 = 7, 'H', then 3 * 16 + 8 = 56, '4'.
std::string Base64(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast matters for bytes from 0x80 up: a signed char would extend its sign over the
        // digits above it.
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += a[(v >> 18) & 63];
        out += a[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? a[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? a[v & 63] : '=';
    }
    return out;
}

// Collects six bits per character and emits a byte once eight are there. "H4" gives 7 * 64 + 56 =
// 504 in 12 bits, and 504 >> 4 = 31 is the first byte, with four bits left. The input must hold
// nothing but alphabet characters and padding.
std::string Base64Decode(const std::string& text) {
    static const std::string a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t v = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        v = (v << 6) | static_cast<uint32_t>(a.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((v >> bits) & 0xff));
        }
    }
    return out;
}

TEST(BXZipTextTest, GzipRoundTripAgreesWithZlib) {
    // Empty text, a single byte, multi-byte UTF-8, and three million bytes, whose unpacked form
    // takes many chunks.
    const std::string texts[] = {"", "a", "h\xC3\xA9llo w\xC3\xB6rld \xE4\xB8\xAD\xE6\x96\x87", std::string(3'000'000, 'q') + "end"};
    for (auto& t : texts) {
        SCOPED_TRACE(t.size());
        std::string packed = BXZip::CompressString(t);
        // Comparing inside EXPECT_TRUE keeps a failure from printing the three-million-byte text.
        EXPECT_TRUE(BXZip::DecompressString(packed) == t);
        EXPECT_TRUE(GunzipWithZlib(Base64Decode(packed)) == t);  // zlib reads our gzip
        EXPECT_TRUE(BXZip::DecompressString(Base64(GzipWithZlib(t))) == t);  // we read zlib's gzip
    }
    std::string packed = BXZip::CompressString("plain");
    EXPECT_EQ(packed.substr(0, 2), "H4");  // 0x1f 0x8b
    // Two kinds of failure are kept apart: text that is not base64 throws FormatException, while
    // valid base64 without a complete gzip stream throws IOException. "abc" fails as base64
    // because its length is not a multiple of four.
    EXPECT_THROW(BXZip::DecompressString("not base64!"), engine::FormatException);
    EXPECT_THROW(BXZip::DecompressString("abc"), engine::FormatException);
    EXPECT_THROW(BXZip::DecompressString(Base64("plain bytes, no gzip")), engine::IOException);
    // A plain gzip header takes 10 bytes, so 12 leave two bytes of compressed data and no trailer.
    EXPECT_THROW(BXZip::DecompressString(Base64(GzipWithZlib("cut").substr(0, 12))), engine::IOException);
}

}  // namespace
