#pragma once
// The cipher of kind None: it leaves data as it is.
#include "net/CipherBase.h"

namespace bx {

class NoneCipher final : public CipherBase {
public:
    int GetCipherTextLen(int plainTextLen) override { return plainTextLen; }
    // Both forms do nothing: the data is used in place and stays as it is.
    void Encrypt(const Bytes& plainText, int ptOffset, Bytes& cipherText, int ctOffset, int len) override {}
    void Encrypt(const Bytes& plainText, Bytes& cipherText) override {}
    // Not implemented.
    void Decrypt(const Bytes& cipherText, int ctOffset, Bytes& plainText, int ptOffset, int len) override;
    // Does nothing.
    void Decrypt(const Bytes& cipherText, Bytes& plainText) override {}
};

}  // namespace bx
