#pragma once
// Input records: the mouse (buttons 0 left, 1 right, 2 middle, position,
// wheel) and touches with their phases, as one frame sees them.
//
// Input is fed (by tests, by bx-player's input script) through InputFeed and
// takes effect at the start of the next frame: the engine latches what was
// fed, in order, before any component starts or updates. Within a frame the
// records stand still; "down" and "up" hold for exactly the frame in which
// the press or release was latched, and a touch that ended is reported once
// with its Ended or Canceled phase, then dropped.
//
// Touches stand in for the mouse while mouse simulation is on (the default):
// the first touch drives button 0 and the pointer position, the second
// touch drives button 1 (its start is "button 1 down"), each by its phase.
// Main thread only; the records belong to the running engine.
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;   // moved since the last frame
    float deltaTime = 0;     // since the last change of the touch
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

namespace Input {
// Held this frame; pressed or released in this frame.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
// The pointer in screen pixels (z 0).
Vector3 mousePosition();
// The wheel's movement this frame (y: notches, positive away from the user).
Vector2 mouseScrollDelta();
bool mousePresent();
int touchCount();
// Touch `index` of this frame; throws ArgumentException past touchCount.
Touch GetTouch(int index);
const std::vector<Touch>& touches();
bool touchSupported();
bool multiTouchEnabled();
void set_multiTouchEnabled(bool enabled);
bool simulateMouseWithTouches();
void set_simulateMouseWithTouches(bool enabled);
}  // namespace Input

// What the player does, for the next frame. Each call is an event; events
// are applied in order when the next frame latches them.
namespace InputFeed {
void MoveMouse(Vector2 screenPosition);
void PressMouse(int button);
void ReleaseMouse(int button);
// Convenience: move, then press or release button 0.
void PressMouseAt(Vector2 screenPosition, int button = 0);
void ReleaseMouseAt(Vector2 screenPosition, int button = 0);
void Scroll(Vector2 delta);
// A finger touches, moves, lifts or is cancelled. A begin for a finger that
// is down, or a move, end or cancel for one that is not, is ignored with a
// warning.
void BeginTouch(int fingerId, Vector2 screenPosition);
void MoveTouch(int fingerId, Vector2 screenPosition);
void EndTouch(int fingerId);
void CancelTouch(int fingerId);
// Latches the fed events as the current frame's input. The engine calls it
// at the start of every frame; benchmarks that drive the input module
// without whole frames call it themselves.
void Latch();
// Events fed and not yet latched.
size_t PendingCount();
}  // namespace InputFeed

// Mouse reports of 3D objects: a component on the object of the collider
// that the pointer pressed (through the cameras, see MouseEvents.cpp) gets
// OnMouseDown in the frame of the press, OnMouseDrag every later frame while
// button 0 is held (wherever the pointer is), and at the release
// OnMouseUpAsButton when the pointer is over the same collider again, then
// OnMouseUp.
// They come in the frame's input step, before Start and Update, whether or
// not the pointer is over the UI.
class IMouseHandler {
public:
    virtual ~IMouseHandler() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
};

}  // namespace engine
