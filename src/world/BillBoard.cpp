/*
 * Turns an object by the main camera's pose, one step per call. Start stores a handle to the
 * camera's object, and TurnTowardCamera resolves it on each call and hands both transforms to
 * Turn, which picks the rotation by mode. Both component classes are registered by name during
 * static initialization.
 */
#include "world/BillBoard.h"

#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"

namespace bx {

namespace {
using engine::Transform;
using engine::Vector3;
using Type = billboard::BillBoardType;

engine::Ref<engine::GameObject> MainCameraObject() {
    auto* camera = engine::Camera::main();
    return camera ? engine::Ref<engine::GameObject>(camera->gameObject()) : engine::Ref<engine::GameObject>();
}

// A zero vector gives no direction to face, so the rotation stays; a NaN length fails the test
// too.
void FaceAlong(Transform& self, Vector3 forward) {
    if (forward.sqrMagnitude() > 0) self.set_forward(forward);
}

// One frame's turn of `self` toward `camera`; false for a mode it does not know.
bool Turn(Transform& self, const Transform& camera, Type mode, Vector3& scratch) {
    switch (mode) {
    case Type::ByRotation:
        self.set_rotation(camera.rotation());
        // Relative to the rotation just copied, so the order matters: the copy looks the way the
        // camera looks, and the half turn points it back.
        self.Rotate(Vector3::up(), 180, engine::Space::Self);
        return true;
    case Type::ByMove:
        self.LookAt(camera.position());
        return true;
    case Type::ByMoveIgnoreY:
        scratch = camera.position() - self.position();
        scratch.y = 0;
        FaceAlong(self, scratch);
        return true;
    case Type::ByMoveIgnoreX:
        scratch = camera.position() - self.position();
        scratch.x = 0;
        FaceAlong(self, scratch);
        return true;
    case Type::ByRotationIgnoreX: {
        const Vector3 angles = camera.eulerAngles();
        // Camera angles (30, 45, 0) become (0, 45, 0), and the half turn then gives a yaw of 225.
        self.set_eulerAngles({0, angles.y, angles.z});
        self.Rotate(Vector3::up(), 180, engine::Space::Self);
        return true;
    }
    }
    return false;
}
}  // namespace

namespace billboard {
void BillBoardBase::Start() { _cameraTransform = MainCameraObject(); }

void BillBoardBase::TurnTowardCamera() {
    auto* camera = _cameraTransform.Get();
    if (!camera || !_transform) return;
    Turn(*_transform, camera->transform(), Type, _tmpVector);
}
}  // namespace billboard

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<_BillBoard>("_BillBoard");
    engine::ComponentRegistry::Register<_BillBoard_UpdatePerFrame>("_BillBoard_UpdatePerFrame");
    return true;
}();
}  // namespace

}  // namespace bx
