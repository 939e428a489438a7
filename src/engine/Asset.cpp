/*
 * Keeps a registry of asset types by name and builds assets from a name and a payload, which is
 * JSON for most types. Each StaticType registers its type with its base and factory on the first
 * call, and Find first registers the built-in list, so a lookup does not depend on which classes
 * were used before. Create runs the type's factory and turns its exceptions into an error text, so
 * the readers below simply throw on a malformed payload. Material's constructors and value lookups
 * follow the type definitions.
 */
#include "engine/Asset.h"

#include <nlohmann/json.hpp>

#include "engine/Localization.h"
#include "engine/Mesh.h"
#include "engine/Template.h"

namespace engine {

namespace {
// The map is created on first use, so types can register during static initialization in any
// order. Records are held by pointer and none is erased here, which keeps the references from
// Register and the _base pointers valid.
std::map<std::string, std::unique_ptr<AssetType>>& Types() {
    static std::map<std::string, std::unique_ptr<AssetType>> types;
    return types;
}

nlohmann::json ParseJson(const std::string& payload) { return nlohmann::json::parse(payload); }

template <class T, class Fill>
AssetType::Factory JsonFactory(Fill fill) {
    // `fill` is captured by value because the factory is stored and runs long after this call. If
    // the parse or the fill throws, the half-filled asset is dropped and the exception reaches
    // Create.
    return [fill](const std::string& name, const std::string& payload) -> std::shared_ptr<Object> {
        auto asset = std::make_shared<T>();
        asset->set_name(name);
        fill(*asset, ParseJson(payload));
        return asset;
    };
}

// Declared ahead because Find calls it, while its body stands at the end, after the types it
// lists.
void RegisterBuiltinTypes();
}  // namespace

bool AssetType::IsA(const AssetType& other) const {
    // A type counts as its own kind, and the walk goes up only: a Texture2D is a Texture and an
    // Object, but a Texture is no Texture2D. Comparing addresses is enough because the registry
    // holds one record per name.
    for (const AssetType* t = this; t; t = t->_base)
        if (t == &other) return true;
    return false;
}

const AssetType* AssetType::Find(const std::string& name) {
    RegisterBuiltinTypes();
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second.get();
}

const AssetType& AssetType::Register(const std::string& name, const AssetType* base, Factory factory) {
    auto& types = Types();
    auto it = types.find(name);
    // The first registration of a name wins. A later call gets the existing record, and its own
    // base and factory are ignored.
    if (it != types.end()) return *it->second;
    auto made = std::make_unique<AssetType>(name, base);
    made->_factory = std::move(factory);
    return *types.emplace(name, std::move(made)).first->second;
}

std::shared_ptr<Object> AssetType::Create(const std::string& name, const std::string& payload, std::string* error) const {
    // Types registered with a null factory, such as Object and Texture, serve only as bases and
    // cannot be created from a payload.
    if (!_factory) {
        if (error) *error = "type " + _name + " cannot be loaded";
        return nullptr;
    }
    try {
        return _factory(name, payload);
    } catch (const std::exception& e) {
        // JSON parse and type errors derive from std::exception and end here along with the
        // readers' own errors. Anything thrown that does not derive from it passes through to the
        // caller, and on success `error` is left untouched.
        if (error) *error = "asset " + name + " (" + _name + "): " + e.what();
        return nullptr;
    }
}

const AssetType& ObjectType() {
    // The null base is what ends the walk in IsA.
    static const AssetType& t = AssetType::Register("Object", nullptr, nullptr);
    return t;
}

const AssetType& GameObjectType() {
    static const AssetType& t = AssetType::Register("GameObject", &ObjectType(), [](const std::string& name, const std::string& payload) {
        // ObjectTemplate::FromJson takes the raw payload text, so JsonFactory is not used here;
        // what it throws is still caught in Create.
        return std::static_pointer_cast<Object>(ObjectTemplate::FromJson(name, payload));
    });
    return t;
}

float AudioClip::length() const {
    if (frequency <= 0 || channels <= 0) return 0;
    // The samples of all channels share one array, so the count is divided by the channels first:
    // 88200 samples in 2 channels at 44100 give 1 second. That division is whole, so an incomplete
    // last group is not counted.
    return static_cast<float>(samples.size() / static_cast<size_t>(channels)) / static_cast<float>(frequency);
}

// ---- [SECTION] built-in types ------------------------------------------------------

#define BX_DEFINE_TYPE(Class, factory)                                                  \
    const AssetType& Class::StaticType() {                                              \
        static const AssetType& t = AssetType::Register(#Class, &ObjectType(), factory); \
        return t;                                                                       \
    }

BX_DEFINE_TYPE(TextAsset, [](const std::string& name, const std::string& payload) -> std::shared_ptr<Object> {
    auto asset = std::make_shared<TextAsset>();
    asset->set_name(name);
    // The payload is stored as it is, with no JSON parsing, so any content loads.
    asset->bytes = payload;
    return asset;
})
#define BX_DEFINE_SUBTYPE(Class, Base, factory)                                          \
    const AssetType& Class::StaticType() {                                                  \
        static const AssetType& t = AssetType::Register(#Class, &Base::StaticType(), factory); \
        return t;                                                                           \
    }

BX_DEFINE_TYPE(Texture, nullptr)
BX_DEFINE_SUBTYPE(Texture2D, Texture, (JsonFactory<Texture2D>([](Texture2D& a, const nlohmann::json& j) {
                   a.width = j.value("width", 0);
                   a.height = j.value("height", 0);
                   a.pixels = j.value("pixels", std::vector<uint8_t>{});
                   // Four bytes per pixel are required: 2 by 3 needs exactly 24. Negative sizes
                   // are refused first because the cast to size_t would turn them into huge
                   // numbers. A payload with none of the fields passes as an empty 0 by 0 texture.
                   if (a.width < 0 || a.height < 0 ||
                       a.pixels.size() != static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * 4)
                       throw std::runtime_error("pixels do not match the size");
               })))
BX_DEFINE_SUBTYPE(RenderTexture, Texture, (JsonFactory<RenderTexture>([](RenderTexture& a, const nlohmann::json& j) {
                   a.width = j.value("width", 0);
                   a.height = j.value("height", 0);
               })))
BX_DEFINE_TYPE(Sprite, (JsonFactory<Sprite>([](Sprite& a, const nlohmann::json& j) {
                   a.width = j.value("width", 0);
                   a.height = j.value("height", 0);
                   a.texture = j.value("texture", std::string());
                   a.pixelsPerUnit = j.value("pixelsPerUnit", 100.0f);
                   // Written as a negation so that NaN is refused too; `<= 0` would let it
                   // through.
                   if (!(a.pixelsPerUnit > 0)) throw std::runtime_error("pixelsPerUnit must be positive");
                   auto border = j.value("border", std::vector<float>{0, 0, 0, 0});
                   // The count is checked before the four elements are read by index.
                   if (border.size() != 4) throw std::runtime_error("border is four numbers");
                   a.border = {border[0], border[1], border[2], border[3]};
               })))
BX_DEFINE_TYPE(AudioClip, (JsonFactory<AudioClip>([](AudioClip& a, const nlohmann::json& j) {
                   a.frequency = j.value("frequency", 44100);
                   a.channels = j.value("channels", 1);
                   a.samples = j.value("samples", std::vector<float>{});
               })))
BX_DEFINE_TYPE(Shader, (JsonFactory<Shader>([](Shader& a, const nlohmann::json& j) {
                   a.properties = j.value("properties", std::map<std::string, std::string>{});
               })))
// {"shader": name, "properties": {name: number | [r, g, b, a] | "#rrggbb" | texture name},
//  "keywords": [...], "renderQueue": n}; every property named is declared.
BX_DEFINE_TYPE(Material, (JsonFactory<Material>([](Material& a, const nlohmann::json& j) {
                   a.shader = j.value("shader", std::string());
                   // Kept in a named variable because items() only refers to the object; called on
                   // a temporary in the loop header it would be left dangling.
                   const auto properties = j.value("properties", nlohmann::json::object());
                   for (auto& [name, value] : properties.items()) {
                       // Declared before the value is looked at, so a property whose value is only
                       // a name is known to the material as well.
                       a.Declare(name);
                       Color color;
                       if (value.is_number()) {
                           a.SetFloat(name, value.get<float>());
                       } else if (value.is_array() && value.size() == 4) {
                           auto c = value.get<std::vector<float>>();
                           a.SetColor(name, {c[0], c[1], c[2], c[3]});
                       } else if (value.is_string() && ColorUtility::TryParseHtmlString(value.get<std::string>(), color)) {
                           a.SetColor(name, color);
                       } else if (!value.is_string()) {
                           // Booleans, nulls, objects and arrays without exactly four elements end
                           // here. A string that does not parse as a colour raises no error: it
                           // counts as a texture name, and the property stays declared without a
                           // value.
                           throw std::runtime_error("material property " + name + " is not a number, a colour or a name");
                       }
                   }
                   for (auto& k : j.value("keywords", std::vector<std::string>{})) a.EnableKeyword(k);
                   a.set_renderQueue(j.value("renderQueue", -1));
               })))
// {"vertices": [x, y, z, ...], "uv": [u, v, ...], "triangles": [i, ...]}; the
// triangles are checked against the vertices as the mesh itself checks them.
BX_DEFINE_TYPE(Mesh, (JsonFactory<Mesh>([](Mesh& a, const nlohmann::json& j) {
                   auto flat = j.value("vertices", std::vector<float>{});
                   // Must come before the loop, which reads three numbers at a time and would run
                   // past the end of an incomplete triple.
                   if (flat.size() % 3 != 0) throw std::runtime_error("vertices are x, y, z triples");
                   std::vector<Vector3> vertices;
                   for (size_t i = 0; i < flat.size(); i += 3) vertices.push_back({flat[i], flat[i + 1], flat[i + 2]});
                   auto flatUv = j.value("uv", std::vector<float>{});
                   // Leaving uv out is allowed. When given, it must match the vertices: 9 vertex
                   // numbers make 3 vertices and need 6 uv numbers.
                   if (flatUv.size() % 2 != 0 || (!flatUv.empty() && flatUv.size() / 2 != vertices.size()))
                       throw std::runtime_error("uv are u, v pairs, one per vertex");
                   std::vector<Vector2> uv;
                   for (size_t i = 0; i < flatUv.size(); i += 2) uv.push_back({flatUv[i], flatUv[i + 1]});
                   // The vertices go in before the triangles, because the indices are checked
                   // against the vertices the mesh holds at that moment.
                   a.set_vertices(std::move(vertices));
                   a.set_uv(std::move(uv));
                   a.set_triangles(j.value("triangles", std::vector<int>{}));
               })))
BX_DEFINE_TYPE(Font, (JsonFactory<Font>([](Font& a, const nlohmann::json& j) { a.size = j.value("size", 14); })))
BX_DEFINE_TYPE(AnimationClip, (JsonFactory<AnimationClip>([](AnimationClip& a, const nlohmann::json& j) {
                   a.length = j.value("length", 0.0f);
               })))
BX_DEFINE_TYPE(RuntimeAnimatorController,
               (JsonFactory<RuntimeAnimatorController>([](RuntimeAnimatorController&, const nlohmann::json&) {})))
BX_DEFINE_TYPE(Flare, (JsonFactory<Flare>([](Flare&, const nlohmann::json&) {})))
BX_DEFINE_TYPE(ScriptableObject, (JsonFactory<ScriptableObject>([](ScriptableObject& a, const nlohmann::json& j) {
                   if (!j.is_object()) throw std::runtime_error("a data object is a JSON object");
                   // The text is written anew from the parsed value, so it is compact and its keys
                   // are sorted; the payload's own spacing and key order are not kept.
                   a.json = j.dump();
               })))

#undef BX_DEFINE_TYPE
#undef BX_DEFINE_SUBTYPE

// ---- [SECTION] Material ------------------------------------------------------------

Material::Material(const Shader& shader) : shader(shader.name()) {
    set_name(shader.name());
    // Only the names are declared. No values are set, so the getters give their defaults until a
    // setter is called.
    for (auto& [property, kind] : shader.properties) _declared.insert(property);
}

// The base is built fresh with Asset() instead of being copied, and the name is carried over by
// hand in the body. A field added to Material must be added to this list too, or copies will
// silently lack it.
Material::Material(const Material& source)
    : Asset(),
      shader(source.shader),
      _declared(source._declared),
      _floats(source._floats),
      _colors(source._colors),
      _vectors(source._vectors),
      _textures(source._textures),
      _keywords(source._keywords),
      _renderQueue(source._renderQueue) {
    set_name(source.name());
}

float Material::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    // A name without a value reads as 0 whether or not it is declared; the getters below do the
    // same with transparent black, a default vector and an empty reference.
    return it == _floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(const std::string& name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Color(0, 0, 0, 0) : it->second;
}

Vector4 Material::GetVector(const std::string& name) const {
    auto it = _vectors.find(name);
    return it == _vectors.end() ? Vector4{} : it->second;
}

Ref<Texture> Material::GetTexture(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? Ref<Texture>() : it->second;
}

namespace {
void RegisterBuiltinTypes() {
    // The initializer of the static runs the list once, and later calls only pass the check. A
    // type left out cannot be found by name until something calls its StaticType. Nothing called
    // from here may use Find, which would enter this initializer again while it is still running.
    static bool done = [] {
        ObjectType();
        GameObjectType();
        TextAsset::StaticType();
        Texture::StaticType();
        Texture2D::StaticType();
        RenderTexture::StaticType();
        Sprite::StaticType();
        AudioClip::StaticType();
        Shader::StaticType();
        Material::StaticType();
        Mesh::StaticType();
        Font::StaticType();
        AnimationClip::StaticType();
        RuntimeAnimatorController::StaticType();
        Flare::StaticType();
        ScriptableObject::StaticType();
        LanguageSource::StaticType();
        return true;
    }();
    (void)done;
}
}  // namespace

}  // namespace engine
