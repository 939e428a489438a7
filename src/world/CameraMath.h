#pragma once
// The arithmetic of the camera controllers, apart from the scene: the map
// camera's view slopes, clamp box and zoom classes, its pinch and zoom steps
// and its inertia, and the showcase camera's wheel step. The controllers
// (_MapTouchMovePer, _CityTouchMovePer, _CameraMove) call these; each
// function keeps the number precision the controllers' results depend on.
//
// Every division here is guarded: a zero height range, a zero lowest height,
// a zero frame time or a zero-length direction gives the "no change" answer
// each function names, never an infinity or a NaN.
#include <optional>

#include "engine/Math.h"

namespace bx::CameraMath {

// ---- [SECTION] map camera: view slopes -----------------------------------------

// The angles of a camera pitched down by `pitch` degrees with a vertical
// field of view of `fov` degrees: `sita` (radians) between the view axis and
// the vertical, and the tangents of the lower and upper view edges' angles
// from the vertical. Quotients are single precision, the products with pi and
// the tangents double precision, each result stored as a float.
struct ViewSlope {
    float sita = 0;
    float tan = 0;
    float tan2 = 0;
};
ViewSlope ViewSlopeOf(float pitch, float fov);

// ---- [SECTION] map camera: clamp box and zoom classes ----------------------------

// The box the camera's x and z are held in.
struct ClampBox {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
};

// The reference width of the visible ground's top edge at the lowest height
// that the first box is measured against.
constexpr float DefaultCameraToGroundW = 45.40131f;

// The box right after the derived values are computed, for bounds and a
// top-edge ground width `w`: the z bounds as set, the x bounds widened by
// half the shortfall of `w` against the reference width.
ClampBox FirstBox(float minX, float maxX, float minZ, float maxZ, float w);

// What the box at a height is computed from: the lowest height and the z
// bounds as they stand, and the values derived from the bounds when they were
// last computed (the x bounds widened by half the ground width, the ground
// width, the view-edge tangents).
struct BoxBasis {
    float minY = 0, minZ = 0, maxZ = 0;
    float offsetMinX = 0, offsetMaxX = 0;
    float groundW = 0;
    float tan = 0, tan2 = 0;
};

// The box at camera height `y`: z bounds shifted by the height above minY
// times the view-edge tangents, x bounds narrowed by half the ground width at
// that height (y / minY of the width at the lowest height). With minY 0 the
// x bounds cannot be scaled and stay those of `previous`.
ClampBox BoxAtHeight(const BoxBasis& basis, float y, const ClampBox& previous);

// The zoom class (0, 1 or 2) of height `y`: the height above MinY as a share
// of the range (single precision, compared in double precision against 0.33
// and 0.66, so 0.66f itself is above 0.66). `current` when the share is not a
// number or the range is 0.
int ZoomClass(float y, float minY, float rangeY, int current);

// `p` with x and z held in the box (minimum first, so with an inverted box
// the upper limit wins) and y held in [minY, maxY] the same way.
engine::Vector3 ClampToBox(engine::Vector3 p, const ClampBox& box, float minY, float maxY);
float ClampHeight(float y, float minY, float maxY);

// ---- [SECTION] map camera: drag, pinch, zoom, inertia -------------------------------

// The camera position after a drag of (dx, dy) pixels: across the camera's
// right axis and along the ground under its up axis, the height kept.
// `screenW`, `screenH` are the design-to-pixel factors, `sen` the present
// sensitivity. A camera looking straight ahead (cos(sita) 0) does not move
// along the ground.
engine::Vector3 DragStep(engine::Vector3 position, engine::Vector3 right, engine::Vector3 up, float dx, float dy,
                         float sen, float screenW, float screenH, float sita);

// The whole zoom units of one pinch step: the largest integer not above the
// previous tenth of the finger distance minus the new tenth.
int PinchUnits(float previousTenth, float distance);

// Where a zoom by `dz` units (positive away from the ground) carries a
// camera at `position` looking along `forward` toward `pinchPoint`: first
// along the view axis, stopped on MinY or MaxY, then that step projected on
// the line to the pinch point, the height held in [MinY, MaxY]. None when
// dz is 0 or the pinch point is the camera position (no line to zoom along).
std::optional<engine::Vector3> ZoomTarget(engine::Vector3 position, engine::Vector3 forward, int dz,
                                          engine::Vector3 pinchPoint, float minY, float maxY);

// One inertia step of `velocity` over `dt` seconds: each component decays by
// rate^dt and falls to 0 below 1 unit per second; `position` advances by
// dt x the decayed velocity on each axis.
void Glide(engine::Vector3& velocity, engine::Vector3& position, float rate, float dt);

// The drag velocity followed toward the last frame's motion: the linear
// interpolation from `velocity` toward (position - previous) / dt by dt x 10
// (clamped to [0, 1]). `velocity` unchanged for a frame of no time.
engine::Vector3 FollowVelocity(engine::Vector3 velocity, engine::Vector3 position, engine::Vector3 previous,
                               float dt);

// ---- [SECTION] showcase camera: wheel --------------------------------------------------

// The distance a wheel movement of `w` moves the showcase camera along its
// view axis: min(|w|, maxToClamp - |zoomAmount|) x speed x sign(w), with
// `zoomAmount` first set to w clamped to [-maxToClamp, maxToClamp]. With
// maxToClamp 10 and speed 10: w 1 moves 10, w 6 moves 40, w 11 moves 0 (a
// larger movement moves less; kept as the showcase camera has it). A `w` of
// 0 moves nothing and leaves `zoomAmount` as it was.
float WheelDistance(float w, float maxToClamp, float speed, float& zoomAmount);

}  // namespace bx::CameraMath
