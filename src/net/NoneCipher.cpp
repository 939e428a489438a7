/*
 * Refuses ranged decryption through NotImplemented(), whereas the whole-buffer form does nothing.
 */
#include "net/NoneCipher.h"

namespace bx {

void NoneCipher::Decrypt(const Bytes&, int, Bytes&, int, int) { NotImplemented(); }

}  // namespace bx
