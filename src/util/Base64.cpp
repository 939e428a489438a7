#include "util/Base64.h"

#include <openssl/evp.h>

#include <climits>
#include <new>
#include <stdexcept>
#include <memory>

namespace bx::Base64 {

std::string Encode(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT_MAX) / 4 * 3) throw std::length_error("Base64: input too long");
    // The encoder ends its output with a NUL of its own.
    std::string text(4 * ((size + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data, static_cast<int>(size));
    text.resize(static_cast<size_t>(n));
    return text;
}

bool Decode(const std::string& text, std::vector<uint8_t>& out) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    out.assign(text.size() + 3, 0);  // decoding never lengthens
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(), EVP_ENCODE_CTX_free);
    if (!ctx) throw std::bad_alloc();
    EVP_DecodeInit(ctx.get());
    int n1 = 0, n2 = 0;
    int rc = EVP_DecodeUpdate(ctx.get(), out.data(), &n1, reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<int>(text.size()));
    // A length that is not a whole number of groups is left over in the decoder.
    int rc2 = rc < 0 ? -1 : EVP_DecodeFinal(ctx.get(), out.data() + n1, &n2);
    if (rc < 0 || rc2 != 1) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(n1 + n2));
    return true;
}

}  // namespace bx::Base64
