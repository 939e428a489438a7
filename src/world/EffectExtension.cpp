#include "world/EffectExtension.h"

#include <vector>

#include "engine/Exceptions.h"

namespace bx {

namespace {
engine::GameObject* Checked(engine::GameObject* obj) {
    if (!obj) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: obj");
    return obj;
}
}  // namespace

void EffectExtension::SetLayerToChildren(engine::GameObject* obj, int32_t layer) {
    // Depth-first without recursion: effect trees can be deep.
    std::vector<engine::GameObject*> stack{Checked(obj)};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        o->set_layer(layer);
        for (auto& child : o->children()) stack.push_back(child.get());
    }
}

engine::ui::Canvas* EffectExtension::SeekCanvas(engine::GameObject* obj) {
    for (auto* o = Checked(obj)->parent(); o; o = o->parent())
        if (auto* c = o->GetComponent<engine::ui::Canvas>()) return c;
    return nullptr;
}

}  // namespace bx
