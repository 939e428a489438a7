/*
 * Picks the cipher that the HTTP body codec runs, joining its two 16-byte derived values into one
 * 32-byte RC4 key.
 */
#include "net/BXCipher.h"

#include "net/NoneCipher.h"
#include "net/Rc4Cipher.h"

namespace bx {

std::unique_ptr<ICipher> BXCipher::Get(CipherType type, const Bytes& key, const Bytes& nonce) {
    if (type == CipherType::Rc4_Crc32) {
        Bytes joined(key);
        joined.insert(joined.end(), nonce.begin(), nonce.end());
        return std::make_unique<Rc4Cipher>(joined);
    }
    return std::make_unique<NoneCipher>();
}

}  // namespace bx
