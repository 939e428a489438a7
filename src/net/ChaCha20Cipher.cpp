/*
 * Produces the ChaCha key stream over byte ranges while the object itself keeps just sixteen
 * 32-bit words. KeySetup fills words 0-11 and IvSetup words 12-15; each non-empty Encrypt then
 * builds a library cipher from words 4-15, runs the range through it and stores the advanced
 * counter. Both peers must therefore split the data alike: a cut after 64 bytes is harmless, one
 * after 10 drops 54 key-stream bytes. Decrypt forwards to Encrypt, so using one object for both
 * directions advances one shared counter.
 */
#include "net/ChaCha20Cipher.h"

#include <crypto++/algparam.h>
#include <crypto++/argnames.h>
#include <crypto++/chacha.h>

#include "engine/Exceptions.h"

namespace bx {

// ---- [SECTION] the library cipher over this layout ----------------------------
//
// The library's ChaCha takes the original layout (64-bit counter in words
// 12-13, 8-byte nonce in 14-15) and a choice of 8, 12 or 20 rounds; its
// counter already carries from word 12 into word 13. Only the loading of words
// 12-15 differs, so the policy takes all four of them as a 16-byte IV.
namespace {

struct ChaChaWordsInfo
    : public CryptoPP::FixedKeyLength<32, CryptoPP::SimpleKeyingInterface::UNIQUE_IV, 16> {
    static const char* StaticAlgorithmName() { return "ChaCha"; }
};

class ChaChaWordsPolicy : public CryptoPP::ChaCha_Policy {
protected:
    // Runs inside SetKey, because the IV is passed there as a parameter. The block counter starts
    // from the caller's words 12 and 13 instead of zero.
    void CipherResynchronize(CryptoPP::byte*, const CryptoPP::byte* iv, size_t) override {
        // Little-endian to match StoreLe in Encrypt, so the words arrive unchanged on any host.
        CryptoPP::GetBlock<CryptoPP::word32, CryptoPP::LittleEndian> get(iv);
        get(m_state[12])(m_state[13])(m_state[14])(m_state[15]);
    }
};

using ChaChaWords = CryptoPP::SymmetricCipherFinal<
    CryptoPP::ConcretePolicyHolder<ChaChaWordsPolicy, CryptoPP::AdditiveCipherTemplate<>>, ChaChaWordsInfo>;

// Has to be passed with each SetKey; the library's default of 20 rounds would give a different key
// stream.
constexpr int Rounds = 8;

// Bytes 01 02 03 04 give 0x04030201. Each byte is widened before its shift, since a promoted
// signed int could overflow when p[3] is 0x80 or more.
uint32_t LoadLe(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void StoreLe(uint32_t w, uint8_t* p) {
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
    p[2] = uint8_t(w >> 16);
    p[3] = uint8_t(w >> 24);
}

}  // namespace

// ---- [SECTION] set-up -----------------------------------------------------------

ChaCha20Cipher::ChaCha20Cipher(const Bytes* key, const Bytes* nonce) {
    KeySetup(key);
    IvSetup(nonce, 1);
}

// Both checks come before the first store, so a rejected key leaves the earlier state intact.
// Words 12-15 are not touched: a new key goes on with the old counter and nonce until IvSetup is
// called.
void ChaCha20Cipher::KeySetup(const Bytes* key) {
    if (!key) throw engine::ArgumentNullException("Key is null");
    if (key->size() != KeyLength)
        throw engine::ArgumentException("Key length must be 32. Actual:" + std::to_string(key->size()));
    // Four characters per word; the terminating zero is not read. These words show in state(), but
    // Encrypt does not pass them on, as the library sets its own constants.
    static const uint8_t sigma[] = "expand 32-byte k";
    for (int i = 0; i < 4; ++i) _state[i] = LoadLe(sigma + 4 * i);
    for (int i = 0; i < 8; ++i) _state[4 + i] = LoadLe(key->data() + 4 * i);
}

void ChaCha20Cipher::IvSetup(const Bytes* nonce, uint32_t counter) {
    if (!nonce) throw engine::ArgumentNullException("Nonce is null");
    if (nonce->size() != NonceLength)
        throw engine::ArgumentException("Nonce length must be 12. Actual: " + std::to_string(nonce->size()));
    // Rewriting word 13 below also removes any carry that earlier ranges added to it.
    _state[12] = counter;
    for (int i = 0; i < 3; ++i) _state[13 + i] = LoadLe(nonce->data() + 4 * i);
}

// ---- [SECTION] key stream -------------------------------------------------------

void ChaCha20Cipher::Encrypt(const Bytes& plainText, int ptOffset, Bytes& cipherText, int ctOffset, int len) {
    // Apply returns early on an empty range and throws on a bad one before calling this lambda, so
    // in both cases the counter stays.
    Apply(plainText, ptOffset, cipherText, ctOffset, len, [this](const uint8_t* in, uint8_t* out, size_t n) {
        uint8_t key[32], iv[16];
        for (int i = 0; i < 8; ++i) StoreLe(_state[4 + i], key + 4 * i);
        for (int i = 0; i < 4; ++i) StoreLe(_state[12 + i], iv + 4 * i);
        // A new library object per call starts on a block boundary, which is how the unused tail
        // of the previous call's last block gets dropped.
        ChaChaWords stream;
        stream.SetKey(key, sizeof key,
                      CryptoPP::MakeParameters(CryptoPP::Name::Rounds(), Rounds)(
                          CryptoPP::Name::IV(), CryptoPP::ConstByteArrayParameter(static_cast<const CryptoPP::byte*>(iv), size_t{16})));
        stream.ProcessData(out, in, n);
        // One block per started 64 bytes, with the carry into word 13.
        uint64_t counter = (uint64_t(_state[13]) << 32 | _state[12]) + (n + 63) / 64;
        // With n = 130, (130 + 63) / 64 = 3 blocks: word 12 goes from 1 to 4, or from 0xFFFFFFFF
        // to 2 with word 13 raised by 1.
        _state[12] = uint32_t(counter);
        _state[13] = uint32_t(counter >> 32);
        // A plain fill of a local about to go out of scope could be optimized away.
        CryptoPP::SecureWipeArray(key, sizeof key);
    });
}

// The destination is not resized: it must already hold at least plainText.size() bytes or the
// range check throws, and any bytes beyond that stay as they were.
void ChaCha20Cipher::Encrypt(const Bytes& plainText, Bytes& cipherText) {
    Encrypt(plainText, 0, cipherText, 0, static_cast<int>(plainText.size()));
}

// XOR with the same key stream restores the text, so the counter must stand where it stood for
// encryption; on the same object, call IvSetup again first.
void ChaCha20Cipher::Decrypt(const Bytes& cipherText, int ctOffset, Bytes& plainText, int ptOffset, int len) {
    Encrypt(cipherText, ctOffset, plainText, ptOffset, len);
}

void ChaCha20Cipher::Decrypt(const Bytes& cipherText, Bytes& plainText) { Encrypt(cipherText, plainText); }

}  // namespace bx
