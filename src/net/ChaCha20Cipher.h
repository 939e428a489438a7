#pragma once
// The ChaCha stream cipher with the word layout of RFC 8439 (constant, eight
// key words, word 12 the block counter, words 13-15 the nonce), 8 rounds, and
// a counter that carries from word 12 into word 13 when it wraps.
//
// Encrypt: for each block of 64 bytes of the range (the last one may be
// shorter) one new key-stream block, so a range of 130 bytes uses the
// counters n, n+1 and n+2 and the next call starts at n+3; the unused rest of
// a short block's key stream is dropped. Decrypt is the same operation.
#include <array>

#include "net/CipherBase.h"

namespace bx {

class ChaCha20Cipher final : public CipherBase {
public:
    static constexpr int KeyLength = 32;
    static constexpr int NonceLength = 12;

    // KeySetup(key), then IvSetup(nonce, 1). A null pointer stands for an
    // absent array.
    ChaCha20Cipher(const Bytes* key, const Bytes* nonce);
    ChaCha20Cipher(const Bytes& key, const Bytes& nonce) : ChaCha20Cipher(&key, &nonce) {}

    // Throws an argument-null exception "Key is null", or an argument
    // exception "Key length must be 32. Actual:" followed by the length.
    void KeySetup(const Bytes* key);
    // Word 12 = counter, words 13-15 the nonce. Throws an argument-null
    // exception "Nonce is null", or an argument exception
    // "Nonce length must be 12. Actual: " followed by the length.
    void IvSetup(const Bytes* nonce, uint32_t counter);
    // The sixteen state words (word 12 is the next block's counter).
    const std::array<uint32_t, 16>& state() const { return _state; }

    int GetCipherTextLen(int plainTextLen) override { return plainTextLen; }
    void Encrypt(const Bytes& plainText, int ptOffset, Bytes& cipherText, int ctOffset, int len) override;
    void Encrypt(const Bytes& plainText, Bytes& cipherText) override;
    void Decrypt(const Bytes& cipherText, int ctOffset, Bytes& plainText, int ptOffset, int len) override;
    void Decrypt(const Bytes& cipherText, Bytes& plainText) override;

private:
    std::array<uint32_t, 16> _state{};
};

}  // namespace bx
