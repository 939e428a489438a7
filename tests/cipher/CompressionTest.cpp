/*
 * Checks gzip compression of bytes and its Base64 form for strings, including input that is
 * damaged, cut, joined or far too large when unpacked. Most tests pack with Compression and unpack
 * again; one reads the output with zlib directly, so a mistake shared by both directions cannot
 * hide. The size bound is static and therefore shared by the tests.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "CipherTestSupport.h"
#include "engine/Exceptions.h"
#include "net/Compression.h"

using namespace bx;
using namespace ciphertest;

class CompressionTest : public ::testing::Test {
protected:
    // Setting 0 brings back the default bound, so a test that lowered it does not affect the next.
    void TearDown() override { Compression::set_maxDecompressedSize(0); }
};

TEST_F(CompressionTest, StringsRoundTrip) {
    for (std::string text : {std::string(), std::string("a"), std::string("版本检查 ✓ text"), std::string(100000, 'x')}) {
        std::string packed = Compression::CompressString(text);
        // Even an empty text gives output, since a gzip stream has a header and a trailer.
        EXPECT_FALSE(packed.empty());
        EXPECT_EQ(Compression::DecompressString(packed), text);
    }
}

TEST_F(CompressionTest, OutputIsAGzipStreamAnyReaderTakes) {
    Bytes data = Text("hello hello hello hello");
    Bytes gz = Compression::Compress(data);
    // 10 header bytes and 8 trailer bytes are the least a gzip stream can have.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1f);
    EXPECT_EQ(gz[1], 0x8b);
    // zlib's own gzip reader.
    z_stream z{};
    // 15 is the largest window and the added 16 makes zlib accept gzip framing only.
    ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    Bytes out(64);
    z.next_in = gz.data();
    z.avail_in = static_cast<uInt>(gz.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_EQ(out, data);
}

TEST_F(CompressionTest, ConcatenatedMembersAreJoined) {
    Bytes a = Compression::Compress(Text("one,")), b = Compression::Compress(Text("two"));
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(Compression::Decompress(a), Text("one,two"));
}

TEST_F(CompressionTest, DecompressStopsPastTheBound) {
    Bytes bomb = Compression::Compress(Bytes(1 << 20, 0));  // about 1 KiB that inflates to 1 MiB
    Compression::set_maxDecompressedSize(64 * 1024);
    try {
        Compression::Decompress(bomb);
        FAIL() << "the bound was not applied";
    } catch (const engine::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 65536"), std::string::npos) << e.what();
    }
    Compression::set_maxDecompressedSize(1 << 20);
    // The data is exactly as long as the bound and passes, so only output beyond it is refused.
    EXPECT_EQ(Compression::Decompress(bomb).size(), size_t(1) << 20);
    Compression::set_maxDecompressedSize(0);
    EXPECT_EQ(Compression::maxDecompressedSize(), Compression::DefaultMaxDecompressedSize);
}

TEST_F(CompressionTest, DamagedAndCutStreamsThrow) {
    Bytes gz = Compression::Compress(Text("some text to compress, some text to compress"));
    Bytes cut(gz.begin(), gz.begin() + static_cast<long>(gz.size() / 2));
    EXPECT_THROW(Compression::Decompress(cut), engine::Exception);
    Bytes damaged = gz;
    damaged[0] = 0x00;
    EXPECT_THROW(Compression::Decompress(damaged), engine::Exception);
    Bytes badCrc = gz;
    // The last 8 bytes are the CRC and then the length, 4 bytes each, so this one lies within the
    // CRC. The data still inflates, and only the checksum can reveal the change.
    badCrc[badCrc.size() - 6] ^= 0xff;
    EXPECT_THROW(Compression::Decompress(badCrc), engine::Exception);
    // No input at all counts as empty data, not as a cut stream.
    EXPECT_TRUE(Compression::Decompress(Bytes{}).empty());
}

TEST_F(CompressionTest, TextThatIsNotBase64IsAFormatError) {
    // The first text has a character outside the Base64 alphabet; the second has 3 characters, not
    // a multiple of 4.
    EXPECT_THROW(Compression::DecompressString("not base64!"), engine::FormatException);
    EXPECT_THROW(Compression::DecompressString("abc"), engine::FormatException);
}

TEST_F(CompressionTest, FileOperationsAreNotImplemented) {
    EXPECT_THROW(Compression::CompressFile("a", "b"), engine::NotImplementedException);
    EXPECT_THROW(Compression::DecompressFile("a", "b"), engine::NotImplementedException);
}
