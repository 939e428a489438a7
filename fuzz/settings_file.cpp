// The read-only folder's settings file "bx-settings.json" as a deployment
// may ship it: every read of the settings, the access-code check and the
// verification key check.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/Exceptions.h"
#include "res/FileListSignature.h"
#include "util/DeploymentSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine eng(bxfuzz::Options());
    bxfuzz::WriteFile(eng.options().readOnlyFolder + "/bx-settings.json", data, size);
    bx::DeploymentSettings::Reset();
    for (const char* key : {"GsOnlineSerUrl", "GameServerPort", "FileListVerifyKey", "UpdateTestAccessCode", ""}) {
        (void)bx::DeploymentSettings::GetString(key, "default");
        (void)bx::DeploymentSettings::Has(key);
    }
    (void)bx::DeploymentSettings::CheckAccessCode("UpdateTestAccessCode", "plumtree", "plumtree");
    try {
        (void)bx::FileListSignature::CheckKey();
    } catch (const engine::Exception&) {
        // a present key that is no public key stops the start
    }
    return 0;
}
