/*
 * Turns fed input events into the mouse and touch state that a frame reads. The InputFeed calls
 * queue events; Latch, run at the start of a frame, clears what held for one frame, applies the
 * queue in order and then works out the mouse the queries see. That mouse is kept apart from the
 * fed one, because touches can drive it. Between two latches the queries therefore give the same
 * answers, however many events are fed.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/EnginePrivate.h"
#include "engine/Exceptions.h"
#include "engine/InputPrivate.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace detail {
InputState& Inputs() { return Facility<InputState>(); }
}  // namespace detail

namespace {
using detail::InputState;

// The per-button arrays are indexed by 0 to 2. Feeding another button throws, while querying one
// gives false.
bool ValidButton(int button) { return button >= 0 && button < 3; }

// The index found also serves `touchChangedAt`, which runs parallel to `touches`; add to and erase
// from both together.
int FindTouch(const InputState& s, int fingerId) {
    for (size_t i = 0; i < s.touches.size(); ++i)
        if (s.touches[i].fingerId == fingerId) return static_cast<int>(i);
    return -1;
}

bool Finished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

void ApplyTouch(InputState& s, const InputState::TouchEvent& e, double now) {
    int at = FindTouch(s, e.fingerId);
    // A finished touch stays listed until the next latch, so being found is not enough to count as
    // down.
    bool live = at >= 0 && !Finished(s.touches[static_cast<size_t>(at)].phase);
    if (e.phase == TouchPhase::Began) {
        if (live) {
            Debug::LogWarning("input: finger " + std::to_string(e.fingerId) + " is already down");
            return;
        }
        if (at >= 0) {  // ended this frame and down again: a new touch
            s.touches.erase(s.touches.begin() + at);
            s.touchChangedAt.erase(s.touchChangedAt.begin() + at);
        }
        // With multi-touch off, a new finger is dropped while any touch is listed, even one that
        // finished in this latch. Later events of the dropped finger then end in the "is not down"
        // warning.
        if (!s.multiTouch && !s.touches.empty()) return;
        Touch t;
        t.fingerId = e.fingerId;
        t.position = e.position;
        t.phase = TouchPhase::Began;
        s.touches.push_back(t);
        s.touchChangedAt.push_back(now);
        return;
    }
    if (!live) {
        Debug::LogWarning("input: finger " + std::to_string(e.fingerId) + " is not down");
        return;
    }
    auto& t = s.touches[static_cast<size_t>(at)];
    auto& changed = s.touchChangedAt[static_cast<size_t>(at)];
    // Measured from this touch's previous event, not from the last frame: down at 2.0 s and moved
    // at 2.5 s gives 0.5.
    t.deltaTime = static_cast<float>(now - changed);
    changed = now;
    if (e.phase == TouchPhase::Moved) {
        // Adds up over the moves of one latch: x going 10, 14, 20 gives a delta of 4 + 6 = 10.
        t.deltaPosition += e.position - t.position;
        t.position = e.position;
        // A touch that begins and moves in one latch still reads Began, so the frame does not miss
        // its start.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    } else {
        // End and cancel events carry no position, so the touch keeps its last one.
        t.phase = e.phase;
    }
}

void Feed(InputState::Event e) { detail::Inputs().pending.push_back(std::move(e)); }
}  // namespace

namespace InputFeed {

void MoveMouse(Vector2 p) { Feed(InputState::MouseMove{p}); }
void PressMouse(int button) {
    if (!ValidButton(button)) throw ArgumentOutOfRangeException("button");
    Feed(InputState::MouseButton{button, true});
}
void ReleaseMouse(int button) {
    if (!ValidButton(button)) throw ArgumentOutOfRangeException("button");
    Feed(InputState::MouseButton{button, false});
}
// Both events normally land in the same latch, and a frame sees the last position fed to it, not
// the one at each press.
void PressMouseAt(Vector2 p, int button) {
    MoveMouse(p);
    PressMouse(button);
}
void ReleaseMouseAt(Vector2 p, int button) {
    MoveMouse(p);
    ReleaseMouse(button);
}
void Scroll(Vector2 delta) { Feed(InputState::Wheel{delta}); }
void BeginTouch(int fingerId, Vector2 p) { Feed(InputState::TouchEvent{fingerId, p, TouchPhase::Began}); }
void MoveTouch(int fingerId, Vector2 p) { Feed(InputState::TouchEvent{fingerId, p, TouchPhase::Moved}); }
void EndTouch(int fingerId) { Feed(InputState::TouchEvent{fingerId, {}, TouchPhase::Ended}); }
void CancelTouch(int fingerId) { Feed(InputState::TouchEvent{fingerId, {}, TouchPhase::Canceled}); }
size_t PendingCount() { return detail::Inputs().pending.size(); }

void Latch() {
    auto& s = detail::Inputs();
    double now = Time::unscaledTime();
    // What held only for the last frame.
    for (int b = 0; b < 3; ++b) s.fedDown[b] = s.fedUp[b] = false;
    s.scroll = {};
    // Walks backwards so that an erase does not shift the indices still to be visited.
    for (size_t i = s.touches.size(); i-- > 0;)
        if (Finished(s.touches[i].phase)) {
            s.touches.erase(s.touches.begin() + static_cast<long>(i));
            s.touchChangedAt.erase(s.touchChangedAt.begin() + static_cast<long>(i));
        }
    for (auto& t : s.touches) {
        // Set before the events are applied, so a touch without an event this frame reads
        // Stationary with no movement.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.latching.clear();
    // The queue is moved out first; an event fed while the loop runs waits for the next latch.
    s.latching.swap(s.pending);
    for (auto& e : s.latching) {
        if (auto* m = std::get_if<InputState::MouseMove>(&e)) {
            s.fedPosition = m->position;
        } else if (auto* b = std::get_if<InputState::MouseButton>(&e)) {
            // Only a change of state counts: pressing a held button does nothing. A press and
            // release in one latch set both down and up and leave the button not held.
            if (b->down && !s.fedHeld[b->button]) {
                s.fedHeld[b->button] = true;
                s.fedDown[b->button] = true;
            } else if (!b->down && s.fedHeld[b->button]) {
                s.fedHeld[b->button] = false;
                s.fedUp[b->button] = true;
            }
        } else if (auto* w = std::get_if<InputState::Wheel>(&e)) {
            s.scroll += w->delta;
        } else {
            ApplyTouch(s, std::get<InputState::TouchEvent>(e), now);
        }
    }
    // The mouse as the frame sees it: as fed, or driven by the touches.
    s.position = s.fedPosition;
    for (int b = 0; b < 3; ++b) {
        s.held[b] = s.fedHeld[b];
        s.down[b] = s.fedDown[b];
        s.up[b] = s.fedUp[b];
    }
    // The first two listed touches act as buttons 0 and 1, by list order and not by finger id. The
    // fed values stay untouched, so the mouse returns to its fed position once no touch is listed.
    if (s.simulateMouse && !s.touches.empty()) {
        s.position = s.touches[0].position;
        for (int b = 0; b < 2; ++b) {
            // With one touch, button 1 keeps its fed state.
            if (static_cast<size_t>(b) >= s.touches.size()) continue;
            auto phase = s.touches[static_cast<size_t>(b)].phase;
            s.held[b] = !Finished(phase);
            // A fed press or release still shows beside the touch's own, whereas `held` follows
            // the touch alone.
            s.down[b] = s.down[b] || phase == TouchPhase::Began;
            s.up[b] = s.up[b] || Finished(phase);
        }
    }
}

}  // namespace InputFeed

namespace detail {
void BeginFrameInput() {
    // Latched first, so the state is already this frame's when the mouse events are sent.
    InputFeed::Latch();
    SendMouseEvents();
}
}  // namespace detail

namespace Input {
bool GetMouseButton(int button) { return ValidButton(button) && detail::Inputs().held[button]; }
bool GetMouseButtonDown(int button) { return ValidButton(button) && detail::Inputs().down[button]; }
bool GetMouseButtonUp(int button) { return ValidButton(button) && detail::Inputs().up[button]; }
Vector3 mousePosition() { return detail::Inputs().position; }
Vector2 mouseScrollDelta() { return detail::Inputs().scroll; }
bool mousePresent() { return true; }
int touchCount() { return static_cast<int>(detail::Inputs().touches.size()); }
Touch GetTouch(int index) {
    auto& t = detail::Inputs().touches;
    if (index < 0 || static_cast<size_t>(index) >= t.size()) throw ArgumentException("Index out of bounds.");
    return t[static_cast<size_t>(index)];
}
// The list itself, not a copy: the next latch changes it under a caller who keeps the reference.
const std::vector<Touch>& touches() { return detail::Inputs().touches; }
bool touchSupported() { return true; }
bool multiTouchEnabled() { return detail::Inputs().multiTouch; }
void set_multiTouchEnabled(bool enabled) { detail::Inputs().multiTouch = enabled; }
bool simulateMouseWithTouches() { return detail::Inputs().simulateMouse; }
void set_simulateMouseWithTouches(bool enabled) { detail::Inputs().simulateMouse = enabled; }
}  // namespace Input

}  // namespace engine
