#pragma once
// Key material of the encrypted HTTP body: the eight pre-shared keys, the
// cryptographic random source and the key derivation.
//
// The pre-shared keys are secrets shared with the server. They are the
// framework settings "HttpPsk0" to "HttpPsk7", each 32 hex digits (16 bytes);
// the built-in defaults are placeholders for development only and a
// deployment replaces them in "bx-settings.json". Neither the keys nor
// anything derived from them is ever logged or put in an error text.
//
// Any thread may call these; the settings are only read.
#include <string>

#include "net/ICipher.h"

namespace bx {

class BXKeyGen {
public:
    static constexpr int SaltSize = 16;

    // The stored key at `index`, 0 to 7. Any other index throws an
    // index-out-of-range exception; a setting that is not 32 hex digits
    // throws an invalid-operation exception naming the setting.
    static Bytes GetDefaultKey(int index);
    // Reads every stored key once, so that a bad setting fails when the
    // network service starts rather than in the one request of eight that
    // happens to pick it: throws as GetDefaultKey does for the first bad one.
    static void CheckKeys();
    // `bytes` bytes from the cryptographic random source. A negative count
    // throws an argument-out-of-range exception.
    static Bytes Random(int bytes);
    // One random byte; its low three bits choose the key. Gives the key and
    // its index through `defaultKeyIndex`.
    static Bytes GetRandomPsk(int& defaultKeyIndex);
    // key = MD5((keyMat ^ 0x36...) | salt), nonce = MD5((keyMat ^ 0x5C...) |
    // salt | key): 16 bytes each, computed anew on every call.
    static void Kdf(const Bytes& keyMat, const Bytes& salt, Bytes& key, Bytes& nonce);
    // output[i] = input[i] ^ b for every index of input; an output shorter
    // than input throws an argument exception.
    static void Xor(uint8_t b, const Bytes& input, Bytes& output);

    // The setting name of the key at `index` ("HttpPsk0" ...).
    static std::string PskSettingName(int index);

private:
    static constexpr int PskCount = 8;
    static constexpr int KeySize = 16;
};

}  // namespace bx
