#pragma once
// Layers: 32 numbered layers, some named. Objects carry a layer index;
// cameras, physics rays and raycasters take masks of layers (bit i set for
// layer i). The built-in names are "Default" 0, "TransparentFX" 1,
// "Ignore Raycast" 2, "Water" 4 and "UI" 5; a run names its own layers
// (the project's layer table) with SetLayerName. Names belong to the
// running engine, so each test starts with the built-in ones.
#include <initializer_list>
#include <string>

namespace engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // The index of a named layer; -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    // The name of layer `layer`; "" when it has none or is outside 0 to 31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; names of no layer add nothing.
    static int GetMask(std::initializer_list<std::string> names);
    // The mask of one layer index. The index is taken modulo 32, the way a
    // 32-bit shift count is, so the -1 of a missing name gives bit 31.
    static constexpr int MaskOf(int layer) { return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u)); }
    // Names layer `layer` (8 to 31 are free for the project); an empty name
    // clears it. Throws ArgumentOutOfRangeException outside 0 to 31.
    static void SetLayerName(int layer, const std::string& name);
};

namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int UI = 5;
// Every layer but "Ignore Raycast": what physics rays test by default.
constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycast);
constexpr int AllLayers = -1;
}  // namespace Layers

}  // namespace engine
