#pragma once
// Object templates: assets that make a tree of scene objects with their
// components when instantiated.
//
// A template is either data (a tree of objects with their components and
// field values, stored in a bundle as JSON) or a builder function of the
// player. Components of a data template are made by their registered type
// name (ComponentRegistry) and get their fields set before they wake, so the
// clone's components wake during Instantiate.
//
// Data form, one object per node:
//   {"name": "pfb_FpsCounter", "active": true, "layer": 5, "tag": "",
//    "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//    "components": [{"type": "FpsCounter", "fields": {}}],
//    "children": [ ...nodes... ]}
// Every key but "name" may be left out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace engine {

class ObjectTemplate : public Asset {
public:
    using Builder = std::function<GameObject*(GameObject* parent)>;
    ObjectTemplate(std::string name, Builder builder);
    ~ObjectTemplate() override;

    static const AssetType& StaticType() { return GameObjectType(); }
    const AssetType& type() const override { return StaticType(); }

    // Reads a data template; throws FormatException on a malformed one
    // (deeper than 64 levels, wrong value kinds, no name).
    static std::shared_ptr<ObjectTemplate> FromJson(const std::string& name, const std::string& json);
    // A data template that makes copies of a live object tree (its registered
    // components and their registered fields).
    static std::shared_ptr<ObjectTemplate> FromObject(GameObject* original);
    // Whether the template is data (read or copied), not a builder.
    bool IsData() const { return _data != nullptr; }

    // Makes a new object tree at the scene root or under `parent` (keeping
    // the template's local placement); its components wake during the call.
    // Throws NullReferenceException when the template makes nothing or has
    // been destroyed. A component type that is not registered is skipped
    // with an error line.
    GameObject* Instantiate(GameObject* parent = nullptr) const;
    // The template as a scene object: an inactive tree, kept across scene
    // loads, whose components never wake. Made on first use; destroyed with
    // the template. Null once the template is destroyed.
    GameObject* prototype();
    // The template whose prototype this object is, or null.
    static ObjectTemplate* Of(const GameObject* object);

protected:
    void DestroyNow() override;

private:
    struct Data;  // the template's object tree as JSON
    Builder _builder;
    std::unique_ptr<Data> _data;
    Ref<GameObject> _prototype;
    int _prototypeId = 0;
};

// A clone of a scene object: of its template when it is a template's
// prototype, else of the object tree itself. Components wake during the call.
GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);

}  // namespace engine
