/*
 * Runs RC4 through nettle, with the whole-buffer forms and both Decrypt forms all ending in the
 * ranged Encrypt. Since the permutation carries over, reading data back takes a separate object
 * with the same key that makes calls of the same lengths in the same order: data encrypted as 10
 * and then 5 bytes does not decrypt as one run of 15.
 */
#include "net/Rc4Cipher.h"

#include <nettle/arcfour.h>

#include <algorithm>

#include "engine/Exceptions.h"

namespace bx {

struct Rc4Cipher::State {
    arcfour_ctx ctx{};
};

Rc4Cipher::Rc4Cipher(const Bytes& key) : _state(std::make_unique<State>()) {
    // The key schedule takes key[i mod length] for i < 256, so bytes past 256
    // never take part; a zero length would have nothing to take.
    if (key.empty()) throw engine::ArgumentException("RC4 key must not be empty");
    _keySize = static_cast<int32_t>(key.size());
    _key = key;
    // Nettle accepts at most 256 key bytes, hence the cap; a 300-byte key still records 300 in
    // _keySize.
    arcfour_set_key(&_state->ctx, std::min<size_t>(key.size(), ARCFOUR_MAX_KEY_SIZE), key.data());
}

Rc4Cipher::~Rc4Cipher() = default;

void Rc4Cipher::Encrypt(const Bytes& plainText, int ptOffset, Bytes& cipherText, int ctOffset, int len) {
    Apply(plainText, ptOffset, cipherText, ctOffset, len, [this](const uint8_t* in, uint8_t* out, size_t n) {
        _state->ctx.i = 0;
        _state->ctx.j = 0;
        arcfour_crypt(&_state->ctx, n, out, in);
    });
}

void Rc4Cipher::Encrypt(const Bytes& plainText, Bytes& cipherText) {
    Encrypt(plainText, 0, cipherText, 0, static_cast<int>(plainText.size()));
}

void Rc4Cipher::Decrypt(const Bytes& cipherText, int ctOffset, Bytes& plainText, int ptOffset, int len) {
    Encrypt(cipherText, ctOffset, plainText, ptOffset, len);
}

void Rc4Cipher::Decrypt(const Bytes& cipherText, Bytes& plainText) { Encrypt(cipherText, plainText); }

}  // namespace bx
