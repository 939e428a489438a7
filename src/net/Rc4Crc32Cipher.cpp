/*
 * Joins key and nonce, in that order, into the key of an inner RC4 cipher, while the operations
 * themselves end in NotImplemented(). Construction throws an argument exception if both are empty,
 * because the joined key is then empty too.
 */
#include "net/Rc4Crc32Cipher.h"

namespace bx {

namespace {
Bytes Joined(const Bytes& a, const Bytes& b) {
    Bytes out(a);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}
}  // namespace

Rc4Crc32Cipher::Rc4Crc32Cipher(const Bytes& key, const Bytes& nonce) : _ciper(Joined(key, nonce)) {}

int Rc4Crc32Cipher::GetCipherTextLen(int) { NotImplemented(); }
void Rc4Crc32Cipher::Encrypt(const Bytes&, int, Bytes&, int, int) { NotImplemented(); }
void Rc4Crc32Cipher::Encrypt(const Bytes&, Bytes&) { NotImplemented(); }
void Rc4Crc32Cipher::Decrypt(const Bytes&, int, Bytes&, int, int) { NotImplemented(); }
void Rc4Crc32Cipher::Decrypt(const Bytes&, Bytes&) { NotImplemented(); }
}  // namespace bx
