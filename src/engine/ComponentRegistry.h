#pragma once
// Component types by name, so that object templates stored as data can make
// components and set their fields. Register a type once (any thread before
// the first load; the registry itself is not locked):
//     engine::ComponentRegistry::Register<FpsCounter>("FpsCounter");
//     engine::ComponentRegistry::Field(&ui::Text::text, "Text", "text");
// Field values travel as JSON values; a field is a flag, an integer, a real
// number, a text, a list of texts, a 2D vector or a colour. A field that is a
// handle to a component or an object of the same template is a reference:
//     engine::ComponentRegistry::Field(&AlertOkN::_btn, "AlertOkN", "_btn");
// its value in a template is {"ref": "Button"}, the path of the object from
// the template's top object ("" for the top object itself), and the handle
// takes that object's component of the handle's type.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

// One JSON value of a template's fields (defined with the JSON reader, in
// engine/JsonValue.h).
struct FieldValue;

class ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;
    using Setter = std::function<void(Component&, const FieldValue&)>;
    using Getter = std::function<void(const Component&, FieldValue&)>;
    // A reference field: set to (a component of) an object of the tree; the
    // object it refers to, null when none.
    using RefSetter = std::function<void(Component&, GameObject* target)>;
    using RefGetter = std::function<const GameObject*(const Component&)>;

    template <class T>
    static void Register(const std::string& typeName) {
        RegisterType(typeName, typeid(T), [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); });
    }
    template <class T, class V>
    static void Field(V T::*member, const std::string& typeName, const std::string& fieldName) {
        AddField(typeName, fieldName,
                 [member](Component& c, const FieldValue& value) { Read(value, static_cast<T&>(c).*member); },
                 [member](const Component& c, FieldValue& out) { Write(out, static_cast<const T&>(c).*member); });
    }

    template <class T, class C>
    static void Field(Ref<C> T::*member, const std::string& typeName, const std::string& fieldName) {
        AddReference(
            typeName, fieldName,
            [member](Component& c, GameObject* target) {
                if constexpr (std::is_same_v<C, GameObject>) static_cast<T&>(c).*member = Ref<C>(target);
                else static_cast<T&>(c).*member = Ref<C>(target ? target->GetComponent<C>() : nullptr);
            },
            [member](const Component& c) -> const GameObject* {
                auto* target = (static_cast<const T&>(c).*member).Get();
                if constexpr (std::is_same_v<C, GameObject>) return target;
                else return target ? target->gameObject() : nullptr;
            });
    }

    static void RegisterType(const std::string& typeName, std::type_index type, Factory factory);
    static void AddField(const std::string& typeName, const std::string& fieldName, Setter set, Getter get);
    static void AddReference(const std::string& typeName, const std::string& fieldName, RefSetter set, RefGetter get);

    // A new component of that type, or null when the name is not registered.
    static std::shared_ptr<Component> Create(const std::string& typeName);
    // The registered name of a component's type; "" when it is not registered.
    static std::string TypeNameOf(const Component& component);
    // Sets one field; false (and nothing changed) when the type has no such
    // field. Throws FormatException when the value does not fit the field.
    static bool SetField(Component& component, const std::string& typeName, const std::string& fieldName,
                         const FieldValue& value);
    // Every registered value field of the component, as a JSON object.
    static void GetFields(const Component& component, FieldValue& out);
    // Whether the type's field of that name is a reference.
    static bool IsReference(const std::string& typeName, const std::string& fieldName);
    // Sets a reference field to (a component of) `target`; false when the
    // type has no such reference field.
    static bool SetReference(Component& component, const std::string& typeName, const std::string& fieldName,
                             GameObject* target);
    // The reference fields of the component with the objects they refer to.
    static std::vector<std::pair<std::string, const GameObject*>> GetReferences(const Component& component);

    // The conversions of the field kinds; a wrong kind of value throws FormatException.
    static void Read(const FieldValue& value, bool& field);
    static void Read(const FieldValue& value, int32_t& field);
    static void Read(const FieldValue& value, int64_t& field);
    static void Read(const FieldValue& value, float& field);
    static void Read(const FieldValue& value, double& field);
    static void Read(const FieldValue& value, std::string& field);
    static void Read(const FieldValue& value, std::vector<std::string>& field);
    static void Read(const FieldValue& value, Vector2& field);  // [x, y]
    static void Read(const FieldValue& value, Color& field);    // [r, g, b, a]
    static void Write(FieldValue& out, bool field);
    static void Write(FieldValue& out, int32_t field);
    static void Write(FieldValue& out, int64_t field);
    static void Write(FieldValue& out, float field);
    static void Write(FieldValue& out, double field);
    static void Write(FieldValue& out, const std::string& field);
    static void Write(FieldValue& out, const std::vector<std::string>& field);
    static void Write(FieldValue& out, Vector2 field);
    static void Write(FieldValue& out, Color field);
};

}  // namespace engine
