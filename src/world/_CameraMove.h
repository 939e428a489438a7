#pragma once
// A showcase camera: a drag pans it over the ground (mode Move) or turns its
// parent about the parent's up axis (mode Rotate), the scroll wheel moves it
// along its view axis, and it tells listeners when a press starts and ends.
// It works after the frame's updates (late update); a frame with the pointer
// over the UI ends the press and does nothing else. Main thread only.
#include <cstdint>

#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "world/MapEvent.h"

namespace bx {

class _CameraMove : public engine::Component {
public:
    enum class CameraMode : int32_t { Move = 0, Rotate = 1 };

    float Sen = 5;                  // pixels of drag per unit of pan
    CameraMode _mode = CameraMode::Move;
    float _rotateSpeed = 10;        // turn per pixel of drag, hundredths of a degree
    engine::Ref<engine::GameObject> _cameraTransform;  // the moved camera; this object when unset
    engine::Ref<engine::GameObject> _parent;           // what a turning drag turns
    float ZoomAmount = 0;           // the last wheel step after clamping
    float MaxToClamp = 10;          // bound of a wheel step
    float ROTSpeed = 10;            // units moved per wheel step

    MapEvent<> TouchDown;  // a press started
    MapEvent<> TouchUp;    // a press ended

    virtual void OnTouchDown() { TouchDown.Broadcast(); }
    virtual void OnTouchUp() { TouchUp.Broadcast(); }

    // Tweens the parent's local rotation back to (0, 0, 0) over 1 s (in-out
    // sine, the short way); stops the parent's tweens without completing them.
    void ResetRotate();
    void StopRotate();

    // ---- state ----
    bool _touching = false;
    engine::Vector3 _lastPosition;
    engine::Ref<engine::EventSystem> _eventSystem;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Transform& CameraTransform();
    engine::Transform& Parent();
    void DoMove();
    void Rotate();
    void UpdateZoom();
};

}  // namespace bx
