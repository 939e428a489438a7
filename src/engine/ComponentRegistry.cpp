/*
 * Keeps a process-wide table that maps component type names to factories and field accessors, and
 * C++ types back to those names. Types are entered first and their fields attached afterwards.
 * Create and TypeNameOf trigger the engine's own registrations on first use; SetField, IsReference
 * and SetReference look names up without that step, so for engine types they rely on one of the
 * former having run. Values cross as JSON through the Read and Write overloads, while references
 * go through separate accessors that work on game objects.
 */
#include "engine/ComponentRegistry.h"

#include <map>
#include <vector>

#include "engine/JsonValue.h"
#include "engine/UI.h"

namespace engine {

namespace {
// One field of a type, holding either the value pair set/get or the reference pair setRef/getRef.
// The null pair is how lookups tell the two kinds apart.
struct FieldEntry {
    std::string name;
    ComponentRegistry::Setter set;
    ComponentRegistry::Getter get;
    ComponentRegistry::RefSetter setRef;  // set for a reference field
    ComponentRegistry::RefGetter getRef;
};
// Fields stay in the order they were first added and are searched linearly by name.
struct TypeEntry {
    std::string name;
    ComponentRegistry::Factory factory;
    std::vector<FieldEntry> fields;
};

FieldEntry& FieldOf(const std::string& typeName, const std::string& fieldName);
const FieldEntry* FindField(const std::string& typeName, const std::string& fieldName);
// byName owns the entries; byType only leads from a C++ type to a key of byName.
struct Registry {
    std::map<std::string, TypeEntry> byName;
    std::map<std::type_index, std::string> byType;
};

// A function-local static is built on first call, so registrations made during static
// initialization of other source files find a live table.
Registry& Reg() {
    static Registry registry = [] {
        Registry r;
        return r;
    }();
    return registry;
}

}  // namespace

namespace detail {
// Declared outside the unnamed namespace because it needs external linkage to reach its definition
// in another source file.
void RegisterSceneTypes();  // SceneTypes.cpp
}

namespace {
// The static initializer makes the registration run once. RegisterSceneTypes must not call Create
// or TypeNameOf, since re-entering this initializer is undefined behaviour.
void RegisterEngineTypes() {
    static bool done = [] {
        detail::RegisterSceneTypes();
        return true;
    }();
    (void)done;
}
}  // namespace

// Registering a name again replaces its factory but keeps the fields already added. One type
// registered under two names can be created by both, but TypeNameOf reports the later one.
void ComponentRegistry::RegisterType(const std::string& typeName, std::type_index type, Factory factory) {
    auto& r = Reg();
    auto& entry = r.byName[typeName];
    entry.name = typeName;
    entry.factory = std::move(factory);
    r.byType.insert_or_assign(type, typeName);
}

namespace {
// Finds or appends the entry. The returned reference is good only until the next field is added to
// that type, as the vector may reallocate.
FieldEntry& FieldOf(const std::string& typeName, const std::string& fieldName) {
    auto it = Reg().byName.find(typeName);
    if (it == Reg().byName.end()) throw InvalidOperationException("component type '" + typeName + "' is not registered");
    for (auto& f : it->second.fields)
        if (f.name == fieldName) return f;
    it->second.fields.push_back({fieldName, nullptr, nullptr, nullptr, nullptr});
    return it->second.fields.back();
}

const FieldEntry* FindField(const std::string& typeName, const std::string& fieldName) {
    auto it = Reg().byName.find(typeName);
    if (it == Reg().byName.end()) return nullptr;
    for (auto& f : it->second.fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}
}  // namespace

void ComponentRegistry::AddField(const std::string& typeName, const std::string& fieldName, Setter set, Getter get) {
    // Overwriting the whole entry clears any reference accessors, so re-adding a field can switch
    // its kind.
    FieldOf(typeName, fieldName) = {fieldName, std::move(set), std::move(get), nullptr, nullptr};
}

void ComponentRegistry::AddReference(const std::string& typeName, const std::string& fieldName, RefSetter set,
                                     RefGetter get) {
    FieldOf(typeName, fieldName) = {fieldName, nullptr, nullptr, std::move(set), std::move(get)};
}

std::shared_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    RegisterEngineTypes();
    auto it = Reg().byName.find(typeName);
    if (it == Reg().byName.end() || !it->second.factory) return nullptr;
    return it->second.factory();
}

std::string ComponentRegistry::TypeNameOf(const Component& component) {
    RegisterEngineTypes();
    // typeid yields the dynamic type and the match is exact: a subclass of a registered type is
    // not found under its base's name.
    auto it = Reg().byType.find(std::type_index(typeid(component)));
    return it == Reg().byType.end() ? std::string() : it->second;
}

// The setter casts the component statically, so typeName must be the name of the component's real
// type; nothing here checks it.
bool ComponentRegistry::SetField(Component& component, const std::string& typeName, const std::string& fieldName,
                                 const FieldValue& value) {
    const FieldEntry* f = FindField(typeName, fieldName);
    if (!f || !f->set) return false;
    f->set(component, value);
    return true;
}

void ComponentRegistry::GetFields(const Component& component, FieldValue& out) {
    out.json = Json::Value::object();
    auto it = Reg().byName.find(TypeNameOf(component));
    if (it == Reg().byName.end()) return;
    for (auto& f : it->second.fields) {
        if (!f.get) continue;
        FieldValue one;
        f.get(component, one);
        out.json[f.name] = std::move(one.json);
    }
}

bool ComponentRegistry::IsReference(const std::string& typeName, const std::string& fieldName) {
    const FieldEntry* f = FindField(typeName, fieldName);
    return f && f->setRef;
}

// True means the field exists, not that the handle was filled: with setters made by Field, a
// target lacking the wanted component leaves the handle null.
bool ComponentRegistry::SetReference(Component& component, const std::string& typeName, const std::string& fieldName,
                                     GameObject* target) {
    const FieldEntry* f = FindField(typeName, fieldName);
    if (!f || !f->setRef) return false;
    f->setRef(component, target);
    return true;
}

std::vector<std::pair<std::string, const GameObject*>> ComponentRegistry::GetReferences(const Component& component) {
    std::vector<std::pair<std::string, const GameObject*>> out;
    auto it = Reg().byName.find(TypeNameOf(component));
    if (it == Reg().byName.end()) return out;
    for (auto& f : it->second.fields)
        if (f.getRef) out.emplace_back(f.name, f.getRef(component));
    return out;
}

namespace {
template <class V>
void ReadAs(const FieldValue& value, V& field) {
    try {
        // The field is assigned only after the conversion succeeds, so a failed read keeps its old
        // value. A real number read into an integer field loses its fraction: 2.7 becomes 2.
        field = value.json.get<V>();
    } catch (const nlohmann::json::exception& e) {
        throw FormatException(e.what());
    }
}
}  // namespace

void ComponentRegistry::Read(const FieldValue& value, bool& field) { ReadAs(value, field); }
void ComponentRegistry::Read(const FieldValue& value, int32_t& field) { ReadAs(value, field); }
void ComponentRegistry::Read(const FieldValue& value, int64_t& field) { ReadAs(value, field); }
void ComponentRegistry::Read(const FieldValue& value, float& field) { ReadAs(value, field); }
void ComponentRegistry::Read(const FieldValue& value, double& field) { ReadAs(value, field); }
void ComponentRegistry::Read(const FieldValue& value, std::string& field) { ReadAs(value, field); }
void ComponentRegistry::Read(const FieldValue& value, std::vector<std::string>& field) { ReadAs(value, field); }
void ComponentRegistry::Write(FieldValue& out, bool field) { out.json = field; }
void ComponentRegistry::Write(FieldValue& out, int32_t field) { out.json = field; }
void ComponentRegistry::Write(FieldValue& out, int64_t field) { out.json = field; }
void ComponentRegistry::Write(FieldValue& out, float field) { out.json = field; }
void ComponentRegistry::Write(FieldValue& out, double field) { out.json = field; }
void ComponentRegistry::Write(FieldValue& out, const std::string& field) { out.json = field; }
void ComponentRegistry::Write(FieldValue& out, const std::vector<std::string>& field) { out.json = field; }

namespace {
// Reads a list of `n` numbers.
void ReadNumbers(const FieldValue& value, float* out, size_t n) {
    const auto& j = value.json;
    // The length must match exactly: a colour given as three numbers is rejected rather than given
    // a default alpha.
    if (!j.is_array() || j.size() != n) throw FormatException("expected a list of " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) throw FormatException("expected a list of " + std::to_string(n) + " numbers");
        out[i] = j[i].get<float>();
    }
}
}  // namespace

void ComponentRegistry::Read(const FieldValue& value, Vector2& field) {
    // Reading into a local array protects the field from a partial write: for [1, "x"], v[0]
    // becomes 1, then the second element throws and the field is unchanged.
    float v[2];
    ReadNumbers(value, v, 2);
    field = {v[0], v[1]};
}
void ComponentRegistry::Read(const FieldValue& value, Color& field) {
    float v[4];
    ReadNumbers(value, v, 4);
    field = {v[0], v[1], v[2], v[3]};
}
// The braced list becomes a JSON array, the same shape ReadNumbers accepts.
void ComponentRegistry::Write(FieldValue& out, Vector2 field) { out.json = {field.x, field.y}; }
void ComponentRegistry::Write(FieldValue& out, Color field) { out.json = {field.r, field.g, field.b, field.a}; }

}  // namespace engine
