/*
 * XORs payload bytes with a repeating key taken from a deployment setting. The first GetBrixKey or
 * a Reload loads the key into function-local statics guarded by one mutex, and callers get a copy,
 * so a running Encrypt keeps its key while Reload replaces the stored one. Applying the XOR twice
 * with the same key restores the data, but the key index restarts with each call, so decoding must
 * begin at the same byte as encoding did.
 */
#include "net/Codec.h"

#include <mutex>

#include "util/DeploymentSettings.h"
#include "engine/Exceptions.h"

namespace bx {

namespace {
// The default shared with the development game server.
const std::string kDefaultKey("Brix\0Ky", 7);

std::mutex& KeyLock() {
    static std::mutex m;
    return m;
}
std::u16string& KeySlot() {
    static std::u16string key;
    return key;
}
bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

// UTF-8 to UTF-16 code units; malformed bytes are taken as single units.
std::u16string ToUnits(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        size_t n = 1;
        // A sequence cut off by the end of the string matches no branch, and its lead byte becomes
        // one unit. Complete example: E2 82 AC gives 0x20AC.
        if (c >= 0xF0 && i + 3 < s.size()) { cp = ((c & 7u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu); n = 4; }
        else if (c >= 0xE0 && i + 2 < s.size()) { cp = ((c & 0xFu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu); n = 3; }
        else if (c >= 0xC0 && i + 1 < s.size()) { cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu); n = 2; }
        // Code points above the 16-bit range become a surrogate pair: 0x1F600 less 0x10000 is
        // 0xF600, giving 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

// The caller must hold KeyLock. The mutex is not recursive, so nothing called from here may ask
// for the key.
void LoadLocked() {
    std::u16string key = ToUnits(DeploymentSettings::GetString(Codec::KeySetting, kDefaultKey));
    // A setting that is present but empty must not reach Decrypt, which throws on an empty key.
    if (key.empty()) key = ToUnits(kDefaultKey);
    KeySlot() = key;
    Loaded() = true;
}
}  // namespace

std::u16string Codec::GetBrixKey() {
    std::lock_guard<std::mutex> lock(KeyLock());
    if (!Loaded()) LoadLocked();
    return KeySlot();
}

std::u16string Codec::GetKey(const std::string&, const std::string&) { return GetBrixKey(); }

void Codec::Reload() {
    std::lock_guard<std::mutex> lock(KeyLock());
    LoadLocked();
}

void Codec::Encrypt(uint8_t* buf, int offset, int len) {
    if (len <= 0) return;
    std::u16string key = GetBrixKey();
    Decrypt(key, buf, offset, len, buf);
}

void Codec::Decrypt(const std::u16string& key, const uint8_t* data, int startPos, int dataLen, uint8_t* output) {
    if (dataLen <= 0) return;
    if (key.empty()) throw engine::ArgumentException("Codec: empty key");
    if (!data || !output || startPos < 0) throw engine::ArgumentException("Codec: bad range");
    const size_t k = key.size();
    // The index counts from the start of the range, not of the buffer: with startPos 4, byte 4
    // takes key[0].
    for (int i = 0; i < dataLen; ++i)
        output[startPos + i] = static_cast<uint8_t>(data[startPos + i] ^ static_cast<uint8_t>(key[static_cast<size_t>(i) % k]));
}

}  // namespace bx
