#pragma once
// An RC4 cipher keyed with key followed by nonce whose operations are not
// implemented: every one of them throws a not-implemented exception.
#include "net/Rc4Cipher.h"

namespace bx {

class Rc4Crc32Cipher final : public CipherBase {
public:
    Rc4Crc32Cipher(const Bytes& key, const Bytes& nonce);

    int GetCipherTextLen(int plainTextLen) override;
    void Encrypt(const Bytes& plainText, int ptOffset, Bytes& cipherText, int ctOffset, int len) override;
    void Encrypt(const Bytes& plainText, Bytes& cipherText) override;
    void Decrypt(const Bytes& cipherText, int ctOffset, Bytes& plainText, int ptOffset, int len) override;
    void Decrypt(const Bytes& cipherText, Bytes& plainText) override;

private:
    Rc4Cipher _ciper;
};

}  // namespace bx
