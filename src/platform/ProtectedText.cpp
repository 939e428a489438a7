/*
 * Encrypts strings for storage and turns them back. Protect loads or creates the key file,
 * encrypts under a new random nonce and encodes the result as text; Unprotect reverses this but
 * does not create a key. The key is read from disk on each use and not cached between calls. The
 * two sides fail differently: Protect throws IOException, while Unprotect logs a warning and
 * returns an empty string.
 */
#include "platform/ProtectedText.h"

#include <array>
#include <fcntl.h>
#include <filesystem>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/Application.h"
#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "util/Base64.h"

namespace bx::ProtectedText {

namespace {
constexpr const char* kPrefix = "bxp1:";
constexpr size_t kKey = 32, kNonce = 12, kTag = 16;
using Key = std::array<unsigned char, kKey>;

// Succeeds only when the file holds exactly n bytes. The loop collects short reads and retries
// interrupted ones, and the final one-byte read must hit the end of file, so for n = 32 files of
// 31 and of 33 bytes both fail.
bool ReadAll(int fd, unsigned char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;
}

bool LoadKey(const std::string& path, Key& key) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The checks use the open descriptor rather than the path, so they describe the very file that
    // is read below even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // The mask 077 picks the group and other permission bits: 0644 leaves 044 and is narrowed,
    // 0600 leaves 0 and is kept. If narrowing fails, the key is refused.
    if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0600) == 0;
    ok = ok && ReadAll(fd, key.data(), key.size());
    ::close(fd);
    return ok;
}

// Writes the key to a temporary file, syncs it and renames it over the path, so a reader finds
// either the former file or a complete new one.
Key MakeKey(const std::string& path) {
    Key key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) throw engine::IOException("protected text: no random bytes");
    std::string temp = path + ".tmp";
    ::unlink(temp.c_str());
    // O_EXCL refuses an existing file, which is why a leftover from an interrupted run is unlinked
    // first.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw engine::IOException("protected text: cannot create the key file");
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw engine::IOException("protected text: cannot write the key file");
    }
    return key;
}

// A key that fails any check in LoadKey counts as absent. With create set a new key then takes its
// path, and values encrypted under a former key no longer authenticate.
Key GetKey(bool create) {
    Key key{};
    std::string path = KeyPath();
    if (LoadKey(path, key)) return key;
    if (!create) throw engine::IOException("protected text: no key");
    return MakeKey(path);
}

// Frees the cipher context on every way out, exceptions included. The pointer is null when
// allocation fails, so users test it before the first call.
struct Ctx {
    EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
    ~Ctx() { EVP_CIPHER_CTX_free(p); }
};
}  // namespace

std::string KeyPath() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "login-key.bin").string();
}

bool IsProtected(const std::string& stored) { return stored.rfind(kPrefix, 0) == 0; }

std::string Protect(const std::string& plain) {
    Key key = GetKey(true);
    // The nonce sits at offset 0, the cipher text at 12 and the tag at 12 + the text's size. GCM
    // keeps the length, so 5 bytes of text need 12 + 5 + 16 = 33.
    std::vector<unsigned char> blob(kNonce + plain.size() + kTag);
    // GCM must not see the same nonce twice under one key, so each call draws a new one; equal
    // texts therefore give different stored values.
    if (RAND_bytes(blob.data(), kNonce) != 1) throw engine::IOException("protected text: no random bytes");
    Ctx ctx;
    int len = 0, fin = 0;
    // The chain stops at the first failing step. The tag can be fetched only after the final step,
    // so that call stays last.
    bool ok = ctx.p && EVP_EncryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, key.data(), blob.data()) == 1 &&
              EVP_EncryptUpdate(ctx.p, blob.data() + kNonce, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx.p, blob.data() + kNonce + len, &fin) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, kTag, blob.data() + kNonce + plain.size()) == 1;
    if (!ok) throw engine::IOException("protected text: encryption failed");
    return kPrefix + Base64::Encode(blob);
}

std::string Unprotect(const std::string& stored) {
    if (!IsProtected(stored)) return stored;
    std::vector<unsigned char> blob;
    // The shortest valid blob is 12 + 16 = 28 bytes, an encrypted empty text. Refusing less also
    // keeps the unsigned subtraction for n from wrapping.
    if (!Base64::Decode(stored.substr(std::char_traits<char>::length(kPrefix)), blob) || blob.size() < kNonce + kTag) {
        engine::Debug::LogWarning("protected text: damaged value ignored");
        return "";
    }
    Key key;
    try {
        key = GetKey(false);
    } catch (const std::exception&) {
        engine::Debug::LogWarning("protected text: the key is gone, value ignored");
        return "";
    }
    size_t n = blob.size() - kNonce - kTag;
    std::string plain(n, '\0');
    Ctx ctx;
    int len = 0, fin = 0;
    // The expected tag must be set before the final step, which compares it. Until that step
    // succeeds the bytes in plain are unverified, so a failure discards them all.
    bool ok = ctx.p && EVP_DecryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, key.data(), blob.data()) == 1 &&
              EVP_DecryptUpdate(ctx.p, reinterpret_cast<unsigned char*>(plain.data()), &len, blob.data() + kNonce,
                                static_cast<int>(n)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, kTag, blob.data() + kNonce + n) == 1 &&
              EVP_DecryptFinal_ex(ctx.p, reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) == 1;
    if (!ok) {
        engine::Debug::LogWarning("protected text: value does not authenticate, ignored");
        return "";
    }
    return plain;
}

}  // namespace bx::ProtectedText
