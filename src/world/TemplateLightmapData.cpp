#include "world/TemplateLightmapData.h"

namespace bx {

TemplateLightmapData::LightmapPlan TemplateLightmapData::PlanLightmaps(
    const std::vector<const engine::Texture2D*>& sceneColours, const std::vector<const engine::Texture2D*>& templateColours) {
    LightmapPlan plan;
    plan.indices.reserve(templateColours.size());
    for (size_t i = 0; i < templateColours.size(); ++i) {
        int32_t found = -1;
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

}  // namespace bx
