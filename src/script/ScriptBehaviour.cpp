/*
 * Connects script classes to engine components. Add checks the class, creates and constructs the
 * C# object, wraps it in a Behaviour and gives that to an engine ScriptComponent. The Behaviour
 * looks its callbacks up once, so a later call picks a cached entry, makes the object's domain
 * current through Enter, and runs a thunk or a runtime invoke; a script exception leaves through
 * ThrowScript either way. The other functions answer questions about System.Type objects and
 * describe engine objects as native references.
 */
#include "script/ScriptBehaviour.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/reflection.h>

#include "script/Runtime.h"
#include "script/ScriptException.h"
#include "script/ScriptPrivate.h"

namespace script {

using namespace impl;

namespace {

using Callback = engine::IScriptBehaviour::Callback;

// Call indexes the prepared entries by the numeric value of a Callback, so the order here must
// follow that enum. OnApplicationPause is kept apart because it takes an argument.
constexpr const char* kNames[] = {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnApplicationQuit",
                                  "OnDisable", "OnDestroy"};
constexpr size_t kCount = sizeof(kNames) / sizeof(kNames[0]);

struct Entry {
    MonoMethod* method = nullptr;
    void* thunk = nullptr;  // with the JIT: the method's unmanaged thunk
};

// Searches from the class up through its bases and stops at the first match, so a method
// redeclared in a derived class wins over the inherited one.
MonoMethod* FindIn(MonoClass* k, const char* name, int params) {
    for (; k; k = mono_class_get_parent(k))
        if (MonoMethod* m = mono_class_get_method_from_name(k, name, params)) return m;
    return nullptr;
}

Entry Prepare(MonoClass* k, const char* name, int params) {
    Entry e;
    e.method = FindIn(k, name, params);
    // A null thunk is a valid state: it sends Call and OnApplicationPause down the
    // mono_runtime_invoke path.
    if (e.method && std::string(Runtime::ExecutionMode()) == "jit") e.thunk = mono_method_get_unmanaged_thunk(e.method);
    return e;
}

class Behaviour final : public engine::IScriptBehaviour {
public:
    Behaviour(MonoObject* instance, MonoClass* k) : _instance(MakeHandle(instance, true)), _address(instance) {
        _typeName = ClassFullName(k);
        for (size_t i = 0; i < kCount; ++i) _methods[i] = Prepare(k, kNames[i], 0);
        _pause = Prepare(k, "OnApplicationPause", 1);
    }

    std::string TypeName() const override { return _typeName; }

    void Call(Callback c) override {
        const Entry& e = _methods[static_cast<size_t>(c)];
        // The method test comes first, so a class without this callback neither switches domains
        // nor raises the stale-handle error.
        if (!e.method || !Enter()) return;
        MonoObject* exc = nullptr;
        if (e.thunk) reinterpret_cast<void (*)(MonoObject*, MonoObject**)>(e.thunk)(_address, &exc);
        else mono_runtime_invoke(e.method, _address, nullptr, &exc);
        if (exc) ThrowScript(exc);
    }

    void OnApplicationPause(bool pause) override {
        if (!_pause.method || !Enter()) return;
        MonoObject* exc = nullptr;
        if (_pause.thunk) {
            reinterpret_cast<void (*)(MonoObject*, MonoBoolean, MonoObject**)>(_pause.thunk)(_address, pause, &exc);
        } else {
            // The runtime invoke wants a pointer to the value, whereas the thunk above takes the
            // boolean itself.
            MonoBoolean b = pause;
            void* args[] = {&b};
            mono_runtime_invoke(_pause.method, _address, args, &exc);
        }
        if (exc) ThrowScript(exc);
    }

    MonoObject* address() const { return _address; }

private:
    // Makes the object's domain current; false once the domain is gone
    // (after one stale-handle error).
    bool Enter() {
        if (!Runtime::IsMainThread())
            throw engine::InvalidOperationException("Script components run on the main thread");
        auto& st = _instance.state();
        // The main thread is the one that unloads domains: no lock needed.
        if (!st->domain->alive || !st->gchandle) {
            // After an unload, if Update comes first it throws and sets the flag; the LateUpdate
            // that follows gets false here and returns quietly.
            if (_staleReported) return false;
            _staleReported = true;
            throw StaleHandleError("The script component " + _typeName + " belongs to the unloaded domain \"" +
                                   st->domain->name + "\"");
        }
        auto* target = static_cast<MonoDomain*>(st->domain->domain);
        // The switch is not undone after the callback, so successive callbacks into the same
        // domain skip it.
        if (mono_domain_get() != target) mono_domain_set(target, false);
        return true;
    }

    ObjectHandle _instance;  // pinned: `_address` stays valid
    MonoObject* _address;
    std::string _typeName;
    Entry _methods[kCount];
    Entry _pause;
    bool _staleReported = false;
};

MonoClass* ClassOfType(RawObject* type) {
    if (!type) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: type");
    MonoType* t = mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(type));
    return mono_class_from_mono_type(t);
}

}  // namespace

namespace ScriptComponents {

bool IsBehaviourClass(RawObject* type) {
    MonoClass* k = ClassOfType(type);
    MonoClass* base = FindStructClass("Engine.MonoBehaviour");
    // The base class itself does not count as a behaviour, and the answer is false when the base
    // cannot be found.
    return base && k != base && mono_class_is_subclass_of(k, base, false);
}

engine::ScriptComponent* Add(engine::GameObject& object, RawObject* type) {
    MonoClass* k = ClassOfType(type);
    if (!IsBehaviourClass(type))
        throw InvalidCastException(ClassFullName(k) + " is not a script component class (Engine.MonoBehaviour)");
    if (mono_class_get_flags(k) & MONO_TYPE_ATTR_ABSTRACT)
        throw engine::ArgumentException("Cannot add the abstract component " + ClassFullName(k));
    auto* domain = mono_domain_get();
    MonoObject* obj = mono_object_new(domain, k);
    if (!obj) throw engine::InvalidOperationException("Cannot create an instance of " + ClassFullName(k));
    // Keeps the new object alive through its constructor, until the Behaviour below holds its own
    // pinned handle.
    ObjectHandle keep = MakeHandle(obj);
    if (MonoMethod* ctor = mono_class_get_method_from_name(k, ".ctor", 0)) {
        MonoObject* exc = nullptr;
        mono_runtime_invoke(ctor, obj, nullptr, &exc);
        if (exc) ThrowScript(exc);
    }
    auto host = std::make_shared<engine::ScriptComponent>();
    host->set_script(std::make_shared<Behaviour>(obj, k));
    // Must precede AddComponent: Awake and OnEnable run inside that call and may already use the
    // object's native side.
    NativeObjects::Adopt(reinterpret_cast<RawObject*>(obj), EngineRef(host.get()));
    object.AddComponent(host);
    return host.get();
}

RawObject* Instance(const engine::Component& component) {
    auto* host = dynamic_cast<const engine::ScriptComponent*>(&component);
    if (!host || !host->script()) return nullptr;
    auto* b = dynamic_cast<const Behaviour*>(host->script());
    return b ? reinterpret_cast<RawObject*>(b->address()) : nullptr;
}

}  // namespace ScriptComponents

NativeRef EngineRef(engine::Object* object) {
    NativeRef r;
    if (!object) return r;
    r.raw = object;
    r.key = object;
    // Needs an object already owned by a shared_ptr, as the host in Add is; the reference then
    // shares that ownership.
    r.keep = object->shared_from_this();
    r.alive = [](const void* p) { return !static_cast<const engine::Object*>(p)->IsDestroyed(); };
    return r;
}

std::string TypeNameOf(RawObject* type) { return ClassFullName(ClassOfType(type)); }

bool IsInstanceOf(RawObject* instance, RawObject* type) {
    // A null instance gives false before the type is looked at, so a null type throws only for a
    // real instance.
    if (!instance) return false;
    return mono_object_isinst(reinterpret_cast<MonoObject*>(instance), ClassOfType(type)) != nullptr;
}

bool IsAssignable(RawObject* type, const std::string& className) {
    MonoClass* k = FindStructClass(className);
    return k && mono_class_is_assignable_from(ClassOfType(type), k);
}

}  // namespace script
