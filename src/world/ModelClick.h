#pragma once
// Turns the engine's mouse reports of a press on its object's collider into
// five callbacks: press down, press up, click (a release within 10 pixels
// before any long press), long press (held still 0.2 s of game time) and
// the break of a long press (moving more than 10 pixels away, or releasing).
// A press or release over the UI is ignored. Positions are screen pixels.
//
// Press states: a press sets Click; Click -> LongClick by the long-press
// check, or -> None at a release within 10 pixels; LongClick -> None when
// the pointer moves more than 10 pixels away while a break callback is set,
// or at a release within 10 pixels. A release 10 or more pixels away, or
// over the UI, leaves the state until the next press. A long-press check
// belongs to its press: it never fires once that press has been released or
// a newer press began.
#include <cstdint>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace bx {

class ModelClick : public engine::Component, public engine::IMouseHandler {
public:
    enum class PressState : int32_t { Click = 0, LongClick = 1, None = 2 };
    using Callback = engine::Delegate<void(engine::Vector2)>;

    void set_ClickCallback(Callback c) { _clickCallback = std::move(c); }
    void set_LongClickCallBack(Callback c) { _longClickCallBack = std::move(c); }
    void set_BreakLongClickCallback(Callback c) { _breakLongClickCallback = std::move(c); }
    void set_PressDownCallback(Callback c) { _pressDownCallback = std::move(c); }
    Callback PressUpCallback() const { return _pressUpCallback; }
    void set_PressUpCallback(Callback c) { _pressUpCallback = std::move(c); }
    PressState pressState() const { return _pressState; }

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    // A release over the same object does nothing of its own.
    void OnMouseUpAsButton() override {}

protected:
    void OnDisable() override;

private:
    void CheckLongClick(int press);
    void EndCheck();

    Callback _clickCallback, _longClickCallBack, _breakLongClickCallback, _pressDownCallback, _pressUpCallback;
    PressState _pressState = PressState::Click;
    engine::Vector2 _pos, _aftpos;
    engine::RoutineHandle _check;
    int _press = 0;
    bool _held = false;
};

}  // namespace bx
