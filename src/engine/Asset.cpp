#include "engine/Asset.h"

#include <nlohmann/json.hpp>

#include "engine/Localization.h"
#include "engine/Template.h"

namespace engine {

namespace {
std::map<std::string, std::unique_ptr<AssetType>>& Types() {
    static std::map<std::string, std::unique_ptr<AssetType>> types;
    return types;
}

nlohmann::json ParseJson(const std::string& payload) { return nlohmann::json::parse(payload); }

template <class T, class Fill>
AssetType::Factory JsonFactory(Fill fill) {
    return [fill](const std::string& name, const std::string& payload) -> std::shared_ptr<Object> {
        auto asset = std::make_shared<T>();
        asset->set_name(name);
        fill(*asset, ParseJson(payload));
        return asset;
    };
}

void RegisterBuiltinTypes();
}  // namespace

bool AssetType::IsA(const AssetType& other) const {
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
    if (it != types.end()) return *it->second;
    auto made = std::make_unique<AssetType>(name, base);
    made->_factory = std::move(factory);
    return *types.emplace(name, std::move(made)).first->second;
}

std::shared_ptr<Object> AssetType::Create(const std::string& name, const std::string& payload, std::string* error) const {
    if (!_factory) {
        if (error) *error = "type " + _name + " cannot be loaded";
        return nullptr;
    }
    try {
        return _factory(name, payload);
    } catch (const std::exception& e) {
        if (error) *error = "asset " + name + " (" + _name + "): " + e.what();
        return nullptr;
    }
}

const AssetType& ObjectType() {
    static const AssetType& t = AssetType::Register("Object", nullptr, nullptr);
    return t;
}

const AssetType& GameObjectType() {
    static const AssetType& t = AssetType::Register("GameObject", &ObjectType(), [](const std::string& name, const std::string& payload) {
        return std::static_pointer_cast<Object>(ObjectTemplate::FromJson(name, payload));
    });
    return t;
}

float AudioClip::length() const {
    if (frequency <= 0 || channels <= 0) return 0;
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
    asset->bytes = payload;
    return asset;
})
BX_DEFINE_TYPE(Texture2D, (JsonFactory<Texture2D>([](Texture2D& a, const nlohmann::json& j) {
                   a.width = j.value("width", 0);
                   a.height = j.value("height", 0);
                   a.pixels = j.value("pixels", std::vector<uint8_t>{});
                   if (a.width < 0 || a.height < 0 ||
                       a.pixels.size() != static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * 4)
                       throw std::runtime_error("pixels do not match the size");
               })))
BX_DEFINE_TYPE(RenderTexture, (JsonFactory<RenderTexture>([](RenderTexture& a, const nlohmann::json& j) {
                   a.width = j.value("width", 0);
                   a.height = j.value("height", 0);
               })))
BX_DEFINE_TYPE(Sprite, (JsonFactory<Sprite>([](Sprite& a, const nlohmann::json& j) {
                   a.width = j.value("width", 0);
                   a.height = j.value("height", 0);
                   a.texture = j.value("texture", std::string());
               })))
BX_DEFINE_TYPE(AudioClip, (JsonFactory<AudioClip>([](AudioClip& a, const nlohmann::json& j) {
                   a.frequency = j.value("frequency", 44100);
                   a.channels = j.value("channels", 1);
                   a.samples = j.value("samples", std::vector<float>{});
               })))
BX_DEFINE_TYPE(Shader, (JsonFactory<Shader>([](Shader& a, const nlohmann::json& j) {
                   a.properties = j.value("properties", std::map<std::string, std::string>{});
               })))
BX_DEFINE_TYPE(Material, (JsonFactory<Material>([](Material& a, const nlohmann::json& j) {
                   a.shader = j.value("shader", std::string());
                   a.properties = j.value("properties", std::map<std::string, std::string>{});
               })))
BX_DEFINE_TYPE(Mesh, (JsonFactory<Mesh>([](Mesh& a, const nlohmann::json& j) {
                   a.vertices = j.value("vertices", std::vector<float>{});
                   a.triangles = j.value("triangles", std::vector<int>{});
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
                   a.json = j.dump();
               })))

#undef BX_DEFINE_TYPE

namespace {
void RegisterBuiltinTypes() {
    static bool done = [] {
        ObjectType();
        GameObjectType();
        TextAsset::StaticType();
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
