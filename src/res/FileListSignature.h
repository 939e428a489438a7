#pragma once
// Detached Ed25519 signatures of the hot-update file list. Where the
// framework setting "FileListVerifyKey" holds a public key (PEM), the server
// list "_files.txt" is accepted only with a valid signature beside it
// ("_files.txt.sig": the 64 signature bytes in hex). The release step signs
// the list with the matching private key.
#include <string>
#include <utility>

namespace bx {

class FileListSignature {
public:
    static constexpr const char* SettingVerifyKey = "FileListVerifyKey";
    static constexpr const char* Suffix = ".sig";

    // True when a verification key is configured.
    static bool Required();
    // Throws InvalidOperationException "the file list's signature is not
    // valid" unless `signatureHex` signs `list` under the configured key.
    static void Verify(const std::string& list, const std::string& signatureHex);
    // The hex signature of `list` under a PEM private key (the release step).
    static std::string Sign(const std::string& list, const std::string& privateKeyPem);
    // A fresh key pair as PEM texts: (private, public).
    static std::pair<std::string, std::string> GenerateKeyPair();
};

}  // namespace bx
