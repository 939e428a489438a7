#pragma once
// The payload XOR shared with the game server. The key is 7 UTF-16 code
// units (the fifth U+0000); only the low 8 bits of each take part. It is the
// framework setting "Net.SocketXorKey" (UTF-8 text), read when the codec is
// first used and again by Reload.
#include <cstdint>
#include <string>

namespace bx {

class Codec {
public:
    static constexpr const char* KeySetting = "Net.SocketXorKey";

    // The stored key (thread-safe).
    static std::u16string GetBrixKey();
    // The stored key; both arguments are ignored.
    static std::u16string GetKey(const std::string& version, const std::string& uidkey);
    // Reads the setting again (main thread; tests and restarts).
    static void Reload();
    // XORs `len` bytes of `buf` from `offset` on, in place, key index 0 on
    // the first byte. A length of 0 or less changes nothing.
    static void Encrypt(uint8_t* buf, int offset, int len);
    // Byte startPos+i of `output` = byte startPos+i of `data` XOR key unit
    // i mod 7 (low 8 bits). `data` and `output` may be the same storage.
    static void Decrypt(const std::u16string& key, const uint8_t* data, int startPos, int dataLen, uint8_t* output);
};

}  // namespace bx
