// The read-only folder's settings file "bx-settings.json" as a deployment
// may ship it: every read of the settings, the access-code check and the
// verification key check.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/Exceptions.h"
#include "res/FileListSignature.h"
#include "util/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine eng(bxfuzz::Options());
    bxfuzz::WriteFile(eng.options().readOnlyFolder + "/bx-settings.json", data, size);
    bx::Settings::Reset();
    for (const char* key : {"GsOnlineSerUrl", "GameServerPort", "FileListVerifyKey", "UpdateTestAccessCode", ""}) {
        (void)bx::Settings::GetString(key, "default");
        (void)bx::Settings::Has(key);
    }
    (void)bx::Settings::CheckAccessCode("UpdateTestAccessCode", "plumtree", "plumtree");
    try {
        (void)bx::FileListSignature::CheckKey();
    } catch (const engine::Exception&) {
        // a present key that is no public key stops the start
    }
    return 0;
}
