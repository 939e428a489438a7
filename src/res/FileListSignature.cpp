#include "res/FileListSignature.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <vector>

#include "util/DeploymentSettings.h"
#include "engine/Exceptions.h"
#include "engine/Format.h"

namespace bx {

namespace {
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Md = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
constexpr const char* kInvalid = "the file list's signature is not valid";

// OpenSSL's error queue, as one text, emptied.
std::string OpenSslError(const char* where) {
    std::string text = where;
    while (unsigned long code = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        text += std::string(": ") + buf;
    }
    return text;
}

Key ReadKey(const std::string& pem, bool isPrivate) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    EVP_PKEY* key = bio ? (isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                                     : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr))
                        : nullptr;
    return Key(key, EVP_PKEY_free);
}

std::string Pem(EVP_PKEY* key, bool isPrivate) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    bool ok = isPrivate ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                        : PEM_write_bio_PUBKEY(bio.get(), key);
    if (!ok) throw engine::InvalidOperationException(OpenSslError("cannot write a key"));
    char* data = nullptr;
    long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(n));
}

// The signature's digits, without the blanks and line ends a file may carry.
bool FromHex(const std::string& hex, std::vector<unsigned char>& out) {
    std::string clean;
    for (char c : hex)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean.push_back(c);
    return engine::FromHexText(clean, out);
}
}  // namespace

namespace {
// The configured public key; throws when the setting is not one.
Key VerificationKey() {
    Key key = ReadKey(DeploymentSettings::GetString(FileListSignature::SettingVerifyKey, ""), false);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        ERR_clear_error();
        throw engine::InvalidOperationException(std::string("the file list's verification key (setting \"") +
                                                FileListSignature::SettingVerifyKey +
                                                "\") is not an Ed25519 public key");
    }
    return key;
}
}  // namespace

bool FileListSignature::Required() { return DeploymentSettings::Has(SettingVerifyKey); }

bool FileListSignature::CheckKey() {
    if (!Required()) return false;
    VerificationKey();
    return true;
}

void FileListSignature::Verify(const std::string& list, const std::string& signatureHex) {
    Key key = VerificationKey();
    std::vector<unsigned char> signature;
    if (!FromHex(signatureHex, signature) || signature.size() != 64) throw engine::InvalidOperationException(kInvalid);
    Md md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    bool ok = md && EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
              EVP_DigestVerify(md.get(), signature.data(), signature.size(),
                               reinterpret_cast<const unsigned char*>(list.data()), list.size()) == 1;
    ERR_clear_error();
    if (!ok) throw engine::InvalidOperationException(kInvalid);
}

std::string FileListSignature::Sign(const std::string& list, const std::string& privateKeyPem) {
    Key key = ReadKey(privateKeyPem, true);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        throw engine::InvalidOperationException(OpenSslError("not an Ed25519 private key"));
    Md md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char signature[64];
    size_t length = sizeof signature;
    if (!md || EVP_DigestSignInit(md.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(md.get(), signature, &length, reinterpret_cast<const unsigned char*>(list.data()), list.size()) != 1)
        throw engine::InvalidOperationException(OpenSslError("cannot sign the file list"));
    return engine::HexText(signature, length);
}

std::pair<std::string, std::string> FileListSignature::GenerateKeyPair() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        throw engine::InvalidOperationException(OpenSslError("cannot make a key pair"));
    Key key(raw, EVP_PKEY_free);
    return {Pem(key.get(), true), Pem(key.get(), false)};
}

}  // namespace bx
