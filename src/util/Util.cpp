/*
 * Computes MD5 digests of files and byte ranges, formats them as hex, and destroys the children of
 * a transform. Both GetMD5 overloads go through DigestRange, which checks the range and uses one
 * shared OpenSSL context, while EncryptWithMD5 makes a context of its own. Failures inside GetMD5
 * are rethrown with a common prefix by Wrap.
 */
#include "util/Util.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/Exceptions.h"
#include "engine/FileSystem.h"
#include "engine/Format.h"
#include "engine/GameObject.h"

namespace bx {

namespace {

struct DigestDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestDeleter>;

// The one translation of OpenSSL failures.
[[noreturn]] void DigestFailed(const char* step) { throw engine::Exception(std::string("MD5 ") + step + " failed"); }

void Md5(EVP_MD_CTX* ctx, const uint8_t* data, size_t size, uint8_t out[16]) {
    // Init starts a fresh digest, so the shared context can be used again after an earlier run,
    // even one that threw halfway.
    if (EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) DigestFailed("init");
    // Empty input skips the update, as its data pointer may be null; the result is then the digest
    // of zero bytes.
    if (size > 0 && EVP_DigestUpdate(ctx, data, size) != 1) DigestFailed("update");
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx, out, &n) != 1 || n != 16) DigestFailed("final");
}

// The shared digest object of GetMD5.
EVP_MD_CTX* Shared() {
    static Digest ctx(EVP_MD_CTX_new());
    if (!ctx) DigestFailed("set-up");
    return ctx.get();
}

std::vector<uint8_t> DigestRange(const uint8_t* data, size_t size, int offset, int len) {
    if (offset < 0 || static_cast<size_t>(offset) > size)
        throw engine::ArgumentOutOfRangeException("offset " + std::to_string(offset) + " is outside the data");
    // With 10 bytes, offset 4 and len -1, len becomes 6. An offset equal to the size passes the
    // check above and leaves 0 bytes.
    if (len < 1) len = static_cast<int>(size - static_cast<size_t>(offset));
    // Compares with the remaining size instead of adding offset and len, so the sum cannot
    // overflow.
    if (static_cast<size_t>(len) > size - static_cast<size_t>(offset))
        throw engine::ArgumentOutOfRangeException("length " + std::to_string(len) + " runs past the data");
    std::vector<uint8_t> out(16);
    Md5(Shared(), data + offset, static_cast<size_t>(len), out.data());
    return out;
}

// Call it only inside a catch block: the bare throw raises the current exception again to reach
// its text. The cause is kept as the inner exception, and one not derived from std::exception
// passes through unchanged.
[[noreturn]] void Wrap(const char* prefix) {
    try {
        throw;
    } catch (const std::exception& e) {
        throw engine::Exception(std::string(prefix) + e.what(), std::current_exception());
    }
}

}  // namespace

std::vector<uint8_t> Util::GetMD5(const std::string& file, int offset) {
    try {
        std::string bytes = engine::FileSystem::ReadFile(file);
        return DigestRange(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), offset, -1);
    } catch (...) {
        Wrap("GetMD5() fail, error:");
    }
}

std::vector<uint8_t> Util::GetMD5(const std::vector<uint8_t>& data, int offset, int len) {
    try {
        return DigestRange(data.data(), data.size(), offset, len);
    } catch (...) {
        Wrap("GetMD5() fail, error:");
    }
}

std::string Util::GetMD5Str(const std::string& file, int offset) { return MD5ToString(GetMD5(file, offset)); }

std::string Util::GetMD5Str(const std::vector<uint8_t>& data, int offset) { return MD5ToString(GetMD5(data, offset)); }

std::string Util::MD5ToString(const std::vector<uint8_t>& md5) {
    return engine::HexText(md5.data(), md5.size());
}

std::string Util::EncryptWithMD5(const std::string& source) {
    Digest ctx(EVP_MD_CTX_new());
    if (!ctx) DigestFailed("set-up");
    std::vector<uint8_t> out(16);
    Md5(ctx.get(), reinterpret_cast<const uint8_t*>(source.data()), source.size(), out.data());
    return MD5ToString(out);
}

void Util::ClearChild(engine::Transform* transform) {
    if (!transform) return;
    engine::GameObject* owner = transform->gameObject();
    if (!owner || owner->IsDestroyed()) return;
    for (int i = transform->childCount() - 1; i >= 0; --i)
        engine::Object::Destroy(transform->GetChild(i)->gameObject());
}

}  // namespace bx
