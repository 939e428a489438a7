#pragma once
// Operations that put effects (particles, meshes and other 3D renderers
// inside UI panels) in order under their canvas.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace bx {

class EffectExtension {
public:
    // Sets the layer of `obj` and of every object below it, inactive ones included.
    static void SetLayerToChildren(engine::GameObject* obj, int32_t layer);
    // The nearest canvas above `obj`: the search starts at its parent, so a
    // canvas on `obj` itself is skipped. Null when there is none.
    static engine::ui::Canvas* SeekCanvas(engine::GameObject* obj);
};

}  // namespace bx
