/*
 * Sorts one press into click, long press or broken long press from the pointer's travel and a
 * delayed check. OnMouseDown stores the start position and schedules CheckLongClick, OnMouseDrag
 * keeps _aftpos current, and OnMouseUp decides by the distance between the two. _press and _held
 * tell a late check whether its press is still the one going on.
 */
#include "world/ModelClick.h"

#include "app/BXApplication.h"
#include "engine/ComponentRegistry.h"
#include "util/GLobal.h"

namespace bx {

namespace {
engine::Vector2 Pointer() { return engine::Vector2(engine::Input::mousePosition()); }
}  // namespace

// The application may already be gone when this runs, so it is looked up before the stop; the
// handle is cleared either way.
void ModelClick::EndCheck() {
    if (_check.IsRunning() && BXApplication::TryInstance()) BXApplication::Stop(_check);
    _check = {};
}

void ModelClick::OnMouseDown() {
    if (GLobal::IsTouchOnUI()) return;
    _pos = _aftpos = Pointer();
    _pressState = PressState::Click;
    if (_pressDownCallback) _pressDownCallback(_pos);
    EndCheck();  // an older press's check ends with it
    // The check carries its press number: if the check of press 4 runs after press 5 began, 4
    // differs from 5 and it returns.
    int press = ++_press;
    _held = true;
    if (_longClickCallBack) {
        engine::Ref<ModelClick> self(this);
        _check = BXApplication::PerformWithDelay(0.2f, [self, press] {
            if (auto* m = self.Get()) m->CheckLongClick(press);
        });
    }
}

void ModelClick::CheckLongClick(int press) {
    if (press != _press || !_held) return;
    if (engine::Vector2::Distance(_pos, _aftpos) < 10 && _pressState == PressState::Click && _longClickCallBack) {
        _pressState = PressState::LongClick;
        _longClickCallBack(_aftpos);
    }
}

void ModelClick::OnMouseDrag() {
    engine::Vector2 p = Pointer();
    _aftpos = p;
    if (_pressState == PressState::LongClick && engine::Vector2::Distance(_pos, p) > 10 && _breakLongClickCallback) {
        _breakLongClickCallback(_aftpos);
        _pressState = PressState::None;
    }
}

void ModelClick::OnMouseUp() {
    _held = false;  // the press is over, wherever it ends
    EndCheck();
    if (GLobal::IsTouchOnUI()) return;
    if (_pressUpCallback) _pressUpCallback(_aftpos);
    if (engine::Vector2::Distance(_pos, _aftpos) >= 10) return;
    if (_pressState == PressState::Click && _clickCallback) {
        _clickCallback(_aftpos);
        _pressState = PressState::None;
        return;
    }
    // The break is reported 10 pixels off on both axes: a last position of (100, 200) is passed as
    // (110, 210), about 14 pixels away.
    if (_pressState == PressState::LongClick && _breakLongClickCallback)
        _breakLongClickCallback(_aftpos + engine::Vector2{10, 10});
    _pressState = PressState::None;
}

void ModelClick::OnDisable() {
    _held = false;
    EndCheck();
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::ModelClick>("ModelClick");
    return true;
}();
}  // namespace
