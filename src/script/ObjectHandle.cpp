// Handles to script objects: GC handles of the runtime, released with their
// last copy or when their domain unloads.
#include "script/ObjectHandle.h"

#include "script/ScriptPrivate.h"

namespace script {

// An unload that came first has already freed the GC handle and set it to 0, so the free runs only
// for a living domain. The domain's lock keeps this from racing an unload, which walks the same
// set of handles.
HandleState::~HandleState() {
    if (!domain) return;
    std::lock_guard<std::mutex> g(domain->lock);
    domain->handles.erase(this);
    if (domain->alive && gchandle) mono_gchandle_free(gchandle);
}

namespace impl {

ObjectHandle MakeHandle(MonoObject* obj, bool pinned) {
    if (!obj) return {};
    auto st = StateOf(mono_object_get_domain(obj));
    if (!st) throw engine::InvalidOperationException("A script object of an unknown domain");
    // Must be declared before the lock guard: when the throw below unwinds, the guard unlocks
    // first, and only then does the state's destructor take the same non-recursive mutex.
    auto h = std::make_shared<HandleState>();
    h->domain = st;
    std::lock_guard<std::mutex> g(st->lock);
    if (!st->alive) throw StaleHandleError("The script domain \"" + st->name + "\" has been unloaded");
    h->gchandle = mono_gchandle_new(obj, pinned);
    st->handles.insert(h.get());
    return ObjectHandle(std::move(h));
}

MonoObject* Target(const ObjectHandle& h) {
    if (h.IsNull()) return nullptr;
    auto& st = h.state();
    std::lock_guard<std::mutex> g(st->domain->lock);
    if (!st->domain->alive || !st->gchandle)
        throw StaleHandleError("The script object belongs to the unloaded domain \"" + st->domain->name + "\"");
    return mono_gchandle_get_target(st->gchandle);
}

}  // namespace impl

using namespace impl;

bool ObjectHandle::IsValid() const {
    if (!_state) return false;
    std::lock_guard<std::mutex> g(_state->domain->lock);
    return _state->domain->alive && _state->gchandle != 0;
}

std::string ObjectHandle::TypeName() const {
    MonoObject* o = Target(*this);
    return o ? ClassFullName(mono_object_get_class(o)) : std::string();
}

std::string ObjectHandle::ToString() const {
    if (IsNull()) return {};
    DomainScope scope(_state->domain);
    MonoObject* o = Target(*this);
    MonoObject* exc = nullptr;
    MonoString* s = mono_object_to_string(o, &exc);
    if (exc) ThrowScript(exc);
    return TakeUtf8(s);
}

// Two nulls are the same object, a null and a held object are not. Otherwise the targets'
// addresses are compared, so two separate GC handles to one object match; a stale handle throws in
// that comparison.
bool ObjectHandle::SameObject(const ObjectHandle& other) const {
    if (IsNull() || other.IsNull()) return IsNull() == other.IsNull();
    return Target(*this) == Target(other);
}

}  // namespace script
