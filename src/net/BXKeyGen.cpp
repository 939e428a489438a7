/*
 * Supplies the keys, salts and derived values that the HTTP body codec uses. A key index selects a
 * setting, whose hex text is decoded into a 16-byte key; Kdf then mixes that key with a salt into
 * a cipher key and a nonce. Temporary copies of key material are wiped here, but returned keys
 * belong to the caller, who must wipe them.
 */
#include "net/BXKeyGen.h"

#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "util/DeploymentSettings.h"
#include "engine/Exceptions.h"
#include "engine/Format.h"

namespace bx {

namespace {

// Development placeholders of the eight pre-shared keys. They only let a
// development build talk to the development server; a deployment sets its
// own keys in "bx-settings.json".
constexpr std::array<const char*, 8> DefaultPsks{
    "62782d6465762d70736b2d302d2d2d30", "62782d6465762d70736b2d312d2d2d31", "62782d6465762d70736b2d322d2d2d32",
    "62782d6465762d70736b2d332d2d2d33", "62782d6465762d70736b2d342d2d2d34", "62782d6465762d70736b2d352d2d2d35",
    "62782d6465762d70736b2d362d2d2d36", "62782d6465762d70736b2d372d2d2d37",
};

// The length is checked as well as the result, so a digest that is not 16 bytes is never returned.
Bytes Md5(const uint8_t* data, size_t size) {
    Bytes digest(16);
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest.data(), &length, EVP_md5(), nullptr) != 1 || length != 16)
        throw engine::InvalidOperationException("MD5 digest failed");
    return digest;
}

}  // namespace

std::string BXKeyGen::PskSettingName(int index) { return "HttpPsk" + std::to_string(index); }

Bytes BXKeyGen::GetDefaultKey(int index) {
    if (index < 0 || index >= PskCount) throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    std::string name = PskSettingName(index);
    std::string hex = DeploymentSettings::GetString(name, DefaultPsks[static_cast<size_t>(index)]);
    Bytes key;
    // The length is tested first: 16 bytes need exactly 32 digits, and other lengths are not
    // decoded at all.
    bool ok = hex.size() == 2 * KeySize && engine::FromHexText(hex, key);
    // Wiped before the result is tested, so the hex text is cleared on the failing path too.
    OPENSSL_cleanse(hex.data(), hex.size());
    if (!ok) {
        OPENSSL_cleanse(key.data(), key.size());
        throw engine::InvalidOperationException("the setting " + name + " is not 32 hex digits");
    }
    return key;
}

void BXKeyGen::CheckKeys() {
    for (int i = 0; i < PskCount; ++i) {
        Bytes key = GetDefaultKey(i);
        OPENSSL_cleanse(key.data(), key.size());
    }
}

Bytes BXKeyGen::Random(int bytes) {
    if (bytes < 0) throw engine::ArgumentOutOfRangeException("Non-negative number required.");
    Bytes out(static_cast<size_t>(bytes));
    // A count of zero skips the random source and returns an empty buffer.
    if (bytes > 0 && RAND_bytes(out.data(), bytes) != 1)
        throw engine::InvalidOperationException("the cryptographic random source failed");
    return out;
}

Bytes BXKeyGen::GetRandomPsk(int& defaultKeyIndex) {
    // Masking keeps the index in 0 to 7: a byte of 0xAD gives 5. As 256 is a multiple of 8, each
    // key is equally likely.
    defaultKeyIndex = Random(1)[0] & 7;
    return GetDefaultKey(defaultKeyIndex);
}

// Bytes of output beyond the input's length stay untouched, which Kdf relies on.
void BXKeyGen::Xor(uint8_t b, const Bytes& input, Bytes& output) {
    if (output.size() < input.size()) throw engine::ArgumentException("Destination array is not long enough.");
    for (size_t i = 0; i < input.size(); ++i) output[i] = input[i] ^ b;
}

void BXKeyGen::Kdf(const Bytes& keyMat, const Bytes& salt, Bytes& key, Bytes& nonce) {
    const size_t k = keyMat.size(), s = salt.size();
    // With a 16-byte key and salt this is 48 bytes: masked key at 0, salt at 16, and the first
    // digest at 32. The first digest covers only the leading 32 bytes.
    Bytes work(k + s + 16);
    Xor(0x36, keyMat, work);
    std::copy(salt.begin(), salt.end(), work.begin() + static_cast<ptrdiff_t>(k));
    key = Md5(work.data(), k + s);
    // Overwrites just the masked key, so the salt behind it is still in place for the second
    // digest, which covers the whole buffer.
    Xor(0x5C, keyMat, work);
    std::copy(key.begin(), key.end(), work.begin() + static_cast<ptrdiff_t>(k + s));
    nonce = Md5(work.data(), work.size());
    OPENSSL_cleanse(work.data(), work.size());
}

}  // namespace bx
