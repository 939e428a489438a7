#pragma once
// A handle to a script object: a GC handle of the runtime, tied to the domain
// that made it. When that domain unloads, the domain releases the GC handle
// and every copy of this handle turns stale: IsValid() is false and every use
// throws a StaleHandleError with a clear text, never a crash.
// Copies share one GC handle; it is released with the last copy.
// Any thread may copy, test or release a handle.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Exceptions.h"

namespace script {

class StaleHandleError : public engine::InvalidOperationException {
public:
    using engine::InvalidOperationException::InvalidOperationException;
    const char* ClassName() const noexcept override { return "StaleHandleError"; }
};

struct HandleState;
struct DomainState;

class ObjectHandle {
public:
    ObjectHandle() = default;
    // True when the handle holds an object and its domain is still loaded.
    bool IsValid() const;
    // True when the handle holds nothing (a script null).
    bool IsNull() const { return !_state; }
    explicit operator bool() const { return IsValid(); }
    // The full name of the object's script type ("Game", "System.String").
    std::string TypeName() const;
    // The object's text form (its ToString), "" for null.
    std::string ToString() const;
    // Identity of the held object: equal for handles of one object.
    bool SameObject(const ObjectHandle& other) const;
    // Identity of the shared state, for delegate identity.
    const void* Key() const { return _state.get(); }

    // ---- runtime side (used by the layer itself) ----
    explicit ObjectHandle(std::shared_ptr<HandleState> s) : _state(std::move(s)) {}
    const std::shared_ptr<HandleState>& state() const { return _state; }

private:
    std::shared_ptr<HandleState> _state;
};

}  // namespace script
