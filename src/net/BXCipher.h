#pragma once
// The cipher factory of the encrypted HTTP body.
#include <memory>

#include "net/CipherType.h"
#include "net/ICipher.h"

namespace bx {

class BXCipher {
public:
    // Rc4_Crc32: a new Rc4Cipher keyed with key followed by nonce. Any other
    // value: a new NoneCipher. The caller owns the cipher.
    static std::unique_ptr<ICipher> Get(CipherType type, const Bytes& key, const Bytes& nonce);
};

}  // namespace bx
