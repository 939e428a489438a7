#pragma once
// Assets: engine objects loaded from bundles (text assets, textures, sprites,
// audio clips, materials, shaders, data objects, object templates; meshes
// are in engine/Mesh.h).
//
// Every asset class has a run-time type (AssetType) with a base, so that a
// load asked with a base type matches its subclasses ("Object" matches any
// asset, "ScriptableObject" matches every data object). Types are registered
// by name with a factory that reads the asset from its bundle payload.
// An asset is destroyed when its bundle is unloaded together with its loaded
// objects; handles to it then test dead.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class AssetType {
public:
    AssetType(std::string name, const AssetType* base) : _name(std::move(name)), _base(base) {}
    // The short type name ("Texture2D"); pack bundles are named after it.
    const std::string& name() const { return _name; }
    const AssetType* base() const { return _base; }
    // True when this type is `other` or derives from it.
    bool IsA(const AssetType& other) const;

    // The registered type of that name, or null.
    static const AssetType* Find(const std::string& name);
    // Reads an asset of this type from a payload; throws on a malformed one.
    using Factory = std::function<std::shared_ptr<Object>(const std::string& name, const std::string& payload)>;
    // Registers a type once per name (a second registration keeps the first).
    static const AssetType& Register(const std::string& name, const AssetType* base, Factory factory);
    // Makes the asset; null (with `error` set) when the payload is malformed.
    std::shared_ptr<Object> Create(const std::string& name, const std::string& payload, std::string* error) const;

private:
    std::string _name;
    const AssetType* _base;
    Factory _factory;
};

// The engine's base object type: "Object", which matches any asset.
const AssetType& ObjectType();
// The scene-object type "GameObject" (object templates load as this type).
const AssetType& GameObjectType();

class Asset : public Object {
public:
    virtual const AssetType& type() const = 0;

protected:
    void DestroyNow() override { _destroyed = true; }
};

#define BX_ASSET_TYPE(Class)                                                  \
public:                                                                       \
    static const AssetType& StaticType();                                     \
    const AssetType& type() const override { return StaticType(); }

// Text or raw bytes.
class TextAsset : public Asset {
    BX_ASSET_TYPE(TextAsset)
    std::string bytes;
    const std::string& text() const { return bytes; }
};

class Texture2D : public Asset {
    BX_ASSET_TYPE(Texture2D)
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA, 4 bytes per pixel, row by row
};

class RenderTexture : public Asset {
    BX_ASSET_TYPE(RenderTexture)
    int width = 0, height = 0;
};

class Sprite : public Asset {
    BX_ASSET_TYPE(Sprite)
    int width = 0, height = 0;
    std::string texture;  // name of the texture it cuts from
};

class AudioClip : public Asset {
    BX_ASSET_TYPE(AudioClip)
    int frequency = 44100;
    int channels = 1;
    std::vector<float> samples;
    // Length in seconds.
    float length() const;
};

class Shader : public Asset {
    BX_ASSET_TYPE(Shader)
    std::map<std::string, std::string> properties;
};

class Material : public Asset {
    BX_ASSET_TYPE(Material)
    std::string shader;
    std::map<std::string, std::string> properties;
};

class Font : public Asset {
    BX_ASSET_TYPE(Font)
    int size = 14;
};

class AnimationClip : public Asset {
    BX_ASSET_TYPE(AnimationClip)
    float length = 0;
};

class RuntimeAnimatorController : public Asset {
    BX_ASSET_TYPE(RuntimeAnimatorController)
};

class Flare : public Asset {
    BX_ASSET_TYPE(Flare)
};

// The serialized data-object base: its fields stay as JSON text for the
// subclass to read.
class ScriptableObject : public Asset {
    BX_ASSET_TYPE(ScriptableObject)
    std::string json;
};

#undef BX_ASSET_TYPE

}  // namespace engine
