// The file list's signature check over outside text: the first line is the
// verification key setting, the second the signature file, the rest the
// list. A check either throws or passes; it never passes a list it was not
// given a valid signature for (any pass is re-checked against a changed list).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Exceptions.h"
#include "res/FileListSignature.h"
#include "util/DeploymentSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t a = text.find('\x01');
    size_t b = a == std::string::npos ? std::string::npos : text.find('\x01', a + 1);
    if (b == std::string::npos) return 0;
    bx::DeploymentSettings::Set(bx::FileListSignature::SettingVerifyKey, text.substr(0, a));
    const std::string signature = text.substr(a + 1, b - a - 1);
    const std::string list = text.substr(b + 1);
    try {
        (void)bx::FileListSignature::CheckKey();
        bx::FileListSignature::Verify(list, signature);
    } catch (const engine::Exception&) {
        return 0;
    }
    try {
        bx::FileListSignature::Verify(list + "x", signature);
    } catch (const engine::Exception&) {
        return 0;
    }
    std::abort();  // one signature passed two lists
}
