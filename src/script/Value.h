#pragma once
// A value crossing between native code and script code. Objects travel as
// handles (never raw pointers); value structs travel as their script layout
// bytes, produced and read by the registered value binders.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "script/ObjectHandle.h"

namespace script {

// A script value struct: the script type's full name and its field bytes in
// the script layout.
struct StructValue {
    std::string typeName;
    std::vector<uint8_t> bytes;
};

using Value = std::variant<std::monostate, bool, int32_t, uint32_t, int64_t, uint64_t, float, double, std::string,
                           ObjectHandle, StructValue>;

// Short text of a value's kind, for error texts ("int", "string", ...).
const char* ValueKindName(const Value& v);

}  // namespace script
