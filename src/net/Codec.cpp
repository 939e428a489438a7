#include "net/Codec.h"

#include <mutex>

#include "util/DeploymentSettings.h"
#include "engine/Exceptions.h"
#include "engine/Utf16.h"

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

void LoadLocked() {
    std::u16string key = engine::ToUtf16(DeploymentSettings::GetString(Codec::KeySetting, kDefaultKey));
    if (key.empty()) key = engine::ToUtf16(kDefaultKey);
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
    for (int i = 0; i < dataLen; ++i)
        output[startPos + i] = static_cast<uint8_t>(data[startPos + i] ^ static_cast<uint8_t>(key[static_cast<size_t>(i) % k]));
}

}  // namespace bx
