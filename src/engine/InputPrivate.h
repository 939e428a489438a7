#pragma once
// The running engine's input records. Not for use outside src/engine.
#include <variant>
#include <vector>

#include "engine/Input.h"

namespace engine::detail {

struct InputState {
    struct MouseMove { Vector2 position; };
    struct MouseButton { int button; bool down; };
    struct Wheel { Vector2 delta; };
    struct TouchEvent { int fingerId; Vector2 position; TouchPhase phase; };
    using Event = std::variant<MouseMove, MouseButton, Wheel, TouchEvent>;

    std::vector<Event> pending;
    std::vector<Event> latching;  // the events being latched (kept for its capacity)
    // the fed mouse, before touches stand in for it
    Vector2 fedPosition;
    bool fedHeld[3] = {false, false, false};
    bool fedDown[3] = {false, false, false};
    bool fedUp[3] = {false, false, false};
    // this frame
    Vector2 position;
    bool held[3] = {false, false, false};
    bool down[3] = {false, false, false};
    bool up[3] = {false, false, false};
    Vector2 scroll;
    std::vector<Touch> touches;
    std::vector<double> touchChangedAt;  // beside touches: when each last changed
    bool multiTouch = true;
    bool simulateMouse = true;
};

InputState& Inputs();
// Sends the mouse reports of 3D objects for this frame's input.
void SendMouseEvents();

}  // namespace engine::detail
