// Domains, types and methods of the runtime, script byte arrays and the
// domain of an object.
#include "script/Domain.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/debug-helpers.h>

#include <atomic>

#include "script/Interop.h"
#include "script/Registries.h"
#include "script/Runtime.h"
#include "script/ScriptException.h"
#include "script/ScriptPrivate.h"

namespace script {

using namespace impl;

// ---- [SECTION] domains ----

namespace {
std::atomic<int> g_imageSerial{0};
}

std::shared_ptr<Domain> Domain::Root() {
    Runtime::Start();
    return RootDomain();
}

std::shared_ptr<Domain> Domain::CreateChild(const std::string& name) {
    Runtime::Start();
    if (!Runtime::IsMainThread()) throw engine::InvalidOperationException("Script domains are made on the main thread");
    MonoDomain* d = mono_domain_create_appdomain(const_cast<char*>(name.c_str()), nullptr);
    if (!d) throw engine::InvalidOperationException("Cannot create the script domain \"" + name + "\"");
    auto state = std::make_shared<DomainState>();
    state->domain = d;
    state->name = name;
    state->assemblies.push_back(mono_image_get_assembly(mono_get_corlib()));
    AddDomain(d, state);
    std::shared_ptr<Domain> domain(new Domain());
    domain->set_state(state);
    // A weak reference, which DomainOf locks: the state would otherwise keep its own Domain alive
    // and the destructor could never run.
    state->owner = domain;
    return domain;
}

// Unloads a child domain when its last owner goes. The catch is needed because a destructor must
// not let an exception out, and Unload throws off the main thread. The owner reference has expired
// by now, so DomainOf returns null for objects seen during this unload.
Domain::~Domain() {
    if (_state && !_state->root && IsAlive()) {
        try {
            Unload();
        } catch (...) {
        }
    }
}

const std::string& Domain::name() const { return _state->name; }
bool Domain::IsRoot() const { return _state->root; }
bool Domain::IsAlive() const {
    std::lock_guard<std::mutex> g(_state->lock);
    return _state->alive;
}
void* Domain::raw() const { return _state->domain; }
// Attaches the thread first, as the runtime needs a known thread to switch domains. The domain
// stays the thread's current one afterwards; nothing here puts the previous one back.
void Domain::Enter() const {
    Runtime::AttachCurrentThread();
    if (!IsAlive()) throw StaleHandleError("The script domain \"" + _state->name + "\" has been unloaded");
    mono_domain_set(static_cast<MonoDomain*>(_state->domain), false);
}

// Made on first use. The reference is returned after the lock is released and holds only until
// Unload, which takes the registries out of the state.
Registries& Domain::registries() {
    std::lock_guard<std::mutex> g(_state->lock);
    if (!_state->alive) throw StaleHandleError("The script domain \"" + _state->name + "\" has been unloaded");
    if (!_state->registries) _state->registries = std::make_shared<Registries>();
    return *_state->registries;
}

// Returns the simple name written in the image's own metadata, which may differ from the name
// passed in; use the returned one with HasAssembly or FindType.
std::string Domain::LoadAssembly(const std::string& name, const std::vector<uint8_t>& bytes) {
    DomainScope scope(_state);
    if (bytes.empty()) throw engine::ArgumentException("Bad assembly image: " + name + " (no bytes)");
    // A name unique to this load, so that the runtime's image cache never
    // hands back an older image of the same assembly.
    std::string imageName = name + "#" + std::to_string(++g_imageSerial) + ".dll";
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The third argument makes the runtime copy the bytes, so the caller's vector may go as soon
    // as this returns.
    MonoImage* image = mono_image_open_from_data_with_name(reinterpret_cast<char*>(const_cast<uint8_t*>(bytes.data())),
                                                           static_cast<uint32_t>(bytes.size()), true, &status,
                                                           false, imageName.c_str());
    if (!image || status != MONO_IMAGE_OK) throw engine::ArgumentException("Bad assembly image: " + name);
    MonoAssembly* a = mono_assembly_load_from_full(image, imageName.c_str(), &status, false);
    if (!a || status != MONO_IMAGE_OK) {
        mono_image_close(image);
        throw engine::ArgumentException("Bad assembly image: " + name);
    }
    return mono_assembly_name_get_name(mono_assembly_get_name(a));
}

std::string Domain::LoadAssemblyByName(const std::string& simpleName) {
    DomainScope scope(_state);
    if (FindLoaded(_state, simpleName)) return simpleName;
    MonoAssemblyName* aname = mono_assembly_name_new(simpleName.c_str());
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoAssembly* a = aname ? mono_assembly_load(aname, nullptr, &status) : nullptr;
    if (aname) mono_assembly_name_free(aname);
    if (!a) throw ScriptLookupError("Can't find assembly: " + simpleName);
    return simpleName;
}

std::vector<std::string> Domain::AssemblyNames() const {
    std::lock_guard<std::mutex> g(_state->lock);
    std::vector<std::string> names;
    for (void* a : _state->assemblies)
        names.emplace_back(mono_assembly_name_get_name(mono_assembly_get_name(static_cast<MonoAssembly*>(a))));
    return names;
}

bool Domain::HasAssembly(const std::string& simpleName) const { return FindLoaded(_state, simpleName) != nullptr; }

namespace {

// Resolves a full name with nested types split by slashes. For "Game.UI.Panel/Item/Icon" the last
// dot before the first slash gives namespace "Game.UI" and class "Panel"; the loop then steps to
// Item inside Panel and to Icon inside Item. A part that is not found makes k null, which ends the
// loop and is the answer.
MonoClass* FindInImage(MonoImage* image, const std::string& fullName) {
    size_t slash = fullName.find('/');
    std::string outer = fullName.substr(0, slash);
    size_t dot = outer.rfind('.');
    std::string ns = dot == std::string::npos ? "" : outer.substr(0, dot);
    std::string nm = dot == std::string::npos ? outer : outer.substr(dot + 1);
    MonoClass* k = mono_class_from_name(image, ns.c_str(), nm.c_str());
    while (k && slash != std::string::npos) {
        size_t next = fullName.find('/', slash + 1);
        std::string inner = fullName.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        void* iter = nullptr;
        MonoClass* found = nullptr;
        while (MonoClass* n = mono_class_get_nested_types(k, &iter))
            if (inner == mono_class_get_name(n)) found = n;
        k = found;
        slash = next;
    }
    return k;
}

}  // namespace

MonoClass* impl::FindStructClass(const std::string& fullName) {
    auto st = StateOf(mono_domain_get());
    if (!st) return nullptr;
    std::vector<void*> assemblies;
    {
        std::lock_guard<std::mutex> g(st->lock);
        assemblies = st->assemblies;
    }
    for (void* a : assemblies)
        if (MonoClass* k = FindInImage(mono_assembly_get_image(static_cast<MonoAssembly*>(a)), fullName)) return k;
    return nullptr;
}

// The first match in list order wins when no assembly is named, so a type name found in two
// assemblies yields the one listed earlier. No match gives an empty Type, not an exception.
Type Domain::FindType(const std::string& fullName, const std::string& assembly) const {
    DomainScope scope(_state);
    std::vector<void*> assemblies;
    {
        std::lock_guard<std::mutex> g(_state->lock);
        assemblies = _state->assemblies;
    }
    for (void* a : assemblies) {
        auto* asmb = static_cast<MonoAssembly*>(a);
        if (!assembly.empty() && assembly != mono_assembly_name_get_name(mono_assembly_get_name(asmb))) continue;
        if (MonoClass* k = FindInImage(mono_assembly_get_image(asmb), fullName)) return Type(k, _state);
    }
    return {};
}

// Order matters: native objects and callbacks are released while the domain still works, then the
// handles are freed and the domain is marked dead, and only then does the runtime unload it. A
// second call returns early.
void Domain::Unload() {
    if (_state->root) throw engine::InvalidOperationException("The root script domain cannot be unloaded");
    if (!Runtime::IsMainThread()) throw engine::InvalidOperationException("Script domains are unloaded on the main thread");
    if (!IsAlive()) return;
    // The native objects the domain's code held, before its handles go.
    ReleaseDomainObjects(_state.get());
    ReleaseDomainCallbacks(_state.get());
    std::shared_ptr<Registries> registries;
    {
        std::lock_guard<std::mutex> g(_state->lock);
        // Asked again because the lock was free during the two releases, and the domain may have
        // been unloaded in the meantime.
        if (!_state->alive) return;
        // Every handle first: none may outlive the domain.
        for (HandleState* h : _state->handles) {
            // Zeroed as well as freed: a HandleState may outlive this loop, and must not refer to
            // a freed handle, whose number the runtime can give out again.
            if (h->gchandle) mono_gchandle_free(h->gchandle);
            h->gchandle = 0;
        }
        _state->handles.clear();
        _state->alive = false;
        _state->assemblies.clear();
        // Dropped after the lock: what they hold may release handles of the domain.
        registries = std::move(_state->registries);
    }
    auto* d = static_cast<MonoDomain*>(_state->domain);
    // The main thread must not be inside the domain it unloads, so it moves to the root first.
    mono_domain_set(mono_get_root_domain(), false);
    mono_domain_unload(d);
    ForgetDomain(d);
}

// ---- [SECTION] types and methods ----

namespace {
void CheckAlive(const std::shared_ptr<DomainState>& st) {
    std::lock_guard<std::mutex> g(st->lock);
    if (!st->alive) throw StaleHandleError("The script domain \"" + st->name + "\" has been unloaded");
}
}  // namespace

std::string Type::FullName() const {
    CheckAlive(_domain);
    return ClassFullName(static_cast<MonoClass*>(_klass));
}
std::string Type::Namespace() const { return mono_class_get_namespace(static_cast<MonoClass*>(_klass)); }
std::string Type::Name() const { return mono_class_get_name(static_cast<MonoClass*>(_klass)); }
std::string Type::AssemblyName() const {
    MonoImage* im = mono_class_get_image(static_cast<MonoClass*>(_klass));
    return mono_assembly_name_get_name(mono_assembly_get_name(mono_image_get_assembly(im)));
}
bool Type::IsValueType() const { return mono_class_is_valuetype(static_cast<MonoClass*>(_klass)); }
bool Type::IsInterface() const {
    return (mono_class_get_flags(static_cast<MonoClass*>(_klass)) & MONO_TYPE_ATTR_INTERFACE) != 0;
}
Type Type::BaseType() const {
    MonoClass* p = mono_class_get_parent(static_cast<MonoClass*>(_klass));
    return p ? Type(p, _domain) : Type();
}
// Walks up the base classes and gathers each one's interfaces, those of the most derived class
// first. An interface implemented again on a base class is listed once, compared by its class
// pointer.
std::vector<Type> Type::Interfaces() const {
    std::vector<Type> out;
    for (MonoClass* k = static_cast<MonoClass*>(_klass); k; k = mono_class_get_parent(k)) {
        void* iter = nullptr;
        while (MonoClass* i = mono_class_get_interfaces(k, &iter)) {
            bool seen = false;
            for (auto& t : out) seen |= t.raw() == i;
            if (!seen) out.emplace_back(i, _domain);
        }
    }
    return out;
}
bool Type::IsAssignableTo(const Type& other) const {
    return other && mono_class_is_assignable_from(static_cast<MonoClass*>(other._klass), static_cast<MonoClass*>(_klass));
}
// Tells script code from the libraries: rfind at position 0 is a prefix test, so System and
// System.Core both answer false.
bool Type::IsScriptType() const {
    MonoImage* im = mono_class_get_image(static_cast<MonoClass*>(_klass));
    return im != mono_get_corlib() && AssemblyName() != "Framework" && AssemblyName().rfind("System", 0) != 0;
}

// Starts at the type itself, so an override is found before the base method. A count of -1 accepts
// any number of parameters; overloads with the same count are not told apart.
Method Type::FindMethod(const std::string& name, int paramCount) const {
    CheckAlive(_domain);
    for (MonoClass* k = static_cast<MonoClass*>(_klass); k; k = mono_class_get_parent(k))
        if (MonoMethod* m = mono_class_get_method_from_name(k, name.c_str(), paramCount)) return Method(m, _domain);
    return {};
}

ObjectHandle Type::CreateInstance(bool runConstructor) const {
    DomainScope scope(_domain);
    auto* k = static_cast<MonoClass*>(_klass);
    MonoObject* o = mono_object_new(static_cast<MonoDomain*>(_domain->domain), k);
    if (!o) throw engine::InvalidOperationException("Cannot create an instance of " + FullName());
    // The handle is made before the constructor runs, so the collector keeps the object while
    // script code executes.
    ObjectHandle h = MakeHandle(o);
    if (runConstructor) {
        // A type without a parameterless constructor is returned with its fields zeroed, and no
        // error is raised.
        if (MonoMethod* ctor = mono_class_get_method_from_name(k, ".ctor", 0)) {
            MonoObject* exc = nullptr;
            mono_runtime_invoke(ctor, o, nullptr, &exc);
            if (exc) ThrowScript(exc);
        }
    }
    return h;
}

std::string Method::Name() const { return mono_method_get_name(static_cast<MonoMethod*>(_method)); }
int Method::ParamCount() const {
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(static_cast<MonoMethod*>(_method))));
}
bool Method::IsStatic() const {
    return (mono_method_get_flags(static_cast<MonoMethod*>(_method), nullptr) & MONO_METHOD_ATTR_STATIC) != 0;
}
// Access is a small number in three bits, not a set of flags: public is 6 and protected is 4, so a
// plain bit test would take one for the other. Hence the mask and compare.
bool Method::IsPublic() const {
    return (mono_method_get_flags(static_cast<MonoMethod*>(_method), nullptr) & MONO_METHOD_ATTR_ACCESS_MASK) ==
           MONO_METHOD_ATTR_PUBLIC;
}
Type Method::DeclaringType() const { return Type(mono_method_get_class(static_cast<MonoMethod*>(_method)), _domain); }
std::string Method::FullName() const {
    char* n = mono_method_full_name(static_cast<MonoMethod*>(_method), true);
    std::string r = n ? n : "";
    mono_free(n);
    return r;
}

// An instance passed to a static method is dropped before the call, though it must still belong to
// the method's domain. An instance method without an object is refused here, before the runtime is
// entered.
Value Method::Invoke(const ObjectHandle& instance, const std::vector<Value>& args) const {
    if (!_method) throw engine::NullReferenceException("The script method is null");
    DomainScope scope(_domain);
    if (!instance.IsNull() && instance.state()->domain != _domain)
        throw InvalidCastException("The instance of " + Name() + " belongs to another script domain");
    MonoObject* obj = Target(instance);
    const bool isStatic = IsStatic();
    if (!isStatic && !obj) throw engine::NullReferenceException("Invoking " + Name() + " without an instance");
    auto* m = static_cast<MonoMethod*>(_method);
    return InvokeRaw(m, isStatic ? nullptr : obj, args, mono_method_get_name(m));
}

Type TypeOf(const ObjectHandle& object) {
    MonoObject* o = Target(object);
    if (!o) return {};
    return Type(mono_object_get_class(o), object.state()->domain);
}

// ---- [SECTION] byte arrays and owners ----

ObjectHandle NewByteArray(Domain& domain, const std::vector<uint8_t>& bytes) {
    DomainScope scope(domain.state());
    return MakeHandle(reinterpret_cast<MonoObject*>(NewBytes(bytes)));
}

// A null handle gives an empty vector, the same as an empty array.
std::vector<uint8_t> ByteArrayOf(const ObjectHandle& array) {
    MonoObject* o = Target(array);
    if (!o) return {};
    MonoClass* k = mono_object_get_class(o);
    // The runtime keeps one class per array type, so comparing pointers is enough; without the
    // test the cast to RawArray below would read an unrelated object as an array.
    if (k != mono_array_class_get(mono_get_byte_class(), 1))
        throw InvalidCastException(ClassFullName(k) + " is not a byte array");
    return ToBytes(reinterpret_cast<RawArray*>(o));
}

// Null for a null handle, for an unloaded domain and when the last owner of the Domain is gone.
// While the caller holds the result, the destructor cannot unload the domain; an explicit Unload
// still can.
std::shared_ptr<Domain> DomainOf(const ObjectHandle& object) {
    if (object.IsNull()) return nullptr;
    auto& st = object.state()->domain;
    std::lock_guard<std::mutex> g(st->lock);
    return st->alive ? st->owner.lock() : nullptr;
}

}  // namespace script
