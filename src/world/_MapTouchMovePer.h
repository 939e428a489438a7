#pragma once
// The world map camera's touch control, on the map camera's object: a
// one-finger drag pans over the ground, a release after a drag glides on and
// slows down, a two-finger pinch moves toward or away from the ground point
// between the fingers, and a short tap reports the ground point touched. The
// camera stays in a clamp box that follows its height, its height stays in
// [MinY, MaxY], and the height is sorted into three zoom classes. The
// gameplay code moves the camera by script and listens to the map events.
//
// One frame (Update):
//   locked by a scripted move -> velocity zero, nothing else
//   at most one touch:  press (not over the UI) -> MapTouchEvent, pressed
//                       release                 -> MapClickEvent for a tap
//                       held                    -> drag step
//   two or more touches (not over the UI):
//                       a finger comes down -> pinch start, MapTouchEvent
//                       a finger moves      -> zoom toward the pinch point
//   inertia on -> the velocity follows the drag, or glides after release
// Every move of the camera raises MoveEvent after the camera has moved.
//
// Ground point of a screen point: the ray from `camera` through it against
// the physics layer "GROUND" up to 1000 units; a miss gives (0, 0, 0).
//
// A tap is a release within 10 pixels of the press of a map press that is
// still in progress: one that began on the map, never went 10 pixels or more
// from where it began, and did not turn into a pinch.
//
// The component is the scene's single map camera controller (Instance).
// Main thread only: the frame step and the tweens' callbacks.
#include <cstdint>

#include "engine/Camera.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Physics.h"
#include "world/CameraMath.h"
#include "world/MapEvent.h"

namespace bx {

class _MapTouchMovePer : public engine::Component {
public:
    template <class... T>
    using MapEvent = bx::MapEvent<T...>;

    static constexpr float DefaultCameraToGroundW = CameraMath::DefaultCameraToGroundW;

    // ---- set in the scene (before the component wakes) ----
    float _sen = 0.16f;               // base drag sensitivity
    float _decelerationRate = 0.05f;  // share of the glide velocity left after one second
    float MaxX = 790, MinX = 258;     // x bounds at the lowest height
    float MaxY = 2500, MinY = -2500;  // highest and lowest height; MinY must not be 0, MaxY not MinY
    float MaxZ = 610, MinZ = -1050;   // z bounds at the lowest height
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::GameObject> _roateTransform;  // what MoveToCity and DoAroundCity turn

    // ---- events ----
    MapEvent<> MoveEvent;                      // after every camera move
    MapEvent<> MapTouchEvent;                  // an accepted press, a pinch start
    MapEvent<engine::Vector3> MapClickEvent;   // a tap, with its ground point
    MapEvent<int32_t> MapScaleEvent;           // a new zoom class

    // The scene's controller; null when there is none.
    static _MapTouchMovePer* Instance();
    engine::Camera* Camera() const { return camera.Get(); }

    // Recomputes every value derived from the bounds, the camera and the
    // screen, and places the camera at the centre of the bounds at MinY
    // (raising MoveEvent). The zoom class is not touched.
    void CaculParam();

    // Looks at the ground point (targetpos.x, targetpos.z) from height
    // targetpos.y (held in [MinY, MaxY]); the zoom class and box follow that
    // height at once. With tweenTime > 0 the move is tweened and input is
    // locked until it completes, then finishCallback runs; otherwise the
    // camera moves at once and finishCallback runs before this returns.
    void MoveToMapWithY(engine::Vector3 targetpos, float tweenTime = 0, engine::Action finishCallback = nullptr);
    // The same from the present height, from MinY, from MaxY.
    void MoveToMap(engine::Vector3 targetpos, float tweenTime = 0, engine::Action finishCallback = nullptr);
    void MoveToMapWithMinY(engine::Vector3 targetpos, float tweenTime = 0, engine::Action finishCallback = nullptr);
    void MoveToMapWithMaxY(engine::Vector3 targetpos, float tweenTime = 0, engine::Action finishCallback = nullptr);
    // A tweened move (out-quad) near a city: the point offsetPos from
    // targetpos seen from height offsetPos.y; clamped to the box (and below
    // MaxY) only when offsetPos.y is above MinY. Input is locked until it
    // completes; callback runs before the lock is released. No MoveEvent
    // while it runs. With playRoate the turned object turns to (0, angle, 0)
    // over the same time. Throws NullReferenceException for playRoate
    // without an object to turn.
    void MoveToCity(engine::Vector3 targetpos, engine::Vector3 offsetPos, float moveTime = 0.6f,
                    engine::Action callback = nullptr, bool playRoate = false, float angle = 0);
    // The ground point under the centre of the visible game area.
    engine::Vector3 GetPointInScreenCenter();
    // A 0.2 s shift of the camera by the ground offset of a pixel offset `pos` at `startPos`.
    void MoveOffsetPix(engine::Vector3 pos, engine::Vector3 startPos);
    // Ends a press, a drag and a glide.
    void StopMove();
    // Turns the turned object to the Euler angles (0, angle, 0) over `time`
    // (point and axis are not used). Throws NullReferenceException without it.
    void DoAroundCity(engine::Vector3 point, engine::Vector3 axis, float angle, float time);

    // ---- state (read by tests and the benchmark) ----
    engine::Transform* _cameraTransform = nullptr;  // own transform, from wake
    bool _touching = false;
    engine::Vector3 _lastTouchPosition;
    engine::Vector3 _beginTouchPosition;
    float _tmpSen = 0;
    engine::Vector3 _midTouchPosition;
    engine::Vector3 _velocity;
    bool _isDragging = false;
    bool _enableInertia = true;
    engine::Vector3 _prevPosition;
    float _distance = 0;
    float _rangeY = 0;
    float _offsetMaxX = 0, _offsetMinX = 0;
    float _tmpMinZ = 0, _tmpMaxZ = 0, _tmpMaxX = 0, _tmpMinX = 0;
    float _sita = 0;
    float _tan = 0, _tan2 = 0;
    float _cameraToGroundW = 0;
    float _screenH = 0, _screenW = 0;
    engine::Vector2 _screenCenterPos;
    int32_t _scaleCalss = 0;
    engine::RaycastHit _rayhHit;
    bool _lockTouch = false;
    bool _pressIsTap = false;  // the press in progress may still end as a tap

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Vector3 GroundPoint(engine::Vector3 screenPoint, engine::RaycastHit& hit) const;
    CameraMath::ClampBox Box() const { return {_tmpMinX, _tmpMaxX, _tmpMinZ, _tmpMaxZ}; }
    void ReCaculBorder(float y);
    // Moves the camera into the box at once; where it was placed.
    engine::Vector3 DoMove(engine::Vector3 pos);
    void DoMove(engine::Vector3 pos, float tweenTime, engine::Action finishCallback);
    void OnTouchDown();
    void OnTouchUp();
    void OnTouchMove();
    void Move(float dx, float dy);
    void ZoomRate(int dz, engine::Vector3 wordPosition);
    void HandleScroll();
};

}  // namespace bx
