#include "engine/Template.h"

namespace engine {

GameObject* ObjectTemplate::Instantiate(GameObject* parent) const {
    if (!_builder) throw NullReferenceException("template '" + _name + "' has no content");
    GameObject* made = _builder(parent);
    if (!made) throw NullReferenceException("template '" + _name + "' made nothing");
    return made;
}

}  // namespace engine
