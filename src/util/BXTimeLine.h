#pragma once
// A list of time points, each with a callback, kept in time order. After Start
// the owner calls Update once per frame; every point whose time the line has
// reached fires once, in order, and the line goes idle after the last one.
// The line advances by the engine's scaled frame time. Main thread only.
//
//   line.Add({0.5f, shake});  line.Add({1.0f, stop});
//   line.Start();             // rewind and run
//   each frame: line.Update();
#include <cstdint>
#include <vector>

#include "util/BXTimeLineArg.h"

namespace bx {

class BXTimeLine {
public:
    BXTimeLine() { _list.reserve(16); }

    // Inserts a point. On an idle line the points are re-sorted; on a running
    // line the point joins the points still to fire (one whose time has
    // already passed fires at the next Update), and fired points stay fired.
    void Add(BXTimeLineArg arg);
    // Rewinds and runs; on an empty line only logs "TimeLine has none element!".
    void Start();
    // Advances by one frame. A point whose Callback is empty throws a
    // NullReferenceException when it fires; the line has already moved past it.
    void Update();
    // Drops all points and stops.
    void Clear();
    // The point at `index`, or null when `index` is negative or not below the
    // count. The pointer is valid until the next Add or Clear.
    const BXTimeLineArg* Get(int index) const;

    int Count() const { return static_cast<int>(_list.size()); }
    bool IsFinished() const { return _finish; }

private:
    std::vector<BXTimeLineArg> _list;
    float _currentTime = 0;
    float _currentTimePoint = 0;
    int32_t _currentIndex = 0;
    bool _finish = true;
};

}  // namespace bx
