/*
 * Reads and replaces the lightmap list in the engine's LightmapState; adding entries to a returned
 * list changes nothing until set_lightmaps stores it.
 */
#include "engine/Lightmaps.h"

#include "engine/EnginePrivate.h"

namespace engine {

namespace {
struct LightmapState {
    std::vector<LightmapData> maps;
};
}  // namespace

std::vector<LightmapData> LightmapSettings::lightmaps() { return detail::Facility<LightmapState>().maps; }

void LightmapSettings::set_lightmaps(std::vector<LightmapData> maps) { detail::Facility<LightmapState>().maps = std::move(maps); }

}  // namespace engine
