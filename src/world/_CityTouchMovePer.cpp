/*
 * Reports presses on the city view and places the city camera for scripted moves. Awake must
 * succeed first: it publishes the instance and caches the camera's transform and its tilt, which
 * is not read again later. OnEnable then records the centre of the move box. MoveToMap derives a
 * camera position from the tilt and the present height, and DoMove holds it in that box before
 * setting it.
 */
#include "world/_CityTouchMovePer.h"

#include <cmath>
#include <memory>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "util/GLobal.h"
#include "world/CameraMath.h"

namespace bx {

using engine::Vector3;

namespace {
engine::Ref<_CityTouchMovePer>& InstanceRef() {
    static engine::Ref<_CityTouchMovePer> instance;
    return instance;
}

// A screen of no size gives 0 instead of a division by zero; 1080 over 2160 pixels gives 0.5.
float DesignFactor(float design, int pixels) { return pixels > 0 ? design / static_cast<float>(pixels) : 0.0f; }
}  // namespace

_CityTouchMovePer* _CityTouchMovePer::Instance() { return InstanceRef().Get(); }

void _CityTouchMovePer::Awake() {
    InstanceRef() = engine::Ref<_CityTouchMovePer>(this);
    auto* cam = camera.Get();
    if (!cam) throw engine::NullReferenceException("_CityTouchMovePer: the city camera is not set");
    _cameraTransform = &cam->transform();
    // Turns the pitch into the angle from the vertical, in radians: a pitch of 60 gives (90 - 60)
    // / 180 * 3.1416, about 0.524.
    float q = (90 - _cameraTransform->eulerAngles().x) / 180;
    sita = static_cast<float>(static_cast<double>(q) * 3.1416);
    ScreenH = DesignFactor(1080, engine::Screen::height());
    ScreenW = DesignFactor(1920, engine::Screen::width());
}

void _CityTouchMovePer::OnEnable() {
    // Each enable centres the box on where the camera is at that moment. The transform is null
    // when Awake threw for a missing camera.
    if (_cameraTransform) _centerPos = _cameraTransform->position();
}

void _CityTouchMovePer::OnDisable() { _touching = false; }

void _CityTouchMovePer::OnDestroy() {
    // Only the current holder clears the reference, so a controller that woke later stays
    // registered when this one goes.
    if (InstanceRef().Get() == this) InstanceRef().Reset();
}

void _CityTouchMovePer::Update() {
    if (engine::Input::touchCount() >= 2 || !engine::Input::GetMouseButtonDown(0)) return;
    if (GLobal::IsTouchOnUI()) engine::Debug::Log("on ui");
    else MapTouchEvent.Broadcast();
}

Vector3 _CityTouchMovePer::GetPosOffset() const { return {(MaxX - MinX) / 2, Y, (MaxZ - MinZ) / 2}; }

void _CityTouchMovePer::DoMove(Vector3 pos) {
    // Both margins of an axis count on both sides: with MinX and MaxX at 2 and a centre of 10, x
    // may run from 6 to 14.
    float loX = _centerPos.x - MinX - MaxX, hiX = _centerPos.x + MaxX + MinX;
    float loZ = _centerPos.z - MinZ - MaxZ, hiZ = _centerPos.z + MaxZ + MinZ;
    if (pos.x < loX || pos.x > hiX || pos.z < loZ || pos.z > hiZ) {
        CameraMath::ClampBox box{loX, hiX, loZ, hiZ};
        // Passing the same height as lower and upper bound leaves y as it is.
        pos = CameraMath::ClampToBox(pos, box, pos.y, pos.y);
    }
    _cameraTransform->set_position(pos);
}

void _CityTouchMovePer::MoveToMap(Vector3 targetpos) {
    if (!_cameraTransform) throw engine::NullReferenceException("_CityTouchMovePer: the city camera is not set");
    float h = _cameraTransform->position().y;
    // Moves the camera back along z so that its view axis meets the target at ground height 0:
    // from height 10 with a tangent of 0.5, z is 5 less than the target's.
    DoMove({targetpos.x, h, static_cast<float>(targetpos.z - h * std::tan(static_cast<double>(sita)))});
}

void _CityTouchMovePer::DoAroundCity(Vector3 point, Vector3 axis, float angle, float time) {
    engine::Ref<_CityTouchMovePer> self(this);
    // The tween reports the total angle, while RotateAround needs a step, so the angle already
    // applied is kept here. Reports of 10 and then 25 turn by 10 and then 15.
    auto turned = std::make_shared<float>(0);
    engine::Tween::Float(0, angle, time,
                         [self, point, axis, turned](float x) {
                             auto* c = self.Get();
                             if (!c) return;
                             c->transform().RotateAround(point, axis, x - *turned);
                             *turned = x;
                         })
        ->SetDelay(2);
}

// A turn started by DoAroundCity is not stopped by this.
void _CityTouchMovePer::StopMove() {
    _touching = false;
    _velocity = Vector3::zero();
}

}  // namespace bx

// Scenes and templates stored as data make the controller by its type name.
namespace {
const bool kRegistered = [] {
    using R = engine::ComponentRegistry;
    using C = bx::_CityTouchMovePer;
    const std::string type = "_CityTouchMovePer";
    R::Register<C>(type);
    R::Field(&C::Y, type, "Y");
    R::Field(&C::MaxX, type, "MaxX");
    R::Field(&C::MinX, type, "MinX");
    R::Field(&C::MaxZ, type, "MaxZ");
    R::Field(&C::MinZ, type, "MinZ");
    R::Field(&C::camera, type, "camera");
    return true;
}();
}  // namespace
