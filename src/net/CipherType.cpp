/*
 * Turns a cipher kind into text; a value that matches no enumerator, such as 5, comes out as "5".
 */
#include "net/CipherType.h"

namespace bx {

std::string CipherTypeName(CipherType type) {
    switch (type) {
    case CipherType::None: return "None";
    case CipherType::Rc4_Crc32: return "Rc4_Crc32";
    }
    return std::to_string(static_cast<int>(type));
}

}  // namespace bx
