#pragma once
// Object templates: assets that make a tree of scene objects with their
// components when instantiated.
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"

namespace engine {

class ObjectTemplate {
public:
    using Builder = std::function<GameObject*(GameObject* parent)>;
    ObjectTemplate(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {}
    const std::string& name() const { return _name; }
    // Makes a new object tree at the scene root or under `parent`; its
    // components wake during the call.
    GameObject* Instantiate(GameObject* parent = nullptr) const;

private:
    std::string _name;
    Builder _builder;
};

}  // namespace engine
