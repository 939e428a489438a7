/*
 * Turns pointer events into a sound, a click or a long press. A press gets its number from _press
 * and starts a delayed check carrying it; release, click, disable and the next press then act on
 * the same _pressState, _held and _longClickCheck. Release has to run before click, since it turns
 * a finished long press into None and the click then finds nothing to fire.
 */
#include "ui/BXButton.h"

#include "app/BXApplication.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "world/AudioManager.h"

namespace bx {

bool BXButton::Counts(const engine::PointerEventData& e) const {
    return e.button == engine::InputButton::Left && IsActive() && IsInteractable();
}

void BXButton::RemovePointerDownAndUp() {
    _onPointerDown = nullptr;
    _onPointerUp = nullptr;
    _onPointerClick = nullptr;
}

void BXButton::PlaySound() {
    if (!m_IsPlaySound) return;
    auto manager = AudioManager::Instace();
    if (!manager) {
        engine::Debug::LogWarning("AudioManager.Instace is null ,can't use AudioManager.PlaySound()");
        return;
    }
    manager->PlaySound(BXAudioType::AS_Operation, m_SoundId, m_Volume, 0, 0, m_Pitch, true);
}

void BXButton::EndLongClickCheck() {
    // Stopping goes through the application, so its presence is checked first; the handle is
    // emptied either way.
    if (_longClickCheck.IsRunning() && BXApplication::TryInstance()) BXApplication::Stop(_longClickCheck);
    _longClickCheck = {};
}

void BXButton::OnPointerDown(engine::PointerEventData& e) {
    if (!Counts(e)) return;
    Button::OnPointerDown(e);
    if (_onPointerDown) _onPointerDown(e);
    PlaySound();
    _pressState = PressState::Click;
    EndLongClickCheck();  // an older press's check ends with it
    int press = ++_press;
    _held = true;
    if (_beginLongClick) {
        // The delayed call keeps a Ref and looks the button up again when it fires, so a button
        // gone by then is skipped.
        engine::Ref<BXButton> self(this);
        _longClickCheck = BXApplication::PerformWithDelay(LongClickTime, [self, press] {
            if (auto* b = self.Get()) b->CheckLongClick(press);
        });
    }
}

void BXButton::CheckLongClick(int press) {
    // A check from press 3 that fires when _press is 4 does nothing, nor does one whose press was
    // released.
    if (press != _press || !_held) return;
    if (_pressState == PressState::Click && _beginLongClick) {
        _pressState = PressState::LongClick;
        _beginLongClick();
    }
}

void BXButton::OnPointerUp(engine::PointerEventData& e) {
    if (!Counts(e)) return;
    Button::OnPointerUp(e);
    _held = false;
    if (_pressState == PressState::Click && _longClickCheck.IsRunning()) {
        EndLongClickCheck();
    } else if (_pressState == PressState::LongClick) {
        // Cleared ahead of the callback, so the click event that may follow this release is
        // ignored.
        _pressState = PressState::None;
        if (_breakLongClick) _breakLongClick();
    }
    if (_onPointerUp) _onPointerUp(e);
}

void BXButton::OnPointerClick(engine::PointerEventData& e) {
    if (!Counts(e)) return;
    if (_pressState == PressState::Click) {
        // The base click handler is not called; onClick is invoked here, so a long press can hold
        // it back.
        onClick.Invoke();
        if (_onPointerClick) _onPointerClick(e);
    }
    _pressState = PressState::None;
}

void BXButton::OnDisable() {
    _held = false;
    EndLongClickCheck();
    Button::OnDisable();
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::BXButton>("BXButton");
    engine::ComponentRegistry::Field(&bx::BXButton::LongClickTime, "BXButton", "LongClickTime");
    engine::ComponentRegistry::Field(&bx::BXButton::m_IsPlaySound, "BXButton", "m_IsPlaySound");
    engine::ComponentRegistry::Field(&bx::BXButton::m_SoundId, "BXButton", "m_SoundId");
    engine::ComponentRegistry::Field(&bx::BXButton::m_Volume, "BXButton", "m_Volume");
    engine::ComponentRegistry::Field(&bx::BXButton::m_Pitch, "BXButton", "m_Pitch");
    return true;
}();
}  // namespace
