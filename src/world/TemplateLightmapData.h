#pragma once
// Restores the baked lightmaps of an object made from a template: the
// template's lightmaps join the scene's list (a map already there is shared,
// found by its colour texture) and every listed renderer is pointed at its
// map's place in the scene list with its baked scale and offset.
#include <cstdint>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace bx {

class TemplateLightmapData : public engine::Component {
public:
    // Where the template's maps go in the scene list.
    struct LightmapPlan {
        std::vector<int32_t> indices;  // per template map, its index in the new scene list
        std::vector<size_t> added;     // the template maps appended, in order
    };
    // Each template map takes the last scene entry with the same colour
    // texture, else a new entry after the scene's (in template order).
    static LightmapPlan PlanLightmaps(const std::vector<const engine::Texture2D*>& sceneColours,
                                      const std::vector<const engine::Texture2D*>& templateColours);
};

}  // namespace bx
