#pragma once
// Tilts a group of map objects about the horizontal axis and stretches their
// height by a factor that depends on the tilt: with s = sin(30 - tilt)
// degrees, the height is 0.5 / s times the base height (1 at a tilt of 0).
// Near a tilt of 30 or 210 degrees s vanishes and no usable stretch exists;
// there the last usable stretch is kept.
//
// The group is the parents of the mesh renderers on the object or below it
// (active objects only), one entry per renderer: Create reads each parent's
// base scale, Refresh applies the tilt and the stretch of `_roate` to them.
// A renderer without a parent has nothing to tilt and is left out. The
// component disables itself when created: it has no per-frame work.
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace bx {

class MapRoate : public engine::Component {
public:
    // The height stretch at `roate` degrees, or `lastUsable` where there is none.
    static float Stretch(int32_t roate, float lastUsable);

    // The tilted objects (each stands for its transform) and their base
    // scales, in the same order.
    std::vector<engine::Ref<engine::GameObject>> objList;
    std::vector<engine::Vector3> scaleList;
    int32_t _roate = 0;  // degrees, set in the editor

    void Create();
    void Refresh();

protected:
    void Awake() override { set_enabled(false); }

private:
    float StretchNow();
    float _lastStretch = 1;
};

}  // namespace bx
