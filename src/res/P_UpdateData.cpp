/*
 * Names update types for messages; a value outside the enum, such as 7, comes back as its number.
 */
#include "res/P_UpdateData.h"

namespace bx {

std::string UpdateTypeName(UpdateType type) {
    switch (type) {
        case UpdateType::NONE: return "NONE";
        case UpdateType::HOT_UPDATE: return "HOT_UPDATE";
        case UpdateType::PACKAGE_UPDATE: return "PACKAGE_UPDATE";
        case UpdateType::Both: return "Both";
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace bx
