#pragma once
#include <string>

namespace bx {

// The static record of one map cell.
class MapPointDataInMainProj {
public:
    // Id of the centre cell of the block this cell belongs to; empty for none.
    std::string BindTo;
};

}  // namespace bx
