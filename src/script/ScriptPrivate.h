#pragma once
// What the runtime layer's sources share: the domain and handle states, the
// thread state, the domain scope, and the Mono-level helpers of handles,
// values and exceptions. Private to src/script: the only header that names
// Mono types, included by no other folder.
#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "script/ObjectHandle.h"
#include "script/Value.h"

namespace script {

class Registries;
class Domain;

struct DomainState {
    std::shared_ptr<Registries> registries;  // dropped at unload
    std::weak_ptr<Domain> owner;
    void* domain = nullptr;  // MonoDomain*
    std::string name;
    bool root = false;
    mutable std::mutex lock;
    bool alive = true;
    std::set<HandleState*> handles;
    std::vector<void*> assemblies;  // MonoAssembly*, load order
};

struct HandleState {
    std::shared_ptr<DomainState> domain;
    uint32_t gchandle = 0;
    ~HandleState();
};

namespace impl {

// ---- [SECTION] runtime and threads (Runtime.cpp) ----

bool Started();
bool OnMainThread();

// An attached thread other than the main one spends the time between
// script calls in the runtime's "safe" state (like a thread blocked in a
// system call), so that a collection or a domain unload never waits for it.
struct ThreadSlot {
    bool attached = false;
    bool ours = false;
    void* safeCookie = nullptr;
    bool safe = false;
    int depth = 0;  // script calls in progress on this thread (nested ones count)
    void EnterSafe();
    void LeaveSafe();
    ~ThreadSlot();
};
ThreadSlot& Slot();  // the calling thread's

// The state of a runtime domain; null for one this layer did not make.
std::shared_ptr<DomainState> StateOf(MonoDomain* d);
void AddDomain(MonoDomain* d, std::shared_ptr<DomainState> state);
void ForgetDomain(MonoDomain* d);
const std::shared_ptr<Domain>& RootDomain();
MonoAssembly* FindLoaded(const std::shared_ptr<DomainState>& st, const std::string& simpleName);

// Makes `st`'s domain current on this thread for the scope (attaching the
// thread first) and restores the previous one after.
//
// Leaves the domain current after the scope: the next call into another
// domain switches again, and an unload switches back to the root first.
// Scopes nest (script code calls native code that calls script code
// again): an inner scope gives the outer one back its domain and leaves
// the thread running; only the outermost one goes back to the safe state.
// Other threads go back to the root domain at the end of the outermost
// scope, so that no living thread sits in a child domain when the main
// thread unloads it.
class DomainScope {
public:
    explicit DomainScope(const std::shared_ptr<DomainState>& st);
    ~DomainScope();
    DomainScope(const DomainScope&) = delete;
    DomainScope& operator=(const DomainScope&) = delete;

private:
    bool _guard = false;
    bool _outer = true;
    MonoDomain* _previous = nullptr;
};

// ---- [SECTION] texts and exceptions (Value.cpp, ScriptException.cpp) ----

std::string TakeUtf8(MonoString* s);  // "" for null
std::string ClassFullName(MonoClass* k);
std::string TypeName(MonoType* t);
// Rethrows a script exception as ScriptException with its stack trace.
[[noreturn]] void ThrowScript(MonoObject* exc);

// ---- [SECTION] handles (ObjectHandle.cpp) ----

// A pinned handle keeps its object in place, so the object's address stays
// valid for as long as the handle lives (cached by prepared delegates).
ObjectHandle MakeHandle(MonoObject* obj, bool pinned = false);
// The object of a live handle; null for a null handle; throws when stale.
MonoObject* Target(const ObjectHandle& h);

// ---- [SECTION] values and calls (Value.cpp) ----

// A method's parameters and result, looked up once.
struct Signature {
    std::vector<MonoType*> params;
    std::vector<int> kinds;  // type codes; -1 for a by-reference parameter
    bool isVoid = true;
    int resultKind = MONO_TYPE_VOID;
};
Signature SignatureOf(MonoMethod* m);

Value FromObject(MonoObject* o);
// The value inside a boxed primitive the call just returned: boxes lay the
// value right after the object header (what mono_object_unbox gives, without
// the cost of an entry into the runtime on every call).
inline void* Unboxed(MonoObject* boxed) { return boxed + 1; }
// `kinds` (optional): the parameters' type codes, -1 for a by-reference one.
Value InvokeTyped(MonoMethod* m, MonoObject* instance, MonoType* const* types, size_t count, int resultKind,
                  const Value* args, size_t argCount, const char* where, const int* kinds = nullptr);
Value InvokeRaw(MonoMethod* m, MonoObject* instance, const std::vector<Value>& args, const char* where);

// The class of a value struct by full name in the current domain (Domain.cpp).
MonoClass* FindStructClass(const std::string& fullName);

// ---- [SECTION] native objects (NativeObjects.cpp) ----

// Frees every native-object slot of a domain (its unload, main thread).
void ReleaseDomainObjects(const DomainState* st);
// Forgets the native callbacks handed to a domain (NativeCallbacks.cpp).
void ReleaseDomainCallbacks(const DomainState* st);

}  // namespace impl

}  // namespace script
