/*
 * Merges a template's lightmaps into the scene's list and points the template's renderers at the
 * merged entries. PlanLightmaps works out the new indices without touching the scene; Apply
 * gathers the textures, follows the plan and writes the list back.
 */
#include "world/TemplateLightmapData.h"

#include "engine/ComponentRegistry.h"
#include "engine/Lightmaps.h"

namespace bx {

// With scene colours A, B and template colours B, C, the result is indices 1, 2 and added 1: B is
// shared, C goes in at slot 2, just past the scene's own.
TemplateLightmapData::LightmapPlan TemplateLightmapData::PlanLightmaps(
    const std::vector<const engine::Texture2D*>& sceneColours, const std::vector<const engine::Texture2D*>& templateColours) {
    LightmapPlan plan;
    plan.indices.reserve(templateColours.size());
    for (size_t i = 0; i < templateColours.size(); ++i) {
        int32_t found = -1;
        // The search runs to the end, so the last of several equal scene entries wins.
        for (size_t j = 0; j < sceneColours.size(); ++j)
            if (sceneColours[j] == templateColours[i]) found = static_cast<int32_t>(j);
        if (found < 0) {
            found = static_cast<int32_t>(sceneColours.size() + plan.added.size());
            plan.added.push_back(i);
        }
        plan.indices.push_back(found);
    }
    return plan;
}

void TemplateLightmapData::Apply() {
    if (m_RendererInfo.empty()) return;
    std::vector<engine::LightmapData> maps = engine::LightmapSettings::lightmaps();
    std::vector<const engine::Texture2D*> sceneColours, templateColours;
    for (auto& entry : maps) sceneColours.push_back(entry.lightmapColor.Get());
    for (auto& colour : m_Lightmaps) templateColours.push_back(colour.Get());
    const LightmapPlan plan = PlanLightmaps(sceneColours, templateColours);
    // Appending in the plan's order is what makes the planned indices true. A colour map without a
    // partner in m_Lightmaps2 gets an empty reference.
    for (size_t i : plan.added)
        maps.push_back({m_Lightmaps[i], i < m_Lightmaps2.size() ? m_Lightmaps2[i] : engine::Ref<engine::Texture2D>()});
    for (auto& info : m_RendererInfo) {
        auto* renderer = info.renderer.Get();
        // A stored index outside the template's maps leaves that renderer unchanged.
        if (!renderer || info.lightmapIndex < 0 || static_cast<size_t>(info.lightmapIndex) >= plan.indices.size()) continue;
        renderer->lightmapIndex = plan.indices[static_cast<size_t>(info.lightmapIndex)];
        renderer->lightmapScaleOffset = info.lightmapOffsetScale;
    }
    engine::LightmapSettings::set_lightmaps(std::move(maps));
}

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<TemplateLightmapData>("TemplateLightmapData");
    return true;
}();
}  // namespace

}  // namespace bx
