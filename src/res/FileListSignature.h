#pragma once
// Detached Ed25519 signatures of the hot-update file list. The verification
// key is the setting "FileListVerifyKey" of the shipped package (the
// read-only folder's settings, which no download changes): a public key
// (PEM). Where the setting is present, the server list "_files.txt" is
// accepted only with a valid signature beside it ("_files.txt.sig": the 64
// signature bytes in hex); a setting that is present but is no such key
// (empty, null, a number, another text) stops the start and never lets a
// list through. The release step signs the list with the matching private
// key.
#include <string>
#include <utility>

namespace bx {

class FileListSignature {
public:
    static constexpr const char* SettingVerifyKey = "FileListVerifyKey";
    static constexpr const char* Suffix = ".sig";

    // True when the verification key setting is present (usable or not).
    static bool Required();
    // At start: false when the setting is absent (lists are not verified);
    // true when it holds a usable key; throws InvalidOperationException
    // naming the setting when it is present but unusable.
    static bool CheckKey();
    // Throws InvalidOperationException "the file list's signature is not
    // valid" unless `signatureHex` signs `list` under the configured key.
    static void Verify(const std::string& list, const std::string& signatureHex);
    // The hex signature of `list` under a PEM private key (the release step).
    static std::string Sign(const std::string& list, const std::string& privateKeyPem);
    // A fresh key pair as PEM texts: (private, public).
    static std::pair<std::string, std::string> GenerateKeyPair();
};

}  // namespace bx
