/*
 * Holds the error paths shared by the ciphers: the bounds test for a byte range and the throw for
 * unsupported operations.
 */
#include "net/CipherBase.h"

#include "engine/Exceptions.h"

namespace bx {

// Subtracts only once the offset is known to fit, so no sum can overflow: size 10, offset 8, len 3
// throws because 3 > 2.
void CipherBase::CheckRange(size_t size, int offset, int len, const char* name) {
    if (offset < 0 || static_cast<size_t>(offset) > size || static_cast<size_t>(len) > size - static_cast<size_t>(offset))
        throw engine::ArgumentOutOfRangeException(std::string("Offset and length were out of bounds for the ") + name +
                                                  " array.");
}

void CipherBase::NotImplemented() { throw engine::NotImplementedException("The method or operation is not implemented."); }

}  // namespace bx
