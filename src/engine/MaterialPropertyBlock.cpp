/*
 * Reads and clears a block's values, which sit in one map per kind, so the same name can hold a
 * float and a colour at once.
 */
#include "engine/MaterialPropertyBlock.h"

namespace engine {

namespace {
template <class Map>
typename Map::mapped_type ValueOr(const Map& map, const std::string& name, typename Map::mapped_type none) {
    // Uses find because operator[] would insert a missing name, and so cannot be called on a const
    // map.
    auto it = map.find(name);
    return it == map.end() ? none : it->second;
}
}  // namespace

float MaterialPropertyBlock::GetFloat(const std::string& name) const { return ValueOr(_floats, name, 0.0f); }

Color MaterialPropertyBlock::GetColor(const std::string& name) const { return ValueOr(_colors, name, Color(0, 0, 0, 0)); }

Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const { return ValueOr(_vectors, name, Vector4()); }

Ref<Texture> MaterialPropertyBlock::GetTexture(const std::string& name) const { return ValueOr(_textures, name, Ref<Texture>()); }

bool MaterialPropertyBlock::HasProperty(const std::string& name) const {
    // Each count is 0 or 1, so the first kind that has the name settles it.
    return _floats.count(name) || _colors.count(name) || _vectors.count(name) || _textures.count(name);
}

void MaterialPropertyBlock::Clear() {
    _floats.clear();
    _colors.clear();
    _vectors.clear();
    _textures.clear();
}

}  // namespace engine
