#pragma once
// The six properties of ICipher kept in fields, shared by the implementations,
// and the range checks every implementation applies before it touches data.
#include <string>

#include "net/ICipher.h"

namespace bx {

class CipherBase : public ICipher {
public:
    const Bytes& Key() const override { return _key; }
    void set_Key(Bytes value) override { _key = std::move(value); }
    int32_t KeySize() const override { return _keySize; }
    const Bytes& Nonce() const override { return _nonce; }
    void set_Nonce(Bytes value) override { _nonce = std::move(value); }
    int32_t NonceSize() const override { return _nonceSize; }
    const Bytes& AdditionalData() const override { return _additionalData; }
    void set_AdditionalData(Bytes value) override { _additionalData = std::move(value); }
    int32_t AeadMacLen() const override { return _aeadMacLen; }
    // No cipher of the body codec makes its own keys: both throw
    // "The method or operation is not implemented.".
    Bytes CreateRandomKey(const std::vector<Bytes>&) override { NotImplemented(); }
    Bytes CreateRandomNonce(const std::vector<Bytes>&) override { NotImplemented(); }

protected:
    // Throws an argument-out-of-range exception unless [offset, offset+len)
    // lies inside an array of `size` bytes. `len` is positive.
    static void CheckRange(size_t size, int offset, int len, const char* name);
    // Throws a not-implemented exception "The method or operation is not implemented.".
    [[noreturn]] static void NotImplemented();
    // The key-stream operation over a checked range; a range that overlaps
    // its destination without being the same bytes is read from a copy.
    template <class F>
    static void Apply(const Bytes& src, int srcOffset, Bytes& dst, int dstOffset, int len, F&& xorStream) {
        if (len <= 0) return;
        CheckRange(src.size(), srcOffset, len, "source");
        CheckRange(dst.size(), dstOffset, len, "destination");
        const uint8_t* in = src.data() + srcOffset;
        uint8_t* out = dst.data() + dstOffset;
        if (in != out && in < out + len && out < in + len) {
            Bytes copy(in, in + len);
            xorStream(copy.data(), out, static_cast<size_t>(len));
        } else {
            xorStream(in, out, static_cast<size_t>(len));
        }
    }

    Bytes _key;
    int32_t _keySize = 0;
    Bytes _nonce;
    int32_t _nonceSize = 0;
    Bytes _additionalData;
    int32_t _aeadMacLen = 0;
};

}  // namespace bx
