#include "net/NoneCipher.h"

namespace bx {

void NoneCipher::Decrypt(const Bytes&, int, Bytes&, int, int) { NotImplemented(); }
Bytes NoneCipher::CreateRandomKey(const std::vector<Bytes>&) { NotImplemented(); }
Bytes NoneCipher::CreateRandomNonce(const std::vector<Bytes>&) { NotImplemented(); }

}  // namespace bx
