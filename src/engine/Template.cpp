/*
 * Builds game objects from JSON trees, from copies of live objects or from builder functions.
 * CheckNode checks JSON text before it is kept, and Snapshot writes a live object in the same
 * form, so Build reads either without testing the node's shape again. Build lays the tree out
 * while it is inactive, sets references once the objects exist, and wakes it last. A template can
 * also hold one inactive prototype object; the Prototypes map leads from its id back to the
 * template, so that instantiating the prototype builds from the template instead of copying the
 * object.
 */
#include "engine/Template.h"

#include <unordered_map>

#include "engine/ComponentRegistry.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"

namespace engine {

namespace {
// The root has depth 0, so depth 64 still passes and 65 throws. This bounds the recursion of
// CheckNode and Snapshot, and through them that of Build, which has no test of its own.
constexpr int kMaxDepth = 64;

// Prototype object id -> its template. Ids are never reused, so a stale
// entry can never name another object.
std::unordered_map<int, std::weak_ptr<Object>>& Prototypes() {
    static std::unordered_map<int, std::weak_ptr<Object>> map;
    return map;
}

// A missing key is fine, since ReadVector then uses its fallback. A key that is present must hold
// exactly three numbers, because ReadVector indexes 0 to 2 untested.
void CheckVector(const Json::Value& node, const char* key) {
    if (!node.contains(key)) return;
    const auto& v = node[key];
    if (!v.is_array() || v.size() != 3) throw FormatException(std::string("template field '") + key + "' is not three numbers");
    for (auto& n : v)
        if (!n.is_number()) throw FormatException(std::string("template field '") + key + "' is not three numbers");
}

// Checks the shape that Build relies on, so a new key read there needs its test here. Component
// type names and field values are not judged at this point; Build reports those when it meets them
// and goes on.
void CheckNode(const Json::Value& node, int depth) {
    if (depth > kMaxDepth) throw FormatException("template is nested too deeply");
    if (!node.is_object()) throw FormatException("template node is not an object");
    if (!node.contains("name") || !node["name"].is_string()) throw FormatException("template node has no name");
    if (node.contains("active") && !node["active"].is_boolean()) throw FormatException("template field 'active' is not a flag");
    if (node.contains("layer") && !node["layer"].is_number_integer()) throw FormatException("template field 'layer' is not a number");
    if (node.contains("tag") && !node["tag"].is_string()) throw FormatException("template field 'tag' is not a text");
    CheckVector(node, "position");
    CheckVector(node, "rotation");
    CheckVector(node, "scale");
    if (node.contains("components")) {
        const auto& cs = node["components"];
        if (!cs.is_array()) throw FormatException("template field 'components' is not a list");
        for (auto& c : cs) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw FormatException("template component has no type");
            if (c.contains("fields") && !c["fields"].is_object()) throw FormatException("template component fields are not an object");
        }
    }
    if (node.contains("children")) {
        const auto& ch = node["children"];
        if (!ch.is_array()) throw FormatException("template field 'children' is not a list");
        for (auto& c : ch) CheckNode(c, depth + 1);
    }
}

Vector3 ReadVector(const Json::Value& node, const char* key, Vector3 fallback) {
    if (!node.contains(key)) return fallback;
    const auto& v = node[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The path of `target` from `root` ("" for the root itself); false when the
// target is not in the root's tree.
bool PathFrom(const GameObject* root, const GameObject* target, std::string& path) {
    std::vector<std::string> names;
    for (const GameObject* o = target; o; o = o->parent()) {
        if (o == root) {
            path.clear();
            // The names were collected from the target upwards, so they are joined in reverse,
            // without the root's own name. For root/b/c the list is {c, b} and the path "b/c".
            for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
            return true;
        }
        names.push_back(o->name());
    }
    return false;
}

// Writes the tree in the form CheckNode accepts, leaving out destroyed children and components.
// `root` stays the same through the recursion, because reference paths are counted from the top of
// the copy.
Json::Value Snapshot(GameObject* root, GameObject* o, int depth) {
    if (depth > kMaxDepth) throw InvalidOperationException("object tree is nested too deeply to copy");
    Json::Value node;
    node["name"] = o->name();
    node["active"] = o->activeSelf();
    node["layer"] = o->layer();
    node["tag"] = o->tag;
    auto& t = o->transform();
    auto p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
    node["position"] = {p.x, p.y, p.z};
    node["rotation"] = {e.x, e.y, e.z};
    node["scale"] = {s.x, s.y, s.z};
    node["components"] = Json::Value::array();
    for (auto& c : o->components()) {
        if (c->IsDestroyed()) continue;
        auto type = ComponentRegistry::TypeNameOf(*c);
        if (type.empty()) continue;
        FieldValue fields;
        ComponentRegistry::GetFields(*c, fields);
        for (auto& [field, target] : ComponentRegistry::GetReferences(*c)) {
            std::string path;
            // A target inside the copied tree is stored as a path, so the copy will point at its
            // own object and not at the original's. A target outside the tree gets no path.
            if (target && PathFrom(root, target, path)) fields.json[field] = {{"ref", path}};
        }
        node["components"].push_back({{"type", type}, {"fields", std::move(fields.json)}});
    }
    node["children"] = Json::Value::array();
    for (auto& child : o->children())
        if (!child->IsDestroyed()) node["children"].push_back(Snapshot(root, child.get(), depth + 1));
    return node;
}
// A reference field, set once the whole tree exists.
struct PendingReference {
    // `path` is relative to the top object, and "" means the top object itself.
    std::shared_ptr<Component> component;
    std::string type, field, path;
};

// Calls itself for the children with `top` false and one shared `references` list; the top call
// alone sets the references and activates the tree. `asPrototype` leaves out the "(Clone)" suffix
// and the activation.
GameObject* Build(const std::string& templateName, const Json::Value& node, GameObject* parent, bool top, bool asPrototype,
                  std::vector<PendingReference>& references) {
    // The top name is the one changed, "Enemy" to "Enemy(Clone)". Children keep theirs, and
    // reference paths leave the top name out, so the paths still match.
    auto* o = GameObject::Create(node["name"].get<std::string>() + (top && !asPrototype ? "(Clone)" : ""), parent);
    bool active = node.value("active", true);
    // The top object stays inactive until the tree is laid out and its
    // fields set, so that every component wakes with its data in place.
    if (top || !active) o->SetActive(false);
    o->set_layer(node.value("layer", 0));
    o->tag = node.value("tag", std::string());
    auto& t = o->transform();
    t.set_localPosition(ReadVector(node, "position", Vector3{0, 0, 0}));
    t.set_localEulerAngles(ReadVector(node, "rotation", Vector3{0, 0, 0}));
    t.set_localScale(ReadVector(node, "scale", Vector3{1, 1, 1}));
    if (node.contains("components")) {
        for (auto& c : node["components"]) {
            auto type = c["type"].get<std::string>();
            auto component = ComponentRegistry::Create(type);
            if (!component) {
                Debug::LogError("template '" + templateName + "': unknown component type '" + type + "'");
                continue;
            }
            // Attached first (the tree is inactive, so it does not wake yet):
            // some fields live on the object, such as a graphic's size. A
            // single-instance type that an earlier field already added (a
            // graphic's rectangle) takes the fields on the one there.
            std::shared_ptr<Component> existing;
            if (!component->AllowsMultiple()) {
                // typeid on a reference to a polymorphic object gives its exact type, so a derived
                // component is not taken for its base. On a match the component just made is
                // dropped unattached.
                const Component& made = *component;
                for (auto& other : o->components()) {
                    const Component& present = *other;
                    if (!other->IsDestroyed() && typeid(present) == typeid(made)) existing = other;
                }
            }
            if (existing) component = existing;
            else o->AddComponent(component);
            if (c.contains("fields")) {
                for (auto& [field, value] : c["fields"].items()) {
                    // Put off because the target may not exist yet: a component on the first child
                    // can refer to the second child. A null value is passed over silently and
                    // leaves the field as it was made.
                    if (ComponentRegistry::IsReference(type, field)) {
                        if (value.is_object() && value.contains("ref") && value["ref"].is_string())
                            references.push_back({component, type, field, value["ref"].get<std::string>()});
                        else if (!value.is_null())
                            Debug::LogError("template '" + templateName + "': field '" + field + "' of " + type +
                                            " is not a reference");
                        continue;
                    }
                    // Caught for one field at a time, so a wrong value costs that field and the
                    // rest of the tree is still built.
                    try {
                        if (!ComponentRegistry::SetField(*component, type, field, FieldValue{value}))
                            Debug::LogWarning("template '" + templateName + "': " + type + " has no field '" + field + "'");
                    } catch (const FormatException&) {
                        Debug::LogError("template '" + templateName + "': field '" + field + "' of " + type + " has a wrong value");
                    }
                }
            }
        }
    }
    if (node.contains("children"))
        for (auto& child : node["children"]) Build(templateName, child, o, false, asPrototype, references);
    if (top) {
        // Runs before the activation below, so components find their references set when they
        // wake. A path that finds no object is logged, and SetReference is then given null.
        for (auto& r : references) {
            GameObject* target = o;
            if (!r.path.empty()) {
                auto* found = o->transform().Find(r.path);
                target = found ? found->gameObject() : nullptr;
            }
            if (!target)
                Debug::LogError("template '" + templateName + "': reference '" + r.path + "' of " + r.type + "." + r.field +
                                " finds no object");
            ComponentRegistry::SetReference(*r.component, r.type, r.field, target);
        }
        // A template whose root is marked inactive gives an inactive object.
        if (active && !asPrototype) o->SetActive(true);
    }
    return o;
}

}  // namespace

struct ObjectTemplate::Data {
    Json::Value tree;
};

// A template has either a builder or data. FromJson and FromObject pass no builder and fill in
// `_data` afterwards, which Instantiate and prototype test first.
ObjectTemplate::ObjectTemplate(std::string name, Builder builder) : _builder(std::move(builder)) {
    set_name(std::move(name));
}

ObjectTemplate::~ObjectTemplate() {
    if (_prototypeId) Prototypes().erase(_prototypeId);
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromJson(const std::string& name, const std::string& json) {
    // The last argument turns parse exceptions off: bad text comes back as a discarded value, so
    // the error can carry the template's name.
    Json::Value data = Json::Value::parse(json, nullptr, false);
    if (data.is_discarded()) throw FormatException("template '" + name + "' is not JSON");
    CheckNode(data, 0);
    auto made = std::make_shared<ObjectTemplate>(name, nullptr);
    made->_data = std::make_unique<Data>(Data{std::move(data)});
    return made;
}

// The copy is taken now; later changes to the original do not reach the template.
std::shared_ptr<ObjectTemplate> ObjectTemplate::FromObject(GameObject* original) {
    if (!original || original->IsDestroyed()) throw NullReferenceException("The object you want to instantiate is null.");
    auto made = std::make_shared<ObjectTemplate>(original->name(), nullptr);
    made->_data = std::make_unique<Data>(Data{Snapshot(original, original, 0)});
    return made;
}

// Makes a new object on each call or throws, so callers need no null test. A builder's object is
// handed on as it is, without the renaming and waking that Build does.
GameObject* ObjectTemplate::Instantiate(GameObject* parent) const {
    if (_destroyed) throw NullReferenceException("template '" + name() + "' has been destroyed");
    GameObject* made = nullptr;
    if (_data) {
        std::vector<PendingReference> references;
        made = Build(name(), _data->tree, parent, true, false, references);
    } else {
        if (!_builder) throw NullReferenceException("template '" + name() + "' has no content");
        made = _builder(parent);
    }
    if (!made) throw NullReferenceException("template '" + name() + "' made nothing");
    return made;
}

// Made on first use and kept. When the old object is gone a new one is made, and its id replaces
// the old one in the map. Returns null, unlike Instantiate, when the template is destroyed or has
// no content.
GameObject* ObjectTemplate::prototype() {
    if (_destroyed) return nullptr;
    if (auto* p = _prototype.Get()) return p;
    GameObject* made = nullptr;
    if (_data) {
        std::vector<PendingReference> references;
        made = Build(name(), _data->tree, nullptr, true, true, references);
    } else if (_builder) {
        made = _builder(nullptr);
        if (!made) return nullptr;
        // The prototype has to be a root object, even if the builder gave it a parent, because
        // surviving a scene load is a matter of root objects.
        if (made->parent()) made->transform().SetParent(nullptr, false);
        made->SetActive(false);
    } else {
        return nullptr;
    }
    made->set_name(name());
    DontDestroyOnLoad(made);
    _prototype = Ref<GameObject>(made);
    if (_prototypeId) Prototypes().erase(_prototypeId);
    _prototypeId = made->GetInstanceID();
    // weak_from_this gives an empty pointer unless a shared_ptr owns the template, and Of would
    // then not find it.
    Prototypes()[_prototypeId] = weak_from_this();
    return made;
}

// Gives null for objects that are not a prototype and for templates that are gone or destroyed.
// The pointer returned does not keep the template alive.
ObjectTemplate* ObjectTemplate::Of(const GameObject* object) {
    if (!object || object->IsDestroyed()) return nullptr;
    auto it = Prototypes().find(object->GetInstanceID());
    if (it == Prototypes().end()) return nullptr;
    auto owner = it->second.lock();
    auto* t = static_cast<ObjectTemplate*>(owner.get());
    return t && !t->IsDestroyed() ? t : nullptr;
}

// The flag and the map entry go first, so code that runs while the prototype is being destroyed
// can no longer reach it through Of or have prototype() make another. The zeroed id spares the
// destructor a second erase.
void ObjectTemplate::DestroyNow() {
    _destroyed = true;
    if (_prototypeId) Prototypes().erase(_prototypeId);
    _prototypeId = 0;
    if (auto* p = _prototype.Get()) Object::DestroyImmediate(p);
    _prototype.Reset();
}

GameObject* Instantiate(GameObject* original, GameObject* parent) {
    if (!original || original->IsDestroyed()) throw NullReferenceException("The object you want to instantiate is null.");
    // Copying a prototype with Snapshot would record it as inactive, and the copy would stay
    // asleep. Building from its template uses the active flag of the data instead.
    if (auto* t = ObjectTemplate::Of(original)) return t->Instantiate(parent);
    return ObjectTemplate::FromObject(original)->Instantiate(parent);
}

}  // namespace engine
