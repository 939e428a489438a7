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
#include <set>
#include <string>
#include <vector>

#include "engine/Math.h"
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

// The base of the images a material or a raw image can show; loading
// "Texture" matches both kinds.
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture : public Asset {
    BX_ASSET_TYPE(Texture)
    int width = 0, height = 0;
    FilterMode filterMode = FilterMode::Bilinear;
};

// The texel formats a texture's graphics copy can take.
enum class TextureFormat { Alpha8 = 1, ARGB4444 = 2, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, RGB565 = 7, RGBA4444 = 13 };

// A texture whose texels the program reads and writes. The texels are kept
// here at 8 bits a channel whatever the format; the graphics copy takes
// them (in its format) at each Apply, which the texture counts. Texel
// (0, 0) is the lower left, rows run upward.
class Texture2D : public Texture {
    BX_ASSET_TYPE(Texture2D)
    Texture2D() = default;
    // A texture of that size, every texel (0, 0, 0, 0); with `mipChain` it
    // carries the full chain of smaller levels. A negative size throws.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    TextureFormat format = TextureFormat::RGBA32;
    int mipmapCount = 1;

    // The texel at (x, y); outside the texture throws ArgumentOutOfRangeException.
    void SetPixel(int x, int y, Color color);
    Color GetPixel(int x, int y) const;
    // Hands the texels to the graphics copy (one upload).
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    int uploadCount() const { return _uploads; }
    // False once an upload gave the texels up: reading or writing them throws.
    bool isReadable() const { return _readable; }

    std::vector<uint8_t> pixels;  // RGBA, 4 bytes per pixel, row by row

private:
    size_t TexelOffset(int x, int y) const;
    int _uploads = 0;
    bool _readable = true;
};

// The pixel formats of render textures; Default is the platform's usual
// colour format (ARGB32 here).
enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, ARGB4444 = 5, Default = 7, DefaultHDR = 9 };

class RenderTexture : public Texture {
    BX_ASSET_TYPE(RenderTexture)
    int depth = 0;  // bits of the depth buffer; 0 for none
    RenderTextureFormat format = RenderTextureFormat::ARGB32;

    // Temporary textures from the running engine's pool (engine/Graphics.h):
    // one of this size, depth buffer and format, reused when a released one
    // matches; given back with ReleaseTemporary.
    static RenderTexture* GetTemporary(int width, int height, int depthBuffer = 0,
                                       RenderTextureFormat format = RenderTextureFormat::Default);
    static void ReleaseTemporary(RenderTexture* texture);
};

class Sprite : public Asset {
    BX_ASSET_TYPE(Sprite)
    int width = 0, height = 0;  // pixel size
    std::string texture;        // name of the texture it cuts from
    float pixelsPerUnit = 100;
    Vector4 border;             // sliced edges in pixels: left, bottom, right, top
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

// A shader and the values of its properties. A material declares the
// properties of its shader (or of its stored data); HasProperty answers for
// those. Values set for undeclared names are kept and read back, but do not
// declare them. Integers are stored as floats. Main thread only.
class Material : public Asset {
    BX_ASSET_TYPE(Material)
    Material() = default;
    // A material of `shader`: its name and declared properties.
    explicit Material(const Shader& shader);
    // A copy of `source`'s shader, properties, keywords and queue, named like it.
    explicit Material(const Material& source);

    std::string shader;  // the shader's name

    bool HasProperty(const std::string& name) const { return _declared.count(name) > 0; }
    void Declare(const std::string& name) { _declared.insert(name); }
    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int value) { _floats[name] = static_cast<float>(value); }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetColor(const std::string& name, Color value) { _colors[name] = value; }
    // (0, 0, 0, 0) when unset.
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, Vector4 value) { _vectors[name] = value; }
    Vector4 GetVector(const std::string& name) const;
    void SetTexture(const std::string& name, Ref<Texture> texture) { _textures[name] = texture; }
    Ref<Texture> GetTexture(const std::string& name) const;
    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void set_color(Color c) { SetColor("_Color", c); }
    Ref<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(Ref<Texture> t) { SetTexture("_MainTex", t); }

    void EnableKeyword(const std::string& keyword) { _keywords.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { _keywords.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return _keywords.count(keyword) > 0; }
    // The enabled keywords in name order.
    std::vector<std::string> shaderKeywords() const { return {_keywords.begin(), _keywords.end()}; }
    // The render queue as set; -1 means the shader's own queue.
    int renderQueue() const { return _renderQueue; }
    void set_renderQueue(int queue) { _renderQueue = queue; }

private:
    std::set<std::string> _declared;
    std::map<std::string, float> _floats;
    std::map<std::string, Color> _colors;
    std::map<std::string, Vector4> _vectors;
    std::map<std::string, Ref<Texture>> _textures;
    std::set<std::string> _keywords;
    int _renderQueue = -1;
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
