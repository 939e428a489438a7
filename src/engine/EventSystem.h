#pragma once
// The UI event system: hit tests of the pointer against the UI. Until the UI
// model has raycasters there is no current event system, so every hit test
// answers "nothing hit".
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

struct RaycastResult {
    GameObject* gameObject = nullptr;  // the UI object hit
    float distance = 0;
};

namespace EventSystem {
// True when a UI event system is running in the scene.
bool HasCurrent();
// Appends every UI element under `screenPosition` (pixels), front first.
void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results);
// The pointer (mouse or first touch) in screen pixels; (0, 0) headless.
Vector2 PointerPosition();
}  // namespace EventSystem

}  // namespace engine
