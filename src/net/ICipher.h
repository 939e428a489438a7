#pragma once
// The cipher interface of the encrypted HTTP body.
//
// Byte ranges are (array, offset, length). A negative or zero length does
// nothing; a range outside its array throws an argument-out-of-range
// exception before anything is changed. Source and destination may be the
// same array. Cipher objects are not shared between threads.
#include <cstdint>
#include <vector>

namespace bx {

using Bytes = std::vector<uint8_t>;

class ICipher {
public:
    virtual ~ICipher() = default;

    virtual const Bytes& Key() const = 0;
    virtual void set_Key(Bytes value) = 0;
    virtual int32_t KeySize() const = 0;
    virtual const Bytes& Nonce() const = 0;
    virtual void set_Nonce(Bytes value) = 0;
    virtual int32_t NonceSize() const = 0;
    virtual const Bytes& AdditionalData() const = 0;
    virtual void set_AdditionalData(Bytes value) = 0;
    virtual int32_t AeadMacLen() const = 0;

    virtual int GetCipherTextLen(int plainTextLen) = 0;
    virtual void Encrypt(const Bytes& plainText, int ptOffset, Bytes& cipherText, int ctOffset, int len) = 0;
    // The whole of plainText into cipherText from offset 0.
    virtual void Encrypt(const Bytes& plainText, Bytes& cipherText) = 0;
    virtual void Decrypt(const Bytes& cipherText, int ctOffset, Bytes& plainText, int ptOffset, int len) = 0;
    // The whole of cipherText into plainText from offset 0.
    virtual void Decrypt(const Bytes& cipherText, Bytes& plainText) = 0;
    virtual Bytes CreateRandomKey(const std::vector<Bytes>& materials) = 0;
    virtual Bytes CreateRandomNonce(const std::vector<Bytes>& materials) = 0;
};

}  // namespace bx
