#pragma once
// One row of a table-driven face's method table, and its lookup.
#include <string>

#include "script/Domain.h"

namespace bx {

class AdaptHelper {
public:
    struct AdaptMethod {
        std::string Name;
        int ParamCount = 0;
        script::Method Method;  // empty until found, then cached
    };
    // The row's script method on `type` (inherited ones included), cached in
    // the row. Not found: throws "can't find the method: {0}.{1}:{2}, paramCount={3}"
    // (type, method, first binding-assembly base type or interface, count),
    // and the next call searches again.
    static script::Method GetMethod(const script::Type& type, AdaptMethod& m);
};

}  // namespace bx
