#include "engine/ComponentRegistry.h"

#include <map>
#include <vector>

#include "engine/UI.h"

namespace engine {

namespace {
struct TypeEntry {
    std::string name;
    ComponentRegistry::Factory factory;
    std::vector<std::pair<std::string, std::pair<ComponentRegistry::Setter, ComponentRegistry::Getter>>> fields;
};
struct Registry {
    std::map<std::string, TypeEntry> byName;
    std::map<std::type_index, std::string> byType;
};

Registry& Reg() {
    static Registry registry = [] {
        Registry r;
        return r;
    }();
    return registry;
}

}  // namespace

namespace detail {
void RegisterSceneTypes();  // SceneTypes.cpp
}

namespace {
void RegisterEngineTypes() {
    static bool done = [] {
        ComponentRegistry::Register<ui::Text>("Text");
        ComponentRegistry::Field(&ui::Text::text, "Text", "text");
        ComponentRegistry::Field(&ui::Text::fontSize, "Text", "fontSize");
        ComponentRegistry::Field(&ui::Text::supportRichText, "Text", "supportRichText");
        ComponentRegistry::Field(&ui::Text::raycastTarget, "Text", "raycastTarget");
        ComponentRegistry::Register<ui::Image>("Image");
        ComponentRegistry::Field(&ui::Image::spriteName, "Image", "spriteName");
        ComponentRegistry::Field(&ui::Image::raycastTarget, "Image", "raycastTarget");
        detail::RegisterSceneTypes();
        return true;
    }();
    (void)done;
}
}  // namespace

void ComponentRegistry::RegisterType(const std::string& typeName, std::type_index type, Factory factory) {
    auto& r = Reg();
    auto& entry = r.byName[typeName];
    entry.name = typeName;
    entry.factory = std::move(factory);
    r.byType.insert_or_assign(type, typeName);
}

void ComponentRegistry::AddField(const std::string& typeName, const std::string& fieldName, Setter set, Getter get) {
    auto it = Reg().byName.find(typeName);
    if (it == Reg().byName.end()) throw InvalidOperationException("component type '" + typeName + "' is not registered");
    for (auto& f : it->second.fields)
        if (f.first == fieldName) {
            f.second = {std::move(set), std::move(get)};
            return;
        }
    it->second.fields.push_back({fieldName, {std::move(set), std::move(get)}});
}

std::shared_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    RegisterEngineTypes();
    auto it = Reg().byName.find(typeName);
    if (it == Reg().byName.end() || !it->second.factory) return nullptr;
    return it->second.factory();
}

std::string ComponentRegistry::TypeNameOf(const Component& component) {
    RegisterEngineTypes();
    auto it = Reg().byType.find(std::type_index(typeid(component)));
    return it == Reg().byType.end() ? std::string() : it->second;
}

bool ComponentRegistry::SetField(Component& component, const std::string& typeName, const std::string& fieldName,
                                 const nlohmann::json& value) {
    auto it = Reg().byName.find(typeName);
    if (it == Reg().byName.end()) return false;
    for (auto& f : it->second.fields)
        if (f.first == fieldName) {
            f.second.first(component, value);
            return true;
        }
    return false;
}

nlohmann::json ComponentRegistry::GetFields(const Component& component) {
    nlohmann::json out = nlohmann::json::object();
    auto name = TypeNameOf(component);
    auto it = Reg().byName.find(name);
    if (it == Reg().byName.end()) return out;
    for (auto& f : it->second.fields) out[f.first] = f.second.second(component);
    return out;
}

}  // namespace engine
