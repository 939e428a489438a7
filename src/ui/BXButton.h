#pragma once
// The framework's button: a click sound on every press, a long press that
// suppresses the click, and extra pointer down, up and click callbacks.
//
// Press states: None -(down)-> Click -(LongClickTime of game time, with a
// long-press callback)-> LongClick -(up)-> None; Click -(up)-> Click
// -(click)-> None. A release outside the button leaves Click until the next
// press or click. Only the primary button of an active, interactable button
// counts. A long-press check belongs to its press: a new press, a release or
// the button going away ends it, so it never fires for a press that ended.
#include <string>

#include "engine/Routine.h"
#include "engine/Widgets.h"

namespace bx {

class BXButton : public engine::ui::Button {
public:
    enum class PressState { None = 0, Click = 1, LongClick = 2 };
    using PointerCallback = engine::Delegate<void(engine::PointerEventData&)>;

    // Editor-set.
    float LongClickTime = 0.2f;  // seconds of game time
    bool m_IsPlaySound = true;
    std::string m_SoundId = "UI_btn_tongyongdianji";
    float m_Volume = 1;
    float m_Pitch = 1;

    void SetPointerDown(PointerCallback callback) { _onPointerDown = std::move(callback); }
    void SetPointerUp(PointerCallback callback) { _onPointerUp = std::move(callback); }
    void SetPointerClick(PointerCallback callback) { _onPointerClick = std::move(callback); }
    // Empties all three extra callbacks.
    void RemovePointerDownAndUp();
    engine::Action BeginLongClick() const { return _beginLongClick; }
    void set_BeginLongClick(engine::Action callback) { _beginLongClick = std::move(callback); }
    engine::Action BreakLongClick() const { return _breakLongClick; }
    void set_BreakLongClick(engine::Action callback) { _breakLongClick = std::move(callback); }
    const std::string& SoundId() const { return m_SoundId; }
    void set_SoundId(std::string id) { m_SoundId = std::move(id); }
    bool IsPlaySound() const { return m_IsPlaySound; }
    void set_IsPlaySound(bool play) { m_IsPlaySound = play; }
    float Volume() const { return m_Volume; }
    void set_Volume(float v) { m_Volume = v; }
    float Pitch() const { return m_Pitch; }
    void set_Pitch(float p) { m_Pitch = p; }
    PressState pressState() const { return _pressState; }

    // The click sound on the operation channel; without an audio manager a
    // warning and no sound.
    void PlaySound();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void OnDisable() override;
    // The primary button on an active, interactable button.
    bool Counts(const engine::PointerEventData& eventData) const;

private:
    void CheckLongClick(int press);
    void EndLongClickCheck();

    PressState _pressState = PressState::None;
    PointerCallback _onPointerDown, _onPointerUp, _onPointerClick;
    engine::Action _beginLongClick, _breakLongClick;
    engine::RoutineHandle _longClickCheck;
    int _press = 0;       // the number of the current press
    bool _held = false;   // the current press has not been released
};

}  // namespace bx
