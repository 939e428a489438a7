/*
 * Packs and unpacks byte arrays in gzip format through zlib, with Base64 text variants layered on
 * top. Compress needs a single deflate call into a buffer sized in advance; Decompress cannot know
 * its output size, so it loops over a fixed chunk and tests the shared limit before each append.
 * Once a stream is initialized, the explicit error paths release zlib's state before they throw an
 * engine exception.
 */
#include "net/Compression.h"

#include <zlib.h>

#include "engine/Exceptions.h"
#include "net/NetTextPrivate.h"
#include "util/Base64.h"

namespace bx {

namespace {

size_t g_maxDecompressed = Compression::DefaultMaxDecompressedSize;

// 15 stands for a 32 KB window, the largest; a smaller one could refuse streams packed with a
// larger window.
constexpr int GzipWindow = 15 + 16;  // zlib: a gzip wrapper
constexpr size_t Chunk = 4096;

// The one place where zlib's codes become the system's error texts.
[[noreturn]] void ThrowZlib(const char* where, int code, const z_stream& z) {
    // msg is null when zlib has no detail to give. It points to static text, so it can still be
    // read after deflateEnd or inflateEnd.
    std::string reason = z.msg ? z.msg : zError(code);
    throw engine::Exception(std::string(where) + ": " + reason);
}

}  // namespace

size_t Compression::maxDecompressedSize() { return g_maxDecompressed; }
void Compression::set_maxDecompressedSize(size_t bytes) { g_maxDecompressed = bytes ? bytes : DefaultMaxDecompressedSize; }

Bytes Compression::Compress(const Bytes& data) {
    z_stream z{};
    int rc = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindow, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) ThrowZlib("gzip compress", rc, z);
    // Asked after the init so that the bound covers the gzip wrapper; a buffer of this size lets
    // the one Z_FINISH call complete the stream.
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    rc = deflate(&z, Z_FINISH);
    size_t produced = z.total_out;
    deflateEnd(&z);
    // Under Z_FINISH only Z_STREAM_END means that all output was written; even Z_OK would be an
    // incomplete stream.
    if (rc != Z_STREAM_END) ThrowZlib("gzip compress", rc, z);
    out.resize(produced);
    return out;
}

Bytes Compression::Decompress(const Bytes& data) {
    Bytes out;
    // Without this, inflate would get no input and the call would end in the unexpected-end error.
    if (data.empty()) return out;
    z_stream z{};
    int rc = inflateInit2(&z, GzipWindow);
    if (rc != Z_OK) ThrowZlib("gzip decompress", rc, z);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    uint8_t chunk[Chunk];
    const size_t bound = g_maxDecompressed;
    for (;;) {
        z.next_out = chunk;
        z.avail_out = Chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        size_t got = Chunk - z.avail_out;
        // Z_BUF_ERROR says that no further progress was possible. It is accepted if the pass still
        // gave bytes; with none, the input ended too early.
        if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && got > 0)) {
            inflateEnd(&z);
            if (rc == Z_BUF_ERROR) throw engine::Exception("gzip decompress: unexpected end of data");
            ThrowZlib("gzip decompress", rc, z);
        }
        // out.size() never exceeds bound, so the subtraction cannot wrap. With a bound of 10000,
        // two full chunks leave 1808: a third of 1808 bytes passes, one of 1809 throws.
        if (got > bound - out.size()) {
            inflateEnd(&z);
            throw engine::Exception("gzip decompress: output larger than " + std::to_string(bound) + " bytes");
        }
        out.insert(out.end(), chunk, chunk + got);
        if (rc == Z_STREAM_END) {
            // A further gzip member follows: go on with it.
            if (z.avail_in >= 2 && z.next_in[0] == 0x1f && z.next_in[1] == 0x8b) {
                // The reset keeps next_in and avail_in, so the next pass reads the following
                // member's header. out keeps growing, so the bound covers all members together.
                inflateReset(&z);
                continue;
            }
            // Remaining bytes that do not start with 1f 8b are ignored.
            break;
        }
        // Z_OK with neither output nor input left, for example when the data stops inside the gzip
        // header; another pass could not progress.
        if (got == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            throw engine::Exception("gzip decompress: unexpected end of data");
        }
    }
    inflateEnd(&z);
    return out;
}

std::string Compression::CompressString(const std::string& str) {
    return Base64::Encode(Compress(Bytes(str.begin(), str.end())));
}

std::string Compression::DecompressString(const std::string& str) {
    static const char* const NotBase64 =
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
        "characters, or an illegal character among the padding characters.";
    Bytes raw;
    if (!Base64::Decode(str, raw)) throw engine::FormatException(NotBase64);
    Bytes plain = Decompress(raw);
    return nettext::Utf8Text(plain.data(), plain.size());
}

void Compression::CompressFile(const std::string&, const std::string&) {
    throw engine::NotImplementedException("The method or operation is not implemented.");
}

void Compression::DecompressFile(const std::string&, const std::string&) {
    throw engine::NotImplementedException("The method or operation is not implemented.");
}

}  // namespace bx
