/*
 * Drives the map camera from touches and from scripted moves. Awake runs CaculParam, which derives
 * the view slope, the ground width and the first clamp box that the later steps rely on. Update
 * then turns input into drag, pinch or glide steps, which end in the immediate DoMove, where the
 * position is clamped, set and announced. The box depends on height, so a pinch or a move to a
 * given height calls ReCaculBorder before DoMove. Scripted tweens set _lockTouch, which keeps
 * Update from moving the camera until they complete.
 */
#include "world/_MapTouchMovePer.h"

#include <cmath>
#include <string>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "ui/ScreenAdapt.h"
#include "util/GLobal.h"

namespace bx {

using engine::Vector2;
using engine::Vector3;

namespace {
engine::Ref<_MapTouchMovePer>& InstanceRef() {
    static engine::Ref<_MapTouchMovePer> instance;
    return instance;
}

const std::string& GroundLayer() {
    static const std::string name = "GROUND";
    return name;
}

// The screen-to-design factor of one screen side; 0 for a screen of no size,
// so that a drag moves nothing.
float DesignFactor(float design, int pixels) { return pixels > 0 ? design / static_cast<float>(pixels) : 0.0f; }
}  // namespace

_MapTouchMovePer* _MapTouchMovePer::Instance() { return InstanceRef().Get(); }

// ---- [SECTION] lifecycle ----------------------------------------------------------------

void _MapTouchMovePer::Awake() {
    // The controller that wakes last becomes the instance.
    InstanceRef() = engine::Ref<_MapTouchMovePer>(this);
    _cameraTransform = &transform();
    _lockTouch = false;
    CaculParam();
}

// Forgets the press in progress, so that it is neither dragged on nor taken for a tap after the
// component is enabled again.
void _MapTouchMovePer::OnDisable() {
    _touching = false;
    _isDragging = false;
    _pressIsTap = false;
}

void _MapTouchMovePer::OnDestroy() {
    // Leaves the reference alone when another controller has taken it over.
    if (InstanceRef().Get() == this) InstanceRef().Reset();
}

// ---- [SECTION] derived values, box and zoom class -------------------------------------------

Vector3 _MapTouchMovePer::GroundPoint(Vector3 screenPoint, engine::RaycastHit& hit) const {
    auto* cam = camera.Get();
    if (!cam) throw engine::NullReferenceException("_MapTouchMovePer: the map camera is not set");
    int layer = engine::LayerMask::NameToLayer(GroundLayer());
    // An unknown layer name gives a negative index, which must not be made into a mask; a mask of
    // 0 lets the ray hit nothing.
    int mask = layer < 0 ? 0 : engine::LayerMask::MaskOf(layer);
    engine::Physics::Raycast(cam->ScreenPointToRay(screenPoint), hit, 1000, mask);
    return hit.point;
}

void _MapTouchMovePer::CaculParam() {
    auto* cam = camera.Get();
    if (!cam) throw engine::NullReferenceException("_MapTouchMovePer: the map camera is not set");
    // The camera has to stand at the lowest height before the rays below are cast, because the
    // ground width they measure is the one the box starts from at MinY.
    _cameraTransform->set_position({(MinX + MaxX) / 2, MinY, (MinZ + MaxZ) / 2});
    MoveEvent.Broadcast();

    _lockTouch = false;
    // These factors bring pixels to a 1920 by 1080 design size: a screen 2160 pixels high gives
    // 0.5.
    _screenH = DesignFactor(1080, engine::Screen::height());
    _screenW = DesignFactor(1920, engine::Screen::width());
    Vector2 origin = ScreenAdapt::RealOrigin();
    float width = ScreenAdapt::RealWidth(), height = ScreenAdapt::RealHeight();
    // For an origin of (0, 60) and a visible area of 1920 by 960, the centre is (960, 540).
    _screenCenterPos = origin + Vector2(width, height) * 0.5f;

    auto slope = CameraMath::ViewSlopeOf(_cameraTransform->eulerAngles().x, cam->fieldOfView);
    _sita = slope.sita;
    _tan = slope.tan;
    _tan2 = slope.tan2;

    engine::RaycastHit hit;
    // The two rays go through the upper corners of the visible area, so w is the ground width
    // along its top edge. If both miss, both points are (0, 0, 0) and w is 0.
    Vector3 a = GroundPoint({origin.x, origin.y + height, 0}, hit);
    Vector3 b = GroundPoint({origin.x + width, origin.y + height, 0}, hit);
    float w = Vector3::Distance(a, b);

    // The camera is at MinY here, where the base sensitivity holds unscaled; ZoomRate adapts it to
    // other heights.
    _tmpSen = _sen;
    _cameraToGroundW = w;
    _rangeY = MaxY - MinY;
    // Widens the camera's x bounds by half the view to get the ground that may be seen: with MaxX
    // 790, MinX 258 and w 100, the edges are 840 and 208.
    _offsetMaxX = MaxX + w / 2;
    _offsetMinX = MinX - w / 2;
    auto box = CameraMath::FirstBox(MinX, MaxX, MinZ, MaxZ, w);
    _tmpMinX = box.minX;
    _tmpMaxX = box.maxX;
    _tmpMinZ = box.minZ;
    _tmpMaxZ = box.maxZ;
}

// Takes the height the camera is about to have, not the present one, so that the following DoMove
// clamps against the right box.
void _MapTouchMovePer::ReCaculBorder(float y) {
    CameraMath::BoxBasis basis{MinY, MinZ, MaxZ, _offsetMinX, _offsetMaxX, _cameraToGroundW, _tan, _tan2};
    auto box = CameraMath::BoxAtHeight(basis, y, Box());
    _tmpMinX = box.minX;
    _tmpMaxX = box.maxX;
    _tmpMinZ = box.minZ;
    _tmpMaxZ = box.maxZ;
    int32_t zoomClass = CameraMath::ZoomClass(y, MinY, _rangeY, _scaleCalss);
    if (zoomClass != _scaleCalss) {
        // The class is stored before the event goes out, so a listener that moves the camera
        // within the same class does not raise the event again.
        _scaleCalss = zoomClass;
        MapScaleEvent.Broadcast(zoomClass);
    }
}

// ---- [SECTION] moves ------------------------------------------------------------------------

Vector3 _MapTouchMovePer::DoMove(Vector3 pos) {
    // Clamps against the box as last computed, so a caller that changes the height must call
    // ReCaculBorder first. The position returned is the clamped one, which can differ from the one
    // asked for.
    pos = CameraMath::ClampToBox(pos, Box(), MinY, MaxY);
    _cameraTransform->set_position(pos);
    MoveEvent.Broadcast();
    return pos;
}

void _MapTouchMovePer::DoMove(Vector3 pos, float tweenTime, engine::Action finishCallback) {
    // Only the end point is clamped, once, before the tween starts.
    pos = CameraMath::ClampToBox(pos, Box(), MinY, MaxY);
    _lockTouch = true;
    engine::Ref<_MapTouchMovePer> self(this);
    engine::Tween::Move(*_cameraTransform, pos, tweenTime)
        ->OnUpdate([self] {
            if (auto* c = self.Get()) c->MoveEvent.Broadcast();
        })
        ->OnComplete([self, finishCallback] {
            // The lock is released before the callback runs, so a callback that starts another
            // tweened move keeps the lock that move sets.
            if (auto* c = self.Get()) c->_lockTouch = false;
            if (finishCallback) finishCallback();
        });
}

void _MapTouchMovePer::MoveToMapWithY(Vector3 targetpos, float tweenTime, engine::Action finishCallback) {
    float y = CameraMath::ClampHeight(targetpos.y, MinY, MaxY);
    // Steps back along z by the distance at which the view axis reaches the ground: from height
    // 200 with a tangent of 1, z is 200 less than the target's.
    Vector3 pos{targetpos.x, y,
                static_cast<float>(targetpos.z - y * std::tan(static_cast<double>(_sita)))};
    // Must come before either DoMove, which clamps to the box set here.
    ReCaculBorder(y);
    if (tweenTime > 0) {
        DoMove(pos, tweenTime, std::move(finishCallback));
    } else {
        DoMove(pos);
        if (finishCallback) finishCallback();
    }
}

void _MapTouchMovePer::MoveToMap(Vector3 targetpos, float tweenTime, engine::Action finishCallback) {
    MoveToMapWithY({targetpos.x, _cameraTransform->position().y, targetpos.z}, tweenTime, std::move(finishCallback));
}

void _MapTouchMovePer::MoveToMapWithMinY(Vector3 targetpos, float tweenTime, engine::Action finishCallback) {
    MoveToMapWithY({targetpos.x, MinY, targetpos.z}, tweenTime, std::move(finishCallback));
}

void _MapTouchMovePer::MoveToMapWithMaxY(Vector3 targetpos, float tweenTime, engine::Action finishCallback) {
    MoveToMapWithY({targetpos.x, MaxY, targetpos.z}, tweenTime, std::move(finishCallback));
}

void _MapTouchMovePer::MoveToCity(Vector3 targetpos, Vector3 offsetPos, float moveTime, engine::Action callback,
                                  bool playRoate, float angle) {
    // Checked before anything changes, so the exception does not leave input locked.
    if (playRoate && !_roateTransform)
        throw engine::NullReferenceException("_MapTouchMovePer.MoveToCity: the object to turn is not set");
    // A city view from at or below the lowest height is not held in the box,
    // but the height always stays within its range, so the camera never goes
    // below the ground it looks at.
    bool boxed = offsetPos.y > MinY;
    float y = CameraMath::ClampHeight(offsetPos.y, MinY, MaxY);
    Vector3 target{targetpos.x + offsetPos.x, y,
                   static_cast<float>(targetpos.z + offsetPos.z - y * std::tan(static_cast<double>(_sita)))};
    // ReCaculBorder is not called for this move, so the box is the one last computed and the zoom
    // class stays.
    if (boxed) target = CameraMath::ClampToBox(target, Box(), MinY, MaxY);

    _lockTouch = true;
    engine::Ref<_MapTouchMovePer> self(this);
    engine::Tween::LocalMove(*_cameraTransform, target, moveTime)
        ->SetEase(engine::Ease::OutQuad)
        ->OnComplete([self, callback] {
            if (callback) callback();
            if (auto* c = self.Get()) c->_lockTouch = false;
        });
    if (playRoate) engine::Tween::Rotate(_roateTransform->transform(), {0, angle, 0}, moveTime);
}

void _MapTouchMovePer::MoveOffsetPix(Vector3 pos, Vector3 startPos) {
    engine::RaycastHit hit;
    // The camera shifts by the difference of two ground points: if the start lies over x 10 and
    // the offset point over x 7, it moves by 3 along x. The result is clamped and input is locked
    // for the length of the tween, as in other tweened moves.
    Vector3 g1 = GroundPoint(startPos - pos, hit);
    Vector3 g2 = GroundPoint(startPos, hit);
    DoMove(_cameraTransform->position() + g2 - g1, 0.2f, [] {});
}

Vector3 _MapTouchMovePer::GetPointInScreenCenter() {
    engine::RaycastHit hit;
    // The centre is the one CaculParam last computed, so a changed screen size counts only after
    // it has run again.
    return GroundPoint({_screenCenterPos.x, _screenCenterPos.y, 0}, hit);
}

// Scripted tweens and their input lock are left as they are.
void _MapTouchMovePer::StopMove() {
    _touching = false;
    _isDragging = false;
    _pressIsTap = false;
    _velocity = Vector3::zero();
}

void _MapTouchMovePer::DoAroundCity(Vector3, Vector3, float angle, float time) {
    if (!_roateTransform)
        throw engine::NullReferenceException("_MapTouchMovePer.DoAroundCity: the object to turn is not set");
    // Turns the object without locking input, so the player can still move the map meanwhile.
    engine::Tween::Rotate(_roateTransform->transform(), {0, angle, 0}, time);
}

// ---- [SECTION] the frame: touches, drag, pinch, inertia ---------------------------------------

void _MapTouchMovePer::Update() {
    if (_lockTouch) {
        // Dropping the velocity keeps an earlier glide from going on once the scripted move ends.
        _velocity = Vector3::zero();
        return;
    }
    const auto& touches = engine::Input::touches();
    if (touches.size() <= 1) {
        if (engine::Input::GetMouseButtonDown(0)) {
            // Leaving before OnTouchDown means that _touching is not set, so a press that began on
            // the UI does not pan the map while held.
            if (GLobal::IsTouchOnUI()) return;
            OnTouchDown();
            // A press on the map stops a glide that is still running.
            _velocity = Vector3::zero();
        } else if (engine::Input::GetMouseButtonUp(0)) {
            OnTouchUp();
            _isDragging = false;
            // Turns the inertia back on after a pinch, which switches it off.
            _enableInertia = true;
        } else if (_touching) {
            // Set even while the finger rests, so HandleScroll goes on feeding the unchanged
            // position into the velocity.
            _isDragging = true;
            OnTouchMove();
        }
    } else {
        if (GLobal::IsTouchOnUI()) return;
        Vector2 t0 = touches[0].position, t1 = touches[1].position;
        if (engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButtonDown(1)) {
            _enableInertia = false;
            // Ends the one-finger press, so the finger left after a pinch neither pans the map nor
            // counts as a tap.
            _touching = false;
            _pressIsTap = false;
            _velocity = Vector3::zero();  // the drag before the pinch does not glide on after it
            // The stored distance is a tenth of the pixel distance: fingers 300 pixels apart give
            // 30. PinchUnits gets this scaled old value together with the new distance in plain
            // pixels, so both places that store it must use the same factor.
            _distance = Vector2::Distance(t0, t1) * 0.1f;
            // The ground point is taken once, when the pinch starts, and stays the zoom target
            // even if the fingers wander.
            _midTouchPosition = GroundPoint((t0 + t1) * 0.5f, _rayhHit);
            MapTouchEvent.Broadcast();
        }
        if (touches[0].phase == engine::TouchPhase::Moved || touches[1].phase == engine::TouchPhase::Moved) {
            float d = Vector2::Distance(t0, t1);
            ZoomRate(CameraMath::PinchUnits(_distance, d), _midTouchPosition);
            _distance = d * 0.1f;
        }
    }
    // Runs after the input step, so that during a drag the velocity is measured from this frame's
    // camera move.
    if (_enableInertia) HandleScroll();
}

void _MapTouchMovePer::OnTouchDown() {
    MapTouchEvent.Broadcast();
    _touching = true;
    _pressIsTap = true;
    _lastTouchPosition = _beginTouchPosition = engine::Input::mousePosition();
}

void _MapTouchMovePer::OnTouchUp() {
    Vector3 at = engine::Input::mousePosition();
    // Compares squared lengths: an offset of (6, 7) gives 85 and is a tap, (6, 8) gives 100 and is
    // not. _pressIsTap rules out a finger that went farther and came back.
    if (_touching && _pressIsTap && (at - _beginTouchPosition).sqrMagnitude() < 100)
        MapClickEvent.Broadcast(GroundPoint(_lastTouchPosition, _rayhHit));
    _touching = false;
    _pressIsTap = false;
}

void _MapTouchMovePer::OnTouchMove() {
    Vector3 at = engine::Input::mousePosition();
    Vector3 d = at - _lastTouchPosition;
    // Returns without updating the last position, so very small movements add up until they are
    // large enough for a step.
    if (d.sqrMagnitude() < 0.001f) return;
    _lastTouchPosition = at;
    if ((at - _beginTouchPosition).sqrMagnitude() >= 100) _pressIsTap = false;
    Move(d.x, d.y);
}

void _MapTouchMovePer::Move(float dx, float dy) {
    DoMove(CameraMath::DragStep(_cameraTransform->position(), _cameraTransform->right(), _cameraTransform->up(), dx,
                                dy, _tmpSen, _screenW, _screenH, _sita));
}

void _MapTouchMovePer::ZoomRate(int dz, Vector3 wordPosition) {
    // The pinch comes in whole units, and zero means there is nothing to zoom.
    if (dz == 0) return;
    auto target = CameraMath::ZoomTarget(_cameraTransform->position(), _cameraTransform->forward(), dz, wordPosition,
                                         MinY, MaxY);
    if (!target) return;  // no line toward the pinch point: the camera stays
    // The box for the new height has to be in place before DoMove clamps to it.
    ReCaculBorder(target->y);
    float height = DoMove(*target).y;
    // Sensitivity grows in proportion to height: with a base of 0.16 and MinY 100, a height of 250
    // gives 0.4. A MinY of 0 would divide by zero, so the old value is kept then.
    if (MinY != 0) _tmpSen = _sen * height / MinY;
}

void _MapTouchMovePer::HandleScroll() {
    // Unscaled time keeps the glide running at its normal pace when the game's time scale changes.
    float dt = engine::Time::unscaledDeltaTime();
    if (!_isDragging && _velocity != Vector3::zero()) {
        Vector3 p = _cameraTransform->position();
        CameraMath::Glide(_velocity, p, _decelerationRate, dt);
        // Glide updates both the velocity and p. Once it has brought the velocity to zero, the
        // camera is not moved and no MoveEvent is raised.
        if (_velocity != Vector3::zero()) DoMove(p);
    }
    Vector3 position = _cameraTransform->position();
    // Needs the position of the earlier frame, so _prevPosition may be updated only after this
    // line.
    if (_isDragging) _velocity = CameraMath::FollowVelocity(_velocity, position, _prevPosition, dt);
    if (position != _prevPosition) _prevPosition = position;
}

}  // namespace bx

// Scenes and templates stored as data make the controller by its type name.
namespace {
// The initialiser runs the registration at program start. It lists the scene-set fields only;
// values derived in CaculParam and the touch state are left out.
const bool kRegistered = [] {
    using R = engine::ComponentRegistry;
    using M = bx::_MapTouchMovePer;
    const std::string type = "_MapTouchMovePer";
    R::Register<M>(type);
    R::Field(&M::_sen, type, "_sen");
    R::Field(&M::_decelerationRate, type, "_decelerationRate");
    R::Field(&M::MaxX, type, "MaxX");
    R::Field(&M::MinX, type, "MinX");
    R::Field(&M::MaxY, type, "MaxY");
    R::Field(&M::MinY, type, "MinY");
    R::Field(&M::MaxZ, type, "MaxZ");
    R::Field(&M::MinZ, type, "MinZ");
    R::Field(&M::camera, type, "camera");
    R::Field(&M::_roateTransform, type, "_roateTransform");
    return true;
}();
}  // namespace
