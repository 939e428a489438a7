#pragma once
// Restores the baked lightmaps of an object made from a template, when the
// component is created: the template's maps join the scene's lightmap list
// (a map already there, found by its colour texture, is shared; the last
// such entry is taken) and every listed renderer is pointed at its map's
// place in that list with its baked scale and offset. Two instances of one
// template share the entries the first one added.
//
// A renderer whose lightmapIndex is -1 (no baked light) or lies past the
// template's maps keeps the lightmap it has. A template with fewer
// directional maps than colour maps adds entries without a directional map.
#include <cstdint>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Renderer.h"

namespace bx {

class TemplateLightmapData : public engine::Component {
public:
    struct RendererInfo {
        engine::Ref<engine::Renderer> renderer;
        int32_t lightmapIndex = 0;            // into m_Lightmaps
        engine::Vector4 lightmapOffsetScale;  // the renderer's scale and offset in that map
    };
    // Baked in the editor.
    std::vector<RendererInfo> m_RendererInfo;
    std::vector<engine::Ref<engine::Texture2D>> m_Lightmaps;   // colour maps
    std::vector<engine::Ref<engine::Texture2D>> m_Lightmaps2;  // directional maps, same indices

    // Where the template's maps go in the scene list.
    struct LightmapPlan {
        std::vector<int32_t> indices;  // per template map, its index in the new scene list
        std::vector<size_t> added;     // the template maps appended, in order
    };
    // Each template map takes the last scene entry with the same colour
    // texture, else a new entry after the scene's (in template order).
    static LightmapPlan PlanLightmaps(const std::vector<const engine::Texture2D*>& sceneColours,
                                      const std::vector<const engine::Texture2D*>& templateColours);

    // Joins the maps to the scene's list and points the renderers at them
    // (what the component does when it is created).
    void Apply();

protected:
    void Awake() override { Apply(); }
};

}  // namespace bx
