#pragma once
// One time point of a BXTimeLine: seconds from the start of the line and what
// the point does when it fires. Points are ordered by Time, ascending.
#include "engine/Delegate.h"

namespace bx {

struct BXTimeLineArg {
    float Time = 0;
    engine::Action Callback;

    // -1, 0 or 1 as this point's Time is smaller than, equal to or greater
    // than the other's.
    int CompareTo(const BXTimeLineArg& other) const {
        if (Time == other.Time) return 0;
        return Time < other.Time ? -1 : 1;
    }
};

}  // namespace bx
