#pragma once
// The registries a domain keeps and the framework fills at set-up:
// delegate shapes (adapters and convertors), value structs (binders),
// redirected methods and cross-binding adaptors. Each records its
// registrations in order; the log of all of them is `Registries::Order`.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/ObjectHandle.h"
#include "script/Value.h"

namespace script {

class Domain;

// ---- [SECTION] delegate shapes ----

// A signature as script type full names: parameters, then the result
// ("System.Void" for none).
struct DelegateSignature {
    std::vector<std::string> params;
    std::string result = "System.Void";
    bool operator==(const DelegateSignature&) const = default;
    std::string ToString() const;  // "(System.String,System.Int32)->System.Void"
};

// A convertor: turns a generic action or function into the named delegate
// type the native side expects. Made once per process and registered on
// every domain; `forwardsTo` is the generic shape its delegate calls.
struct DelegateConvertor {
    std::string targetType;  // full name of the delegate type
    DelegateSignature forwardsTo;
};

struct DelegateRegistration {
    enum class Kind { Action, Function, Convertor };
    Kind kind = Kind::Action;
    DelegateSignature signature;                          // adapters
    std::shared_ptr<const DelegateConvertor> convertor;   // convertors
};

class DelegateShapes {
public:
    void RegisterAction(std::vector<std::string> params);
    void RegisterFunction(std::vector<std::string> params, std::string result);
    void RegisterConvertor(std::shared_ptr<const DelegateConvertor> convertor);
    const std::vector<DelegateRegistration>& Registrations() const { return _order; }
    size_t Count(DelegateRegistration::Kind kind) const;

    // The check at conversion of a script delegate of type `delegateType`
    // with the `Invoke` signature `signature`: a generic action or function
    // needs an adapter of that signature (the parameterless action is built
    // in); any other delegate type needs a convertor. Throws
    // InvalidCastException "No delegate adapter registered for <type> <sig>"
    // when the shape is not registered.
    void Check(const std::string& delegateType, const DelegateSignature& signature) const;

private:
    std::vector<DelegateRegistration> _order;
};

// ---- [SECTION] value structs ----

// A binder between a native value type and its script struct: one slot per
// script field, laid out as the script struct is (floats and 32-bit integers
// one word each, bytes one byte each, 64-bit integers two words). Copy and
// assign work in place, without boxing.
class ValueBinderBase {
public:
    virtual ~ValueBinderBase() = default;
    virtual const char* Name() const = 0;            // "Vector3Binder"
    virtual const char* ScriptTypeName() const = 0;  // "Engine.Vector3"
    virtual size_t SlotCount() const = 0;            // script fields
    virtual size_t ScriptSize() const = 0;           // bytes of the script struct
    virtual size_t NativeSize() const = 0;
    // Installs the binder's redirected operators; called once at registration.
    virtual void RegisterCLRRedirection(Domain& domain) {}
    // Writes the native value at `native` into the script struct at `stack`.
    virtual void CopyValueTypeToStack(const void* native, void* stack) const = 0;
    // Reads the script struct at `stack` into the native value at `native`.
    virtual void AssignFromStack(void* native, const void* stack) const = 0;
};

class ValueStructs {
public:
    // Registers the binder and calls its RegisterCLRRedirection.
    void Register(Domain& domain, std::shared_ptr<ValueBinderBase> binder);
    // The binder of a script type, null when none.
    const ValueBinderBase* Find(const std::string& scriptTypeName) const;
    const std::vector<std::shared_ptr<ValueBinderBase>>& Binders() const { return _order; }

    // Native value <-> script struct value through the registered binder.
    // An unregistered type throws InvalidCastException.
    StructValue ToScript(const std::string& scriptTypeName, const void* native) const;
    // `value` must be a struct of that type, else InvalidCastException.
    void FromScript(const std::string& scriptTypeName, const Value& value, void* native) const;

private:
    std::vector<std::shared_ptr<ValueBinderBase>> _order;
    std::map<std::string, ValueBinderBase*> _byName;
};

// ---- [SECTION] redirected methods ----

// A script method whose body is a native function ("Engine.Vector3::op_Addition").
// The runtime's internal-call table is process wide: a name is installed in
// the runtime once, and every domain records what it redirected.
class Redirections {
public:
    void Register(const std::string& scriptMethod, const void* nativeFunction);
    bool Has(const std::string& scriptMethod) const;
    const std::vector<std::string>& Names() const { return _order; }

private:
    std::vector<std::string> _order;
};

// ---- [SECTION] cross-binding adaptors ----

// Gives native faces for script objects whose classes implement a native
// interface. The face implements the native interface and forwards to the
// script object's methods.
class CrossBindingAdaptor {
public:
    virtual ~CrossBindingAdaptor() = default;
    // The script-side type(s) the adaptor stands for (binding-assembly names).
    virtual std::vector<std::string> BaseCLRTypes() const = 0;
    // The class of its faces, for diagnostics ("Adapt_IMessage::Adaptor").
    virtual std::string AdaptorType() const = 0;
    // A new face for `instance`.
    virtual std::shared_ptr<void> CreateCLRInstance(Domain& domain, const ObjectHandle& instance) = 0;
};

class Adaptors {
public:
    void Register(std::shared_ptr<CrossBindingAdaptor> adaptor);
    const std::vector<std::shared_ptr<CrossBindingAdaptor>>& All() const { return _order; }
    // The first adaptor standing for `baseType`, null when none.
    CrossBindingAdaptor* Find(const std::string& baseType) const;

private:
    std::vector<std::shared_ptr<CrossBindingAdaptor>> _order;
};

// ---- [SECTION] the registries of one domain ----

class Registries {
public:
    DelegateShapes delegates;
    ValueStructs valueStructs;
    Redirections redirections;
    Adaptors adaptors;
    // Every registration in order: "delegate", "binder", "redirection", "adaptor".
    std::vector<std::string> order;
};

}  // namespace script
