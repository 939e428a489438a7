#pragma once
// Turns an object toward the main camera every frame, in one of several
// modes. The camera is the main camera when the component starts; without
// one then the object stays as it is for good (a camera made later is not
// seen). `_BillBoard` turns after the frame's updates, once the cameras have
// moved; `_BillBoard_UpdatePerFrame` turns in its update and knows modes 0
// to 3 only (other modes do nothing).
//
// Modes (the turn applied each frame):
//   0 ByRotation         the camera's rotation, then 180 degrees about the own up axis
//   1 ByMove             look at the camera's position
//   2 ByMoveIgnoreY      forward = (camera.x - x, 0, camera.z - z): facing within a vertical plane
//   3 ByMoveIgnoreX      forward = (0, camera.y - y, camera.z - z)
//   4 ByRotationIgnoreX  Euler angles (0, camera's y, camera's z), then 180 degrees about the own up axis
// A forward of no length (the camera right above in mode 2) leaves the
// rotation as it is.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace bx {

namespace billboard {
enum class BillBoardType : int32_t { ByRotation = 0, ByMove = 1, ByMoveIgnoreY = 2, ByMoveIgnoreX = 3, ByRotationIgnoreX = 4 };

// What the two billboards share: the mode, the transforms and the turn.
class BillBoardBase : public engine::Component {
public:
    using BillBoardType = billboard::BillBoardType;
    BillBoardType Type = BillBoardType::ByRotation;

protected:
    void Awake() override { _transform = &transform(); }
    void Start() override;
    // One frame's turn toward the camera taken at start (none: nothing).
    void TurnTowardCamera();

private:
    engine::Transform* _transform = nullptr;
    engine::Ref<engine::GameObject> _cameraTransform;  // the main camera's object
    engine::Vector3 _tmpVector;
};
}  // namespace billboard

class _BillBoard : public billboard::BillBoardBase {
protected:
    void LateUpdate() override { TurnTowardCamera(); }
};

class _BillBoard_UpdatePerFrame : public billboard::BillBoardBase {
protected:
    void Update() override {
        if (Type != BillBoardType::ByRotationIgnoreX) TurnTowardCamera();
    }
};

}  // namespace bx
