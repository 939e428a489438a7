/*
 * Translates between layer names, indices and masks over a table of 32 names held by the running
 * engine. A layer's index is its slot in the table, so finding a name is a linear scan and the
 * lowest slot wins when two share it.
 */
#include "engine/Layers.h"

#include <array>

#include "engine/EnginePrivate.h"
#include "engine/Exceptions.h"

namespace engine {

namespace {
struct LayerNames {
    std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
};
LayerNames& Names() { return detail::Facility<LayerNames>(); }
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed layers hold the empty text, so without this check "" would match layer 3 of the
    // built-in table.
    if (name.empty()) return -1;
    auto& names = Names().names;
    for (int i = 0; i < 32; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Names().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (auto& n : names) {
        int layer = NameToLayer(n);
        // A missing name must be skipped here, since MaskOf(-1) would set bit 31. "Water" and "UI"
        // give 16 | 32 = 48.
        if (layer >= 0) mask |= MaskOf(layer);
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeException("layer");
    Names().names[static_cast<size_t>(layer)] = name;
}

}  // namespace engine
