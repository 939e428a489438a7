// The native bodies of the engine members that need more than one call:
// components by script type (bound native classes and script components
// alike), routines of script enumerators, clones under a parent.
#include "engine/Template.h"
#include "hotfix/Adapt_IEnumerator.h"
#include "hotfix/BindingSupport.h"
#include "hotfix/FrameworkBindings.h"
#include "script/ScriptBehaviour.h"

namespace bx::icall {

namespace {

// Gives the raw object behind a System.Type handle. The lookups and AddComponent below go through
// it first, so a null type ends in an argument exception before the object is touched.
script::RawObject* TypeObject(const script::ObjectHandle& type) {
    script::RawObject* t = script::Peek(type);
    if (!t) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: type");
    return t;
}

// True when component `c` is of the script type `t`.
bool IsOfType(const engine::Component& c, script::RawObject* t) {
    // A destroyed component can still be in the list; it matches no type.
    if (c.IsDestroyed()) return false;
    // A script component is judged by its script instance. One without an instance is judged by
    // the class name the bindings give it, and an empty name matches nothing.
    if (script::RawObject* instance = script::ScriptComponents::Instance(c)) return script::IsInstanceOf(instance, t);
    std::string cls = binding::ComponentClassOf(c);
    return !cls.empty() && script::IsAssignable(t, cls);
}

}  // namespace

// The first match in the order of components() wins; null when none matches.
engine::Component* GetComponent(engine::GameObject& object, const script::ObjectHandle& type) {
    script::RawObject* t = TypeObject(type);
    for (auto& c : object.components())
        if (IsOfType(*c, t)) return c.get();
    return nullptr;
}

// No match gives an empty vector, not null.
std::vector<engine::Component*> GetComponents(engine::GameObject& object, const script::ObjectHandle& type) {
    script::RawObject* t = TypeObject(type);
    std::vector<engine::Component*> out;
    for (auto& c : object.components())
        if (IsOfType(*c, t)) out.push_back(c.get());
    return out;
}

engine::Component* AddComponent(engine::GameObject& object, const script::ObjectHandle& type) {
    script::RawObject* t = TypeObject(type);
    // Script classes are tested first because they are attached by ScriptComponents::Add; the rest
    // are made by name and then handed to the object.
    if (script::ScriptComponents::IsBehaviourClass(t)) return script::ScriptComponents::Add(object, t);
    std::string name = script::TypeNameOf(t);
    auto made = binding::MakeComponent(name);
    if (!made) throw engine::ArgumentException("AddComponent: " + name + " cannot be added by script code");
    return object.AddComponent(std::move(made));
}

engine::RoutineHandle StartCoroutine(engine::Component& component, const script::ObjectHandle& routine) {
    if (routine.IsNull()) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: routine");
    // The adaptor needs both the domain and the handle, so a routine whose domain is gone is
    // refused here, before anything is started.
    auto domain = script::DomainOf(routine);
    if (!domain) throw script::StaleHandleError("The routine belongs to an unloaded script domain");
    return component.StartCoroutine(std::make_shared<Adapt_IEnumerator::Adaptor>(domain, routine));
}

engine::GameObject* Instantiate(engine::GameObject* original, engine::Transform* parent) {
    // The engine call takes a parent object instead of a transform; a null parent is passed on as
    // null.
    return engine::Instantiate(original, parent ? parent->gameObject() : nullptr);
}

}  // namespace bx::icall
