#pragma once
// gzip of byte arrays, and gzip plus Base64 of texts.
//
// Decompress stops with an error once the output would pass
// maxDecompressedSize() bytes, so a small hostile input cannot exhaust
// memory. Main thread (the bound is a plain static).
#include <cstddef>
#include <string>

#include "net/ICipher.h"

namespace bx {

class Compression {
public:
    static constexpr size_t DefaultMaxDecompressedSize = size_t(64) << 20;

    static size_t maxDecompressedSize();
    // 0 restores the default.
    static void set_maxDecompressedSize(size_t bytes);

    // The gzip stream of the whole input.
    static Bytes Compress(const Bytes& data);
    // The bytes of a gzip stream (members one after another are joined; an
    // empty input gives nothing). A damaged or cut stream, or output past the
    // bound, throws an exception carrying the reason.
    static Bytes Decompress(const Bytes& data);
    // Base64 text of the gzip of the UTF-8 bytes of `str`.
    static std::string CompressString(const std::string& str);
    // The UTF-8 text of the gunzipped Base64-decoded bytes (ill-formed UTF-8
    // becomes U+FFFD). Text that is not Base64 throws a format exception.
    static std::string DecompressString(const std::string& str);
    // Not implemented: both throw "The method or operation is not implemented.".
    static void CompressFile(const std::string& sourceFile, const std::string& destinationFile);
    static void DecompressFile(const std::string& sourceFile, const std::string& destinationFile);
};

}  // namespace bx
