// The stored settings file "PlayerPrefs.json" of the writable folder, read
// when an engine starts; every value is read back, changed and saved.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const engine::EngineOptions options = bxfuzz::Options();
    bxfuzz::WriteFile(options.writableFolder + "/PlayerPrefs.json", data, size);
    engine::Engine eng(options);
    for (const char* key : {"version", "originVersion", "BXDebugLevel", "lang", ""}) {
        (void)engine::PlayerPrefs::GetString(key, "");
        (void)engine::PlayerPrefs::GetInt(key, 0);
        (void)engine::PlayerPrefs::GetFloat(key, 0);
        (void)engine::PlayerPrefs::HasKey(key);
    }
    engine::PlayerPrefs::SetString("version", "1.0.0");
    engine::PlayerPrefs::Save();
    return 0;
}
