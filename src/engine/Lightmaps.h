#pragma once
// The scene's baked lightmaps: a list of entries, each a colour map and a
// directional map. A renderer names its entry by index
// (Renderer::lightmapIndex). One list per running engine, empty at start;
// it is replaced whole, as the engine's lighting settings are.
#include <vector>

#include "engine/Asset.h"

namespace engine {

struct LightmapData {
    Ref<Texture2D> lightmapColor;
    Ref<Texture2D> lightmapDir;
};

namespace LightmapSettings {
// A copy of the scene's list.
std::vector<LightmapData> lightmaps();
void set_lightmaps(std::vector<LightmapData> maps);
}  // namespace LightmapSettings

}  // namespace engine
