/*
 * Polls the mouse in late update and turns it into a pan, a turn or a zoom. A press stores the
 * pointer in _lastPosition, and each drag step moves that on, so a step covers just the motion
 * since the one before. The camera and the turned object are fetched through accessors that throw
 * when the reference is empty.
 */
#include "world/_CameraMove.h"

#include "engine/Input.h"
#include "engine/Tween.h"
#include "world/CameraMath.h"

namespace bx {

using engine::Vector3;

void _CameraMove::Start() {
    _eventSystem = engine::EventSystem::current();
    if (!_cameraTransform) _cameraTransform = gameObject();
}

engine::Transform& _CameraMove::CameraTransform() {
    if (!_cameraTransform) throw engine::NullReferenceException("_CameraMove: the camera is gone");
    return _cameraTransform->transform();
}

engine::Transform& _CameraMove::Parent() {
    if (!_parent) throw engine::NullReferenceException("_CameraMove: the object to turn is not set");
    return _parent->transform();
}

void _CameraMove::LateUpdate() {
    // This also skips the wheel, so scrolling over the UI does not zoom. With _touching cleared, a
    // button still held when the pointer leaves the UI does not resume the drag; that takes a new
    // press.
    if (auto* events = _eventSystem.Get(); events && events->IsPointerOverGameObject()) {
        _touching = false;
        return;
    }
    if (engine::Input::GetMouseButtonDown(0)) {
        _touching = true;
        _lastPosition = engine::Input::mousePosition();
        OnTouchDown();
    } else if (engine::Input::GetMouseButtonUp(0)) {
        _touching = false;
        OnTouchUp();
    } else if (_touching) {
        if (_mode == CameraMode::Rotate) Rotate();
        else DoMove();
    }
    UpdateZoom();
}

void _CameraMove::DoMove() {
    Vector3 at = engine::Input::mousePosition();
    Vector3 d = at - _lastPosition;
    _lastPosition = at;
    if (Sen == 0) return;  // no pixels per unit: the drag cannot be scaled
    auto& t = CameraTransform();
    // The camera moves against the drag, so the ground follows the pointer: with Sen 5, 10 pixels
    // to the right move it 2 units to its left.
    Vector3 p = t.position() - t.right() * (d.x / Sen);
    Vector3 f = t.forward() * (d.y / Sen);
    // The vertical part of the forward step is dropped, which keeps the camera's height while
    // panning.
    t.set_position(p - Vector3(f.x, 0, f.z));
}

void _CameraMove::Rotate() {
    float dx = engine::Input::mousePosition().x - _lastPosition.x;
    _lastPosition = engine::Input::mousePosition();
    // At speed 10, a drag of 10 pixels turns by 10 * 10 / 100 = 1 degree.
    Parent().Rotate(Vector3::up(), dx * _rotateSpeed / 100, engine::Space::Self);
}

void _CameraMove::UpdateZoom() {
    float w = engine::Input::mouseScrollDelta().y;
    if (w == 0) return;
    float distance = CameraMath::WheelDistance(w, MaxToClamp, ROTSpeed, ZoomAmount);
    auto& t = CameraTransform();
    t.set_position(t.position() + t.forward() * distance);
}

void _CameraMove::ResetRotate() {
    engine::Tween::LocalRotate(Parent(), {0, 0, 0}, 1)->SetEase(engine::Ease::InOutSine);
}

void _CameraMove::StopRotate() { engine::Tweens::Kill(*Parent().gameObject()); }

}  // namespace bx
