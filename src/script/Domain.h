#pragma once
// Domains, types and methods of the runtime.
//
// The root domain lives for the process; child domains are made, loaded
// with assemblies from byte streams, and unloaded. Unload releases every
// handle the domain made first; types, methods and handles of an unloaded
// domain throw StaleHandleError when used.
// Every call runs on the main thread or on an attached thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/ObjectHandle.h"
#include "script/Value.h"

namespace script {

class Registries;
class Type;
class Method;

class Domain : public std::enable_shared_from_this<Domain> {
public:
    // The root domain (starts the runtime when needed).
    static std::shared_ptr<Domain> Root();
    // A new child domain; the root domain's system assemblies are shared.
    static std::shared_ptr<Domain> CreateChild(const std::string& name);
    ~Domain();

    const std::string& name() const;
    bool IsRoot() const;
    bool IsAlive() const;

    // Loads an assembly image from bytes (copied; the caller may drop them).
    // Returns the assembly's simple name. A malformed image throws
    // engine::ArgumentException "Bad assembly image: <name>".
    std::string LoadAssembly(const std::string& name, const std::vector<uint8_t>& bytes);
    // Loads "<name>.dll" from the search paths; throws when not found.
    std::string LoadAssemblyByName(const std::string& simpleName);
    // The simple names of the assemblies loaded in this domain, in load order.
    std::vector<std::string> AssemblyNames() const;
    bool HasAssembly(const std::string& simpleName) const;

    // The type by full name ("Game", "Ns.Outer/Inner"), searched in the
    // given assembly, or in every loaded assembly when `assembly` is "".
    // Returns an empty Type when not found.
    Type FindType(const std::string& fullName, const std::string& assembly = "") const;

    // Releases every handle made in the domain, then unloads it (a child
    // only; the root domain refuses with an invalid-operation exception).
    void Unload();

    // The per-domain registries the framework fills.
    Registries& registries();

    // ---- runtime side ----
    void* raw() const;
    const std::shared_ptr<DomainState>& state() const { return _state; }
    void set_state(std::shared_ptr<DomainState> s) { _state = std::move(s); }
    // Makes this domain current on the calling thread (attaching it).
    void Enter() const;

    Domain() = default;  // made by Root and CreateChild only

private:
    std::shared_ptr<DomainState> _state;
};

class Type {
public:
    Type() = default;
    explicit operator bool() const { return _klass != nullptr; }
    std::string FullName() const;   // "Ns.Name", nested "Ns.Outer/Inner"
    std::string Namespace() const;
    std::string Name() const;
    std::string AssemblyName() const;
    bool IsValueType() const;
    bool IsInterface() const;
    // The base type, empty for System.Object and interfaces.
    Type BaseType() const;
    // The interfaces the type implements (its own and inherited ones).
    std::vector<Type> Interfaces() const;
    // True when this type is `other`, derives from it or implements it.
    bool IsAssignableTo(const Type& other) const;
    // True for a type of loaded script code: neither a system assembly
    // (corlib, "System.*") nor the binding assembly "Framework".
    bool IsScriptType() const;

    // The method by name and parameter count (-1: any count), inherited
    // methods included. Empty when none.
    Method FindMethod(const std::string& name, int paramCount) const;
    // A new instance. With `runConstructor`, runs the parameterless
    // constructor of any visibility when there is one; without one (or when
    // `runConstructor` is false) the fields keep their zero values.
    ObjectHandle CreateInstance(bool runConstructor = true) const;

    // ---- runtime side ----
    Type(void* klass, std::shared_ptr<DomainState> d) : _klass(klass), _domain(std::move(d)) {}
    void* raw() const { return _klass; }
    const std::shared_ptr<DomainState>& domain() const { return _domain; }
    bool operator==(const Type& o) const { return _klass == o._klass; }

private:
    void* _klass = nullptr;
    std::shared_ptr<DomainState> _domain;
};

class Method {
public:
    Method() = default;
    explicit operator bool() const { return _method != nullptr; }
    std::string Name() const;
    int ParamCount() const;
    bool IsStatic() const;
    bool IsPublic() const;
    Type DeclaringType() const;
    // "Game.Awake(int)"
    std::string FullName() const;

    // Invokes the method on `instance` (null handle for a static method)
    // with `args`, converted to the method's parameter types. A script
    // exception is rethrown as ScriptException; a wrong argument count or
    // type throws InvalidCastException; a stale handle, StaleHandleError.
    Value Invoke(const ObjectHandle& instance, const std::vector<Value>& args = {}) const;

    // ---- runtime side ----
    Method(void* m, std::shared_ptr<DomainState> d) : _method(m), _domain(std::move(d)) {}
    void* raw() const { return _method; }
    bool operator==(const Method& o) const { return _method == o._method; }

private:
    void* _method = nullptr;
    std::shared_ptr<DomainState> _domain;
};

// The full name of an object's runtime type, and the Type itself.
Type TypeOf(const ObjectHandle& object);

}  // namespace script

namespace script {
// A new script byte array in `domain`, and the bytes of a script byte array
// (an InvalidCastException when `array` is not one).
ObjectHandle NewByteArray(Domain& domain, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ByteArrayOf(const ObjectHandle& array);
// The domain that holds `object`; null for a null handle or an unloaded domain.
std::shared_ptr<Domain> DomainOf(const ObjectHandle& object);
}  // namespace script
