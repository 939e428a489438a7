#pragma once
// Component types by name, so that object templates stored as data can make
// components and set their fields. Register a type once (any thread before
// the first load; the registry itself is not locked):
//     engine::ComponentRegistry::Register<FpsCounter>("FpsCounter");
//     engine::ComponentRegistry::Field(&ui::Text::text, "Text", "text");
// Field values travel as JSON; a field's C++ type must convert to and from
// nlohmann::json.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;
    using Setter = std::function<void(Component&, const nlohmann::json&)>;
    using Getter = std::function<nlohmann::json(const Component&)>;

    template <class T>
    static void Register(const std::string& typeName) {
        RegisterType(typeName, typeid(T), [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); });
    }
    template <class T, class V>
    static void Field(V T::*member, const std::string& typeName, const std::string& fieldName) {
        AddField(typeName, fieldName,
                 [member](Component& c, const nlohmann::json& j) { static_cast<T&>(c).*member = j.get<V>(); },
                 [member](const Component& c) { return nlohmann::json(static_cast<const T&>(c).*member); });
    }

    static void RegisterType(const std::string& typeName, std::type_index type, Factory factory);
    static void AddField(const std::string& typeName, const std::string& fieldName, Setter set, Getter get);

    // A new component of that type, or null when the name is not registered.
    static std::shared_ptr<Component> Create(const std::string& typeName);
    // The registered name of a component's type; "" when it is not registered.
    static std::string TypeNameOf(const Component& component);
    // Sets one field; false (and nothing changed) when the type has no such
    // field. Throws nlohmann::json::exception when the value does not fit.
    static bool SetField(Component& component, const std::string& typeName, const std::string& fieldName,
                         const nlohmann::json& value);
    // Every registered field of the component, as a JSON object.
    static nlohmann::json GetFields(const Component& component);
};

}  // namespace engine
