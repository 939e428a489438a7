#pragma once
#include <cstdint>

namespace bx {

// One map point as the gameplay code fills it before a road search.
class MapPointInMainProj {
public:
    uint32_t Protect = 0;  // end of the point's protection, in the unit of the search time
    uint32_t Type = 0;     // point type, compared with the city types of the searcher
    uint32_t Owner = 0;    // owning player, 0 for none
    uint32_t Id = 0;       // point number, compared with the targets
    bool HasGarrison = false;  // carried for the gameplay code; the search does not read it
    int32_t Edge = 0;      // cost of entering the point in a weighted search
};

}  // namespace bx
