#include "engine/EventSystem.h"

namespace engine {

bool EventSystem::HasCurrent() { return false; }
void EventSystem::RaycastAll(Vector2, std::vector<RaycastResult>&) {}
Vector2 Input::mousePosition() { return {}; }

}  // namespace engine
