#pragma once
// Screen adaptation: the screen's aspect class, the design space and the
// visible game area.
//
// The game is laid out in a design space DesignAspect x 750 by 750 units.
// The first read of Resolution sorts the screen into a class and fixes it
// for the life of the process (restarts of the application object
// included): screens wider than the widest layout get bars left and right
// (Horizontal), screens narrower than 16:9 bars at top and bottom
// (Vertical), the rest is used whole (Expected). The visible game area in
// screen pixels (RealOrigin, RealWidth, RealHeight) is published by the
// CameraAdapt that woke last. Main thread only.
#include <cstdint>

#include "engine/Math.h"

namespace bx {

enum class AdaptResolution : int32_t {
    Default = 0,     // not yet computed
    Horizontal = 1,  // wider than the widest layout: bars left and right
    Expected = 2,    // the whole screen is used
    Vertical = 3,    // narrower than 16:9: bars at top and bottom
};

class ScreenAdapt {
public:
    static constexpr float MaxAspect = 2.1653333f;  // 1624 / 750
    static constexpr float MinAspect = 1.7786666f;  // 1334 / 750

    // Screen width / height in pixels; 0 for a screen without height.
    static float ScreenAspect();
    // The class, computed on first read (see above).
    static AdaptResolution Resolution();
    // Width / height of the design space; valid once Resolution was read.
    static float DesignAspect() { return _designAspect; }

    static engine::Vector2 RealOrigin() { return _realOrigin; }
    static void set_RealOrigin(engine::Vector2 v) { _realOrigin = v; }
    static float RealWidth() { return _realWidth; }
    static void set_RealWidth(float v) { _realWidth = v; }
    static float RealHeight() { return _realHeight; }
    static void set_RealHeight(float v) { _realHeight = v; }

    // Scales a design-space offset to pixels (RealOrigin is not added).
    static engine::Vector2 AnchorPosToScreenPixPos(engine::Vector2 anchorPos);
    // A screen pixel to design units, the game area taken as centred.
    static engine::Vector2 ScreenPixPosToAnchorPos(engine::Vector2 screenPixPos);

    // Places the class's bar template ("pfb_BlackBarVertical" or
    // "pfb_BlackBarHorizontal"), kept across scene loads, once per process;
    // nothing for Expected.
    static void HandleBlackBar();

    // Forgets the class, the design aspect, the game area and the bars: a
    // new process, as tests and the start-up wiring of a run make.
    static void ResetProcessState();

private:
    static AdaptResolution _resolution;
    static bool _inited;
    static float _designAspect;
    static engine::Vector2 _realOrigin;
    static float _realWidth, _realHeight;
};

}  // namespace bx
