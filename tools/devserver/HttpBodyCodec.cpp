/*
 * Converts HTTP bodies between plain text and an enciphered form made of a lead byte, the salt and
 * the payload. The lead byte holds the kind in its low four bits and the key index above them;
 * both directions derive the cipher key from that index and the salt.
 */
#include "devserver/HttpBodyCodec.h"

#include <stdexcept>

#include "net/BXKeyGen.h"
#include "net/Rc4Cipher.h"

namespace devserver::HttpBodyCodec {

namespace {
constexpr size_t Header = 1 + bx::BXKeyGen::SaltSize;

bx::Bytes StreamKey(int index, const bx::Bytes& salt) {
    bx::Bytes key, nonce;
    bx::BXKeyGen::Kdf(bx::BXKeyGen::GetDefaultKey(index), salt, key, nonce);
    key.insert(key.end(), nonce.begin(), nonce.end());
    return key;
}
}  // namespace

std::string DecodeClientBody(const std::vector<uint8_t>& body) {
    if (body.empty()) throw std::invalid_argument("empty body");
    int kind = body[0] & 0x0F;
    if (kind == 0) return std::string(body.begin() + 1, body.end());
    if (kind != 1 || body.size() < Header) throw std::invalid_argument("not a client body");
    bx::Bytes salt(body.begin() + 1, body.begin() + Header);
    bx::Bytes buffer(body.size(), 0);
    std::copy(body.begin() + Header, body.end(), buffer.begin() + Header);
    // The zeros standing in for the header use up the first 17 key-stream bytes, so the payload
    // lines up with byte 17. Encrypting again undoes a stream cipher.
    bx::Rc4Cipher(StreamKey(body[0] >> 4, salt)).Encrypt(buffer, buffer);
    return std::string(buffer.begin() + Header, buffer.end());
}

std::vector<uint8_t> EncodeServerBody(const std::string& text, int keyIndex, std::vector<uint8_t> salt) {
    if (salt.empty()) salt = bx::BXKeyGen::Random(bx::BXKeyGen::SaltSize);
    if (salt.size() != Header - 1) throw std::invalid_argument("the salt is 16 bytes");
    bx::Bytes payload(text.begin(), text.end());
    bx::Rc4Cipher(StreamKey(keyIndex, salt)).Encrypt(payload, payload);
    std::vector<uint8_t> body;
    // Key index 3 gives 1 | 48 = 0x31, from which a shift by 4 gets 3 back.
    body.push_back(static_cast<uint8_t>(1 | keyIndex << 4));
    body.insert(body.end(), salt.begin(), salt.end());
    body.insert(body.end(), payload.begin(), payload.end());
    return body;
}

}  // namespace devserver::HttpBodyCodec
