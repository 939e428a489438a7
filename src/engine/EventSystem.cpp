#include "engine/EventSystem.h"

namespace engine {

bool EventSystem::HasCurrent() { return false; }
void EventSystem::RaycastAll(Vector2, std::vector<RaycastResult>&) {}
Vector2 EventSystem::PointerPosition() { return {}; }

}  // namespace engine
