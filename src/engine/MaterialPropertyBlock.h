#pragma once
// Material values of one renderer: a renderer draws its materials with its
// property block's values laid over theirs, so renderers that differ only by
// a texture or a colour keep sharing one material. A block is a plain value;
// a renderer keeps a copy of the one it is given (Renderer::SetPropertyBlock).
#include <map>
#include <string>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace engine {

class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    void SetInt(const std::string& name, int value) { _floats[name] = static_cast<float>(value); }
    void SetColor(const std::string& name, Color value) { _colors[name] = value; }
    void SetVector(const std::string& name, Vector4 value) { _vectors[name] = value; }
    void SetTexture(const std::string& name, Ref<Texture> value) { _textures[name] = std::move(value); }
    // The value set under `name`; 0, (0, 0, 0, 0) or none when unset.
    float GetFloat(const std::string& name) const;
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    Color GetColor(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    Ref<Texture> GetTexture(const std::string& name) const;
    // True when a value of any kind is set under `name`.
    bool HasProperty(const std::string& name) const;

    bool isEmpty() const { return _floats.empty() && _colors.empty() && _vectors.empty() && _textures.empty(); }
    void Clear();

private:
    std::map<std::string, float> _floats;
    std::map<std::string, Color> _colors;
    std::map<std::string, Vector4> _vectors;
    std::map<std::string, Ref<Texture>> _textures;
};

}  // namespace engine
