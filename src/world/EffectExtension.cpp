#include "world/EffectExtension.h"

#include <vector>

#include "engine/Exceptions.h"

namespace bx {

void EffectExtension::SetLayerToChildren(engine::GameObject* obj, int32_t layer) {
    if (!obj) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: obj");
    // Depth-first without recursion: effect trees can be deep.
    std::vector<engine::GameObject*> stack{obj};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        o->set_layer(layer);
        for (auto& child : o->children()) stack.push_back(child.get());
    }
}

}  // namespace bx
