#pragma once
// RC4 (ARC4) with a key of any length but zero (the body codec uses 32
// bytes: the derived key followed by the derived nonce).
//
// Every Encrypt call restarts the stream indexes i and j at 0 while the
// permutation carries over from the previous call; one call on a new object
// is plain RC4 from the first key-stream byte. Decrypt is the same operation.
#include <memory>

#include "net/CipherBase.h"

namespace bx {

class Rc4Cipher final : public CipherBase {
public:
    // KeySize = key length, Key = key, then the key schedule. An empty key
    // throws an argument exception "RC4 key must not be empty".
    explicit Rc4Cipher(const Bytes& key);
    ~Rc4Cipher() override;

    int GetCipherTextLen(int plainTextLen) override { return plainTextLen; }
    void Encrypt(const Bytes& plainText, int ptOffset, Bytes& cipherText, int ctOffset, int len) override;
    void Encrypt(const Bytes& plainText, Bytes& cipherText) override;
    void Decrypt(const Bytes& cipherText, int ctOffset, Bytes& plainText, int ptOffset, int len) override;
    void Decrypt(const Bytes& cipherText, Bytes& plainText) override;

private:
    struct State;  // the library's key-stream state
    std::unique_ptr<State> _state;
};

}  // namespace bx
