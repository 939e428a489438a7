// The runtime layer over Mono: runtime start, threads, domains, types,
// methods, handles, values and internal calls.
//
// Sections: runtime and threads; handles; values; domains; types and
// methods; delegates; internal calls; byte arrays and owners.
#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/threads.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/Log.h"
#include "script/Domain.h"
#include "script/Interop.h"
#include "script/NativeDelegate.h"
#include "script/Registries.h"
#include "script/Runtime.h"
#include "script/ScriptException.h"
#include "script/ScriptPrivate.h"

// The runtime's thread-state switches (exported by the runtime, declared in
// a header the distribution does not install).
extern "C" {
void* mono_threads_enter_gc_safe_region_unbalanced(void** stackdata);
void mono_threads_exit_gc_safe_region_unbalanced(void* cookie, void** stackdata);
}

namespace script {

// ---- [SECTION] runtime and threads ----

namespace {

std::once_flag g_startOnce;
std::atomic<bool> g_started{false};
std::thread::id g_mainThread;
std::mutex g_globalLock;  // search paths, domain map, internal calls
std::vector<std::string> g_searchPaths;
// The weak entries let a look-up by runtime domain find its state without keeping it alive; the
// holders of the state do that.
std::map<MonoDomain*, std::weak_ptr<DomainState>> g_domains;
std::set<std::string> g_internalCalls;
std::shared_ptr<Domain> g_root;

// The runtime copies the stack between its own frame and `stackdata` when a
// thread enters the safe state; these frames carry no sanitizer red zones.
#if defined(__clang__) || defined(__GNUC__)
#define BX_NO_ASAN __attribute__((no_sanitize_address, noinline))
#else
#define BX_NO_ASAN
#endif
BX_NO_ASAN void* EnterSafeRegion() {
    void* stackdata = nullptr;
    return mono_threads_enter_gc_safe_region_unbalanced(&stackdata);
}
BX_NO_ASAN void LeaveSafeRegion(void* cookie) {
    void* stackdata = nullptr;
    mono_threads_exit_gc_safe_region_unbalanced(cookie, &stackdata);
}

// An attached thread other than the main one spends the time between
// script calls in the runtime's "safe" state (like a thread blocked in a
// system call), so that a collection or a domain unload never waits for it.
struct ThreadSlot {
    bool attached = false;
    // Attached by AttachCurrentThread, so this layer must also detach it. Stays false on the main
    // thread, which therefore does not enter the safe state.
    bool ours = false;
    void* safeCookie = nullptr;
    bool safe = false;
    int depth = 0;  // script calls in progress on this thread (nested ones count)
    void EnterSafe() {
        if (safe || !ours) return;
        safeCookie = EnterSafeRegion();
        safe = true;
    }
    void LeaveSafe() {
        if (!safe) return;
        LeaveSafeRegion(safeCookie);
        safe = false;
    }
    // Catches a thread that ends while still attached. Leaving the safe state comes first, because
    // detaching works inside the runtime.
    ~ThreadSlot() {
        if (ours && attached && g_started) {
            LeaveSafe();
            if (MonoThread* t = mono_thread_current()) mono_thread_detach(t);
        }
    }
};
thread_local ThreadSlot t_slot;

std::shared_ptr<DomainState> StateOf(MonoDomain* d) {
    std::lock_guard<std::mutex> g(g_globalLock);
    auto it = g_domains.find(d);
    return it == g_domains.end() ? nullptr : it->second.lock();
}

MonoAssembly* FindLoaded(const std::shared_ptr<DomainState>& st, const std::string& simpleName) {
    if (!st) return nullptr;
    std::lock_guard<std::mutex> g(st->lock);
    for (void* a : st->assemblies) {
        MonoAssemblyName* n = mono_assembly_get_name(static_cast<MonoAssembly*>(a));
        if (simpleName == mono_assembly_name_get_name(n)) return static_cast<MonoAssembly*>(a);
    }
    return nullptr;
}

// Called by the runtime for a finished load. StateOf releases the global lock before the domain's
// lock is taken, so the two are not held together; a domain without a state is skipped.
void OnAssemblyLoad(MonoAssembly* assembly, void*) {
    if (auto st = StateOf(mono_domain_get())) {
        std::lock_guard<std::mutex> g(st->lock);
        st->assemblies.push_back(assembly);
    }
}

// Answers a reference by simple name: first an assembly already loaded in the current domain, for
// example one loaded from bytes, then the name plus .dll in the search folders in order. Null lets
// the runtime go on with its own search.
MonoAssembly* OnPreload(MonoAssemblyName* aname, char**, void*) {
    std::string name = mono_assembly_name_get_name(aname);
    if (MonoAssembly* a = FindLoaded(StateOf(mono_domain_get()), name)) return a;
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> g(g_globalLock);
        // Taking a copy frees the global lock before a file is opened. The open runs
        // OnAssemblyLoad, which needs that lock in StateOf and would block forever.
        paths = g_searchPaths;
    }
    for (auto& folder : paths) {
        auto path = std::filesystem::path(folder) / (name + ".dll");
        // The error-code form does not throw; an exception must not pass through the runtime's C
        // frames that called this hook.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        MonoImageOpenStatus status = MONO_IMAGE_OK;
        if (MonoAssembly* a = mono_assembly_open_full(path.c_str(), &status, false)) return a;
    }
    return nullptr;
}

}  // namespace

void Runtime::Start(const std::string& assemblyRoot) {
    std::call_once(g_startOnce, [&] {
        // Debian keeps the system assemblies in /usr/lib/mono/4.5 and the
        // runtime configuration in /etc/mono.
        std::string dirs = assemblyRoot.empty() ? "/usr/lib" : assemblyRoot;
#ifdef BX_SCRIPT_AOT_ROOT
        // The interpreter-only build: no JIT; the system library runs from
        // its full-AOT image made at build time, everything else is interpreted.
        if (assemblyRoot.empty()) dirs = BX_SCRIPT_AOT_ROOT;
        mono_jit_set_aot_mode(MONO_AOT_MODE_INTERP);
#endif
        mono_set_dirs(dirs.c_str(), "/etc");
        mono_config_parse(nullptr);
        // The hooks go in before the runtime starts so that no later load is missed. Loads during
        // the start itself find no state for the root domain and are dropped.
        mono_install_assembly_load_hook(&OnAssemblyLoad, nullptr);
        mono_install_assembly_preload_hook(&OnPreload, nullptr);
        MonoDomain* root = mono_jit_init_version("bx", "v4.0.30319");
        if (!root) throw engine::InvalidOperationException("The script runtime failed to start");
        g_mainThread = std::this_thread::get_id();
        t_slot.attached = true;
        auto state = std::make_shared<DomainState>();
        state->domain = root;
        state->name = "root";
        state->root = true;
        // The core library was loaded before this state existed, so it is added by hand; type
        // look-ups would not find the System types otherwise.
        state->assemblies.push_back(mono_image_get_assembly(mono_get_corlib()));
        {
            std::lock_guard<std::mutex> g(g_globalLock);
            g_domains[root] = state;
        }
        g_root = std::shared_ptr<Domain>(new Domain());
        g_root->set_state(state);
        state->owner = g_root;
        // Published after the main thread's id and the root domain are in place, because
        // AttachCurrentThread and IsMainThread rely on this flag.
        g_started = true;
        engine::Debug::Log(std::string("script runtime started: ") + ExecutionMode());
    });
}

bool Runtime::IsStarted() { return g_started; }

const char* Runtime::ExecutionMode() {
#ifdef BX_SCRIPT_AOT_ROOT
    return "interpreter";
#else
    return "jit";
#endif
}
bool Runtime::IsMainThread() { return g_started && std::this_thread::get_id() == g_mainThread; }

void Runtime::AddSearchPath(const std::string& folder) {
    std::lock_guard<std::mutex> g(g_globalLock);
    for (auto& f : g_searchPaths)
        if (f == folder) return;
    g_searchPaths.push_back(folder);
}

// Attaches to the root domain, not to the one a call will need; DomainScope makes that switch. The
// thread then rests in the safe state until the first scope takes it out.
void Runtime::AttachCurrentThread() {
    if (!g_started) throw engine::InvalidOperationException("The script runtime is not started");
    if (t_slot.attached) return;
    mono_thread_attach(mono_get_root_domain());
    t_slot.attached = true;
    t_slot.ours = true;
    t_slot.EnterSafe();
}

// Ignores the main thread and threads that were not attached here. The safe state is left before
// the detach, and the cleared flags keep ~ThreadSlot from detaching again.
void Runtime::DetachCurrentThread() {
    if (!t_slot.attached || !t_slot.ours) return;
    t_slot.LeaveSafe();
    if (MonoThread* t = mono_thread_current()) mono_thread_detach(t);
    t_slot.attached = false;
    t_slot.ours = false;
}

bool Runtime::IsCurrentThreadAttached() { return t_slot.attached; }

ThreadAttachment::ThreadAttachment() {
    if (!Runtime::IsCurrentThreadAttached()) {
        Runtime::AttachCurrentThread();
        _attachedHere = true;
    }
}

ThreadAttachment::~ThreadAttachment() {
    if (_attachedHere) Runtime::DetachCurrentThread();
}

namespace {

// Makes `st`'s domain current on this thread for the scope (attaching the
// thread first) and restores the previous one after.
class DomainScope {
public:
    // Leaves the domain current after the scope: the next call into another
    // domain switches again, and an unload switches back to the root first.
    // Scopes nest (script code calls native code that calls script code
    // again): an inner scope gives the outer one back its domain and leaves
    // the thread running; only the outermost one goes back to the safe state.
    explicit DomainScope(const std::shared_ptr<DomainState>& st) {
        // Order matters: a fresh attachment ends in the safe state, and the runtime may be used
        // only after LeaveSafe. With two nested calls the outer scope reads depth 0 and the inner
        // reads 1, so just the outer one gets `_outer`.
        if (!t_slot.attached) Runtime::AttachCurrentThread();
        _outer = t_slot.depth == 0;
        t_slot.LeaveSafe();
        _guard = t_slot.ours && _outer;
        {
            std::lock_guard<std::mutex> g(st->lock);
            if (!st->alive) {
                // The destructor does not run for a constructor that throws, so what was undone is
                // put back here. `depth` is still unchanged at this point.
                if (_guard) t_slot.EnterSafe();
                throw StaleHandleError("The script domain \"" + st->name + "\" has been unloaded");
            }
        }
        _previous = mono_domain_get();
        auto* target = static_cast<MonoDomain*>(st->domain);
        if (_previous != target) mono_domain_set(target, false);
        ++t_slot.depth;
    }
    // Other threads go back to the root domain, so that no living thread
    // sits in a child domain when the main thread unloads it.
    ~DomainScope() {
        --t_slot.depth;
        if (!_outer) {
            if (_previous && mono_domain_get() != _previous) mono_domain_set(_previous, false);
            return;
        }
        // The outermost scope on the main thread keeps its domain current. On another thread the
        // switch to the root has to come before the safe state, in which the thread must not use
        // the runtime.
        if (std::this_thread::get_id() != g_mainThread) mono_domain_set(mono_get_root_domain(), false);
        if (_guard) t_slot.EnterSafe();
    }
    DomainScope(const DomainScope&) = delete;
    DomainScope& operator=(const DomainScope&) = delete;

private:
    bool _guard = false;
    bool _outer = true;
    MonoDomain* _previous = nullptr;
};

// The runtime allocates the UTF-8 text, so it is copied and then given back with mono_free. A null
// string gives empty text, the same as an empty one.
std::string TakeUtf8(MonoString* s) {
    if (!s) return {};
    char* c = mono_string_to_utf8(s);
    std::string r = c ? c : "";
    mono_free(c);
    return r;
}

std::string ClassFullName(MonoClass* k) {
    char* n = mono_type_get_name(mono_class_get_type(k));
    std::string r = n ? n : "";
    mono_free(n);
    return r;
}

std::string TypeName(MonoType* t) {
    char* n = mono_type_get_name(t);
    std::string r = n ? n : "";
    mono_free(n);
    return r;
}

// Finds the getter on System.Exception and then the override for the object's own class. A getter
// that throws or returns null gives empty text, so reporting one script error does not raise
// another.
std::string CallStringGetter(MonoObject* obj, const char* getter) {
    MonoMethod* m = mono_class_get_method_from_name(mono_get_exception_class(), getter, 0);
    if (!m) return {};
    MonoMethod* v = mono_object_get_virtual_method(obj, m);
    MonoObject* inner = nullptr;
    MonoObject* r = mono_runtime_invoke(v ? v : m, obj, nullptr, &inner);
    if (inner || !r) return {};
    return TakeUtf8(reinterpret_cast<MonoString*>(r));
}

// Turns a script exception into a C++ one. The class name is the short one, so
// System.ArgumentException arrives as ArgumentException. The texts are read by running script
// getters, which needs the domain still current.
[[noreturn]] void ThrowScript(MonoObject* exc) {
    MonoClass* k = mono_object_get_class(exc);
    std::string cls = mono_class_get_name(k);
    throw ScriptException(cls, CallStringGetter(exc, "get_Message"), CallStringGetter(exc, "get_StackTrace"));
}

}  // namespace

// ---- [SECTION] handles ----

HandleState::~HandleState() {
    if (!domain) return;
    // Unload empties the same set under this lock and sets `gchandle` to 0, so whichever comes
    // first frees the GC handle and the other finds nothing to free.
    std::lock_guard<std::mutex> g(domain->lock);
    domain->handles.erase(this);
    if (domain->alive && gchandle) mono_gchandle_free(gchandle);
}

namespace {

// A pinned handle keeps its object in place, so the object's address stays
// valid for as long as the handle lives (cached by prepared delegates).
ObjectHandle MakeHandle(MonoObject* obj, bool pinned = false) {
    if (!obj) return {};
    auto st = StateOf(mono_object_get_domain(obj));
    if (!st) throw engine::InvalidOperationException("A script object of an unknown domain");
    // Has to be declared before the lock guard: if the alive check throws, the guard unlocks first
    // and ~HandleState can then take the same mutex.
    auto h = std::make_shared<HandleState>();
    h->domain = st;
    std::lock_guard<std::mutex> g(st->lock);
    if (!st->alive) throw StaleHandleError("The script domain \"" + st->name + "\" has been unloaded");
    // Made under the same lock as the alive check, so that no unload can slip in between and leave
    // a GC handle it did not see.
    h->gchandle = mono_gchandle_new(obj, pinned);
    st->handles.insert(h.get());
    return ObjectHandle(std::move(h));
}

// The object of a live handle; null for a null handle; throws when stale.
MonoObject* Target(const ObjectHandle& h) {
    if (h.IsNull()) return nullptr;
    auto& st = h.state();
    // The lock covers both the check and the read of the target; without it an unload could free
    // the GC handle in between. The pointer returned is bare: the GC handle, not the pointer, is
    // what keeps the object.
    std::lock_guard<std::mutex> g(st->domain->lock);
    if (!st->domain->alive || !st->gchandle)
        throw StaleHandleError("The script object belongs to the unloaded domain \"" + st->domain->name + "\"");
    return mono_gchandle_get_target(st->gchandle);
}

}  // namespace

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

// Compares addresses, so handles made separately for one object are equal. Two nulls are equal and
// a null differs from a held object; when neither is null, a stale one throws.
bool ObjectHandle::SameObject(const ObjectHandle& other) const {
    if (IsNull() || other.IsNull()) return IsNull() == other.IsNull();
    return Target(*this) == Target(other);
}

// ---- [SECTION] values ----

namespace {

// Converts without changing an integer's value. 200 fits int16_t but not int8_t, whose top is 127,
// so the second gives false; so does -1 for an unsigned target. A floating target takes integers
// and floating values, perhaps rounded; an integer target refuses floating values, even 2.0. `out`
// is written only on success.
template <class T>
bool AsNumber(const Value& v, T& out) {
    return std::visit(
        [&](auto&& x) -> bool {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, bool> || std::is_same_v<X, std::monostate> ||
                          std::is_same_v<X, std::string> || std::is_same_v<X, ObjectHandle> ||
                          std::is_same_v<X, StructValue>) {
                return false;
            } else if constexpr (std::is_floating_point_v<T>) {
                out = static_cast<T>(x);
                return true;
            } else if constexpr (std::is_floating_point_v<X>) {
                return false;
            } else {
                if (!std::in_range<T>(x)) return false;
                out = static_cast<T>(x);
                return true;
            }
        },
        v);
}

// The case numbers are positions in Value's variant: reordering its alternatives needs the same
// change here. Null means the value is not a plain number or boolean.
MonoClass* PrimitiveClass(const Value& v) {
    switch (v.index()) {
        case 1: return mono_get_boolean_class();
        case 2: return mono_get_int32_class();
        case 3: return mono_get_uint32_class();
        case 4: return mono_get_int64_class();
        case 5: return mono_get_uint64_class();
        case 6: return mono_get_single_class();
        case 7: return mono_get_double_class();
        default: return nullptr;
    }
}

// Storage for one converted argument.
struct ArgSlot {
    // Holds a number, aligned for the widest one; `bytes` holds a struct. The runtime gets
    // pointers into the slot, so it must stay put until the call has returned.
    alignas(8) uint8_t word[8] = {};
    std::vector<uint8_t> bytes;
};

MonoClass* FindStructClass(const std::string& fullName);

// Converts `v` to the script type `t` and returns the pointer the runtime
// invoke expects: a value pointer for value types, the object for others.
void* ToArgument(const Value& v, MonoType* t, ArgSlot& slot, const char* where) {
    auto bad = [&]() -> void* {
        throw InvalidCastException("Cannot pass " + std::string(ValueKindName(v)) + " as " + TypeName(t) + " to " +
                                   where);
    };
    // The common exact matches first.
    if (auto* i = std::get_if<int32_t>(&v); i && mono_type_get_type(t) == MONO_TYPE_I4) {
        std::memcpy(slot.word, i, 4);
        return slot.word;
    }
    if (mono_type_is_byref(t)) bad();
    int kind = mono_type_get_type(t);
    MonoClass* k = mono_class_from_mono_type(t);
    // An enum parameter is handled as its underlying integer, so an int-based enum takes a plain
    // int32 value.
    if (kind == MONO_TYPE_VALUETYPE && mono_class_is_enum(k)) kind = mono_type_get_type(mono_class_enum_basetype(k));
    auto number = [&](auto tag) -> void* {
        using T = decltype(tag);
        T x{};
        if (!AsNumber(v, x)) return bad();
        std::memcpy(slot.word, &x, sizeof x);
        return slot.word;
    };
    switch (kind) {
        case MONO_TYPE_BOOLEAN: {
            auto* b = std::get_if<bool>(&v);
            if (!b) return bad();
            slot.word[0] = *b ? 1 : 0;
            return slot.word;
        }
        case MONO_TYPE_I1: return number(int8_t{});
        case MONO_TYPE_U1: return number(uint8_t{});
        case MONO_TYPE_I2: return number(int16_t{});
        case MONO_TYPE_U2:
        case MONO_TYPE_CHAR: return number(uint16_t{});
        case MONO_TYPE_I4: return number(int32_t{});
        case MONO_TYPE_U4: return number(uint32_t{});
        case MONO_TYPE_I8: return number(int64_t{});
        case MONO_TYPE_U8: return number(uint64_t{});
        case MONO_TYPE_R4: return number(float{});
        case MONO_TYPE_R8: return number(double{});
        case MONO_TYPE_STRING:
            if (std::holds_alternative<std::monostate>(v)) return nullptr;
            if (auto* s = std::get_if<std::string>(&v)) return mono_string_new(mono_domain_get(), s->c_str());
            return bad();
        case MONO_TYPE_VALUETYPE:
        case MONO_TYPE_GENERICINST:
            // A generic instance may be a struct or a class: a generic list class goes on to the
            // object case below, while a generic struct is passed by its bytes.
            if (mono_class_is_valuetype(k)) {
                auto* s = std::get_if<StructValue>(&v);
                int32_t align = 0;
                // Name and size both have to match, because the runtime reads exactly the struct's
                // size from the pointer and would run past the end of shorter bytes.
                if (!s || s->typeName != ClassFullName(k) ||
                    s->bytes.size() != static_cast<size_t>(mono_class_value_size(k, reinterpret_cast<uint32_t*>(&align))))
                    return bad();
                slot.bytes = s->bytes;
                return slot.bytes.data();
            }
            [[fallthrough]];
        // Reference parameters: strings, structs and plain numbers are turned into objects first.
        // An int32 of 5 for a System.Object parameter becomes a boxed System.Int32.
        default: {
            if (std::holds_alternative<std::monostate>(v)) return nullptr;
            MonoObject* o = nullptr;
            if (auto* h = std::get_if<ObjectHandle>(&v)) {
                // Objects never cross domains unmarshalled.
                if (!h->IsNull() && h->state()->domain->domain != static_cast<void*>(mono_domain_get())) return bad();
                o = Target(*h);
            } else if (auto* s = std::get_if<std::string>(&v)) {
                o = reinterpret_cast<MonoObject*>(mono_string_new(mono_domain_get(), s->c_str()));
            } else if (auto* sv = std::get_if<StructValue>(&v)) {
                MonoClass* sk = FindStructClass(sv->typeName);
                if (!sk) return bad();
                std::vector<uint8_t> copy = sv->bytes;
                o = mono_value_box(mono_domain_get(), sk, copy.data());
            } else if (MonoClass* pk = PrimitiveClass(v)) {
                std::visit(
                    [&](auto&& x) {
                        using X = std::decay_t<decltype(x)>;
                        if constexpr (std::is_arithmetic_v<X>) {
                            X copy = x;
                            o = mono_value_box(mono_domain_get(), pk, &copy);
                        }
                    },
                    v);
            }
            // The last word for the branches above: an object that is not an instance of the
            // parameter's class is refused here, since the invoke takes bare pointers and does not
            // check their types.
            if (!o || !mono_object_isinst(o, k)) return bad();
            return o;
        }
    }
}

// The way back from script to native. Types smaller than 32 bits widen, signed ones to int32_t and
// unsigned ones to uint32_t, so the char 'A' comes back as an unsigned 65 and an sbyte of -1 as
// -1.
Value FromObject(MonoObject* o) {
    if (!o) return {};
    MonoClass* k = mono_object_get_class(o);
    if (k == mono_get_string_class()) return TakeUtf8(reinterpret_cast<MonoString*>(o));
    if (mono_class_is_valuetype(k)) {
        void* p = mono_object_unbox(o);
        MonoType* t = mono_class_get_type(k);
        int kind = mono_type_get_type(t);
        if (mono_class_is_enum(k)) kind = mono_type_get_type(mono_class_enum_basetype(k));
        switch (kind) {
            case MONO_TYPE_BOOLEAN: return *static_cast<uint8_t*>(p) != 0;
            case MONO_TYPE_I1: return int32_t(*static_cast<int8_t*>(p));
            case MONO_TYPE_U1: return uint32_t(*static_cast<uint8_t*>(p));
            case MONO_TYPE_I2: return int32_t(*static_cast<int16_t*>(p));
            case MONO_TYPE_U2:
            case MONO_TYPE_CHAR: return uint32_t(*static_cast<uint16_t*>(p));
            case MONO_TYPE_I4: return *static_cast<int32_t*>(p);
            case MONO_TYPE_U4: return *static_cast<uint32_t*>(p);
            case MONO_TYPE_I8: return *static_cast<int64_t*>(p);
            case MONO_TYPE_U8: return *static_cast<uint64_t*>(p);
            case MONO_TYPE_R4: return *static_cast<float*>(p);
            case MONO_TYPE_R8: return *static_cast<double*>(p);
            default: {
                int32_t align = 0;
                int size = mono_class_value_size(k, reinterpret_cast<uint32_t*>(&align));
                StructValue s{ClassFullName(k), std::vector<uint8_t>(size)};
                std::memcpy(s.bytes.data(), p, size);
                return s;
            }
        }
    }
    return MakeHandle(o);
}

// The value inside a boxed primitive the call just returned: boxes lay the
// value right after the object header (what mono_object_unbox gives, without
// the cost of an entry into the runtime on every call).
inline void* Unboxed(MonoObject* boxed) { return boxed + 1; }

// The common result kinds are read straight from the box. An enum result has the kind VALUETYPE,
// not I4, and so goes through FromObject like strings and objects. A void call has no box to read.
Value ResultOf(MonoObject* r, int resultKind) {
    switch (resultKind) {
        case MONO_TYPE_VOID: return {};
        case MONO_TYPE_I4: return *static_cast<int32_t*>(Unboxed(r));
        case MONO_TYPE_U4: return *static_cast<uint32_t*>(Unboxed(r));
        case MONO_TYPE_R4: return *static_cast<float*>(Unboxed(r));
        case MONO_TYPE_BOOLEAN: return *static_cast<uint8_t*>(Unboxed(r)) != 0;
        default: return FromObject(r);
    }
}

// Exact type or nothing: an int32_t value for a float parameter gives false here and is left to
// AsNumber.
template <class T>
bool CopyWord(const Value& v, void* word) {
    auto* x = std::get_if<T>(&v);
    if (x) std::memcpy(word, x, sizeof *x);
    return x != nullptr;
}

// Parameters that are numbers or booleans given as exactly their own type
// go straight into words: no conversion, no slots to make and clean up.
// False when any needs the general way.
bool DirectArguments(const int* kinds, const Value* args, size_t count, uint64_t* words, void** params) {
    // A parameter of another kind, a -1, or a value of a different type stops the loop. What was
    // written by then does no harm, because the caller starts over with its own slots.
    for (size_t i = 0; i < count; ++i) {
        const Value& v = args[i];
        void* w = &words[i];
        bool ok = false;
        switch (kinds[i]) {
            case MONO_TYPE_I4: ok = CopyWord<int32_t>(v, w); break;
            case MONO_TYPE_I8: ok = CopyWord<int64_t>(v, w); break;
            case MONO_TYPE_R4: ok = CopyWord<float>(v, w); break;
            case MONO_TYPE_R8: ok = CopyWord<double>(v, w); break;
            case MONO_TYPE_BOOLEAN:
                if (auto* x = std::get_if<bool>(&v)) ok = (words[i] = *x ? 1 : 0, true);
                break;
            default: break;
        }
        if (!ok) return false;
        params[i] = w;
    }
    return true;
}

// `kinds` (optional): the parameters' type codes, -1 for a by-reference one.
Value InvokeTyped(MonoMethod* m, MonoObject* instance, MonoType* const* types, size_t count, int resultKind,
                  const Value* args, size_t argCount, const char* where, const int* kinds = nullptr) {
    if (count != argCount)
        throw InvalidCastException(std::string(where) + " takes " + std::to_string(count) + " arguments, not " +
                                   std::to_string(argCount));
    constexpr size_t kDirect = 4;
    // Up to four plain parameters take the quick route; one that does not qualify, such as a
    // string, sends the whole call to the general one below.
    if (kinds && count <= kDirect) {
        uint64_t words[kDirect];
        void* params[kDirect];
        if (DirectArguments(kinds, args, count, words, params)) {
            MonoObject* exc = nullptr;
            MonoObject* r = mono_runtime_invoke(m, instance, count ? params : nullptr, &exc);
            if (exc) ThrowScript(exc);
            return ResultOf(r, resultKind);
        }
    }
    // Eight slots sit on the stack. A call with 10 arguments sizes both vectors to 10 before their
    // data pointers are taken; growing them afterwards would leave those pointers dangling.
    constexpr size_t kInline = 8;
    ArgSlot inlineSlots[kInline];
    void* inlineParams[kInline];
    std::vector<ArgSlot> moreSlots;
    std::vector<void*> moreParams;
    ArgSlot* slots = inlineSlots;
    void** params = inlineParams;
    if (count > kInline) {
        moreSlots.resize(count);
        moreParams.resize(count);
        slots = moreSlots.data();
        params = moreParams.data();
    }
    // The conversions all come before the call, so an argument that does not fit throws without
    // the method having run.
    for (size_t i = 0; i < count; ++i) params[i] = ToArgument(args[i], types[i], slots[i], where);
    MonoObject* exc = nullptr;
    MonoObject* r = mono_runtime_invoke(m, instance, count ? params : nullptr, &exc);
    if (exc) ThrowScript(exc);
    return ResultOf(r, resultKind);
}

struct Signature {
    std::vector<MonoType*> params;
    std::vector<int> kinds;  // type codes; -1 for a by-reference parameter
    bool isVoid = true;
    int resultKind = MONO_TYPE_VOID;
};

Signature SignatureOf(MonoMethod* m) {
    Signature sig;
    MonoMethodSignature* ms = mono_method_signature(m);
    void* iter = nullptr;
    while (MonoType* t = mono_signature_get_params(ms, &iter)) {
        sig.params.push_back(t);
        sig.kinds.push_back(mono_type_is_byref(t) ? -1 : mono_type_get_type(t));
    }
    sig.resultKind = mono_type_get_type(mono_signature_get_return_type(ms));
    sig.isVoid = sig.resultKind == MONO_TYPE_VOID;
    return sig;
}

// Reads the signature anew on every call. Prepared delegates keep theirs and call InvokeTyped
// directly.
Value InvokeRaw(MonoMethod* m, MonoObject* instance, const std::vector<Value>& args, const char* where) {
    Signature sig = SignatureOf(m);
    return InvokeTyped(m, instance, sig.params.data(), sig.params.size(), sig.resultKind, args.data(), args.size(),
                       where, sig.kinds.data());
}

}  // namespace

// ---- [SECTION] domains ----

namespace {
std::atomic<int> g_imageSerial{0};
}

std::shared_ptr<Domain> Domain::Root() {
    Runtime::Start();
    return g_root;
}

std::shared_ptr<Domain> Domain::CreateChild(const std::string& name) {
    Runtime::Start();
    if (!Runtime::IsMainThread()) throw engine::InvalidOperationException("Script domains are made on the main thread");
    MonoDomain* d = mono_domain_create_appdomain(const_cast<char*>(name.c_str()), nullptr);
    if (!d) throw engine::InvalidOperationException("Cannot create the script domain \"" + name + "\"");
    auto state = std::make_shared<DomainState>();
    state->domain = d;
    state->name = name;
    // The state enters the map only below, so the load hook could not have listed the core library
    // for it.
    state->assemblies.push_back(mono_image_get_assembly(mono_get_corlib()));
    {
        std::lock_guard<std::mutex> g(g_globalLock);
        g_domains[d] = state;
    }
    std::shared_ptr<Domain> domain(new Domain());
    domain->set_state(state);
    state->owner = domain;
    return domain;
}

// A dropped child domain unloads itself. Unload throws when not on the main thread, and nothing
// may leave a destructor, so exceptions end here.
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
void Domain::Enter() const {
    Runtime::AttachCurrentThread();
    if (!IsAlive()) throw StaleHandleError("The script domain \"" + _state->name + "\" has been unloaded");
    mono_domain_set(static_cast<MonoDomain*>(_state->domain), false);
}

Registries& Domain::registries() {
    std::lock_guard<std::mutex> g(_state->lock);
    if (!_state->alive) throw StaleHandleError("The script domain \"" + _state->name + "\" has been unloaded");
    // Made on first use. The reference is good until Unload, which drops the domain's hold on the
    // registries.
    if (!_state->registries) _state->registries = std::make_shared<Registries>();
    return *_state->registries;
}

std::string Domain::LoadAssembly(const std::string& name, const std::vector<uint8_t>& bytes) {
    DomainScope scope(_state);
    if (bytes.empty()) throw engine::ArgumentException("Bad assembly image: " + name + " (no bytes)");
    // A name unique to this load, so that the runtime's image cache never
    // hands back an older image of the same assembly.
    std::string imageName = name + "#" + std::to_string(++g_imageSerial) + ".dll";
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The runtime copies the bytes (the `true` argument), so the caller's vector may go away after
    // the load.
    MonoImage* image = mono_image_open_from_data_with_name(reinterpret_cast<char*>(const_cast<uint8_t*>(bytes.data())),
                                                           static_cast<uint32_t>(bytes.size()), true, &status,
                                                           false, imageName.c_str());
    if (!image || status != MONO_IMAGE_OK) throw engine::ArgumentException("Bad assembly image: " + name);
    // The load runs OnAssemblyLoad, which enters the assembly in the current domain's list; the
    // scope above makes that this domain.
    MonoAssembly* a = mono_assembly_load_from_full(image, imageName.c_str(), &status, false);
    if (!a || status != MONO_IMAGE_OK) {
        mono_image_close(image);
        throw engine::ArgumentException("Bad assembly image: " + name);
    }
    // The name from the assembly's own metadata, which may differ from the `name` passed in and is
    // the one FindLoaded compares.
    return mono_assembly_name_get_name(mono_assembly_get_name(a));
}

std::string Domain::LoadAssemblyByName(const std::string& simpleName) {
    DomainScope scope(_state);
    if (FindLoaded(_state, simpleName)) return simpleName;
    MonoAssemblyName* aname = mono_assembly_name_new(simpleName.c_str());
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The load goes through OnPreload, so the search folders are tried before the runtime's own
    // places. A failure shows as null and becomes an exception below.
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

// Walks a full name in which a slash parts nested classes. For Game.Outer/Inner the part before
// the slash is Game.Outer, its last dot gives namespace Game and class Outer, and the loop then
// looks for Inner among the nested classes. A missing step gives null.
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

MonoClass* FindStructClass(const std::string& fullName) {
    auto st = StateOf(mono_domain_get());
    if (!st) return nullptr;
    std::vector<void*> assemblies;
    {
        std::lock_guard<std::mutex> g(st->lock);
        // Searched from a copy, with the lock free: a load set off by the search would run
        // OnAssemblyLoad, which takes this same lock.
        assemblies = st->assemblies;
    }
    for (void* a : assemblies)
        if (MonoClass* k = FindInImage(mono_assembly_get_image(static_cast<MonoAssembly*>(a)), fullName)) return k;
    return nullptr;
}

}  // namespace

Type Domain::FindType(const std::string& fullName, const std::string& assembly) const {
    DomainScope scope(_state);
    std::vector<void*> assemblies;
    {
        std::lock_guard<std::mutex> g(_state->lock);
        assemblies = _state->assemblies;
    }
    // The earliest loaded assembly with the type wins; an empty `assembly` searches them all. Not
    // finding the type is no error: an empty Type comes back.
    for (void* a : assemblies) {
        auto* asmb = static_cast<MonoAssembly*>(a);
        if (!assembly.empty() && assembly != mono_assembly_name_get_name(mono_assembly_get_name(asmb))) continue;
        if (MonoClass* k = FindInImage(mono_assembly_get_image(asmb), fullName)) return Type(k, _state);
    }
    return {};
}

void Domain::Unload() {
    if (_state->root) throw engine::InvalidOperationException("The root script domain cannot be unloaded");
    if (!Runtime::IsMainThread()) throw engine::InvalidOperationException("Script domains are unloaded on the main thread");
    {
        std::lock_guard<std::mutex> g(_state->lock);
        // A second unload does nothing, so Unload may be called again on a domain that is already
        // gone.
        if (!_state->alive) return;
        // Every handle first: none may outlive the domain.
        for (HandleState* h : _state->handles) {
            if (h->gchandle) mono_gchandle_free(h->gchandle);
            // The HandleState objects live on with their handles; the 0 tells their destructors
            // and Target that there is nothing left to free or read.
            h->gchandle = 0;
        }
        _state->handles.clear();
        // Set under the lock, so checks made afterwards see the domain as gone although the
        // runtime still has to unload it.
        _state->alive = false;
        _state->assemblies.clear();
        _state->registries.reset();
    }
    auto* d = static_cast<MonoDomain*>(_state->domain);
    // The lock is released before this point, so handles can be dropped during the unload, which
    // takes the lock again. The thread itself moves to the root first, as it cannot unload a
    // domain it is sitting in.
    mono_domain_set(mono_get_root_domain(), false);
    mono_domain_unload(d);
    std::lock_guard<std::mutex> g(g_globalLock);
    // Removed so that a later domain the runtime places at the same address is not taken for this
    // one.
    g_domains.erase(d);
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
// Climbs the base classes, so interfaces they implement are listed too. One declared again lower
// down appears once: if A implements IFoo and B derives from A and names IFoo again, B lists a
// single IFoo.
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
    // The runtime takes the target first and the source second, the reverse of how this method
    // reads. An empty target gives false.
    return other && mono_class_is_assignable_from(static_cast<MonoClass*>(other._klass), static_cast<MonoClass*>(_klass));
}
bool Type::IsScriptType() const {
    MonoImage* im = mono_class_get_image(static_cast<MonoClass*>(_klass));
    // The last test is by prefix: System and System.Core are both left out, and so is another
    // assembly whose name begins that way.
    return im != mono_get_corlib() && AssemblyName() != "Framework" && AssemblyName().rfind("System", 0) != 0;
}

Method Type::FindMethod(const std::string& name, int paramCount) const {
    CheckAlive(_domain);
    // The most derived class that has a match wins, so an override is found before the method it
    // replaces.
    for (MonoClass* k = static_cast<MonoClass*>(_klass); k; k = mono_class_get_parent(k))
        if (MonoMethod* m = mono_class_get_method_from_name(k, name.c_str(), paramCount)) return Method(m, _domain);
    return {};
}

ObjectHandle Type::CreateInstance(bool runConstructor) const {
    DomainScope scope(_domain);
    auto* k = static_cast<MonoClass*>(_klass);
    MonoObject* o = mono_object_new(static_cast<MonoDomain*>(_domain->domain), k);
    if (!o) throw engine::InvalidOperationException("Cannot create an instance of " + FullName());
    // Held before the constructor runs, so that the object stays reachable however long that
    // takes; if the constructor throws, the handle is released on the way out.
    ObjectHandle h = MakeHandle(o);
    if (runConstructor) {
        // A class without a parameterless constructor is returned with its fields zeroed and no
        // error.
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
bool Method::IsPublic() const {
    // Access is a small number within the masked bits, not a flag of its own, so the masked value
    // has to be compared as a whole.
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

// Runs exactly this method, with no search for an override in the instance's class, as
// mono_runtime_invoke does no virtual dispatch. An instance given for a static method is ignored,
// though it must still belong to the same domain.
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

// ---- [SECTION] delegates ----

namespace detail {

namespace {
[[noreturn]] void ThrowStaleDelegate(const DomainState& domain) {
    throw StaleHandleError("The script delegate belongs to the unloaded domain \"" + domain.name + "\"");
}
}  // namespace

// Builds the signature from the delegate's Invoke method and puts it to the domain's
// registrations. Void may be spelled two ways and is brought to System.Void, the spelling that
// Check compares.
void CheckDelegateShape(const ObjectHandle& del) {
    if (del.IsNull()) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: callback");
    MonoObject* o = Target(del);
    MonoClass* k = mono_object_get_class(o);
    if (!mono_class_is_delegate(k)) throw InvalidCastException(ClassFullName(k) + " is not a delegate");
    MonoMethod* invoke = mono_get_delegate_invoke(k);
    MonoMethodSignature* sig = mono_method_signature(invoke);
    DelegateSignature s;
    void* iter = nullptr;
    while (MonoType* t = mono_signature_get_params(sig, &iter)) s.params.push_back(TypeName(t));
    s.result = TypeName(mono_signature_get_return_type(sig));
    if (s.result == "System.Void" || s.result == "void") s.result = "System.Void";
    auto st = del.state()->domain;
    std::shared_ptr<Registries> reg;
    {
        std::lock_guard<std::mutex> g(st->lock);
        // Holding a share keeps the registries alive through the check even if the domain drops
        // them in the meantime.
        reg = st->registries;
    }
    if (!reg) throw InvalidCastException("No delegate adapter registered for " + ClassFullName(k) + " " + s.ToString());
    reg->delegates.Check(ClassFullName(k), s);
}

struct PreparedDelegate {
    ObjectHandle del;    // pinned: `address` stays valid while its GC handle lives
    MonoObject* address = nullptr;
    // Looked up once, like the signature, so a call needs no search for Invoke and no walk over
    // its parameters.
    MonoMethod* invoke = nullptr;
    Signature sig;
};

// Checks the shape once, so later calls skip it. The new pinned handle is separate from the
// caller's, which may be released. The result is typed as const void, but the shared pointer still
// destroys a PreparedDelegate.
std::shared_ptr<const void> PrepareDelegate(const ObjectHandle& del) {
    CheckDelegateShape(del);
    auto p = std::make_shared<PreparedDelegate>();
    p->del = MakeHandle(Target(del), true);
    p->address = Target(p->del);
    p->invoke = mono_get_delegate_invoke(mono_object_get_class(p->address));
    p->sig = SignatureOf(p->invoke);
    return p;
}

namespace {
// Runs `call` for a prepared delegate once its domain is known alive, in the
// way its thread needs.
template <class Call>
auto CallPrepared(const PreparedDelegate& p, Call&& call) {
    auto& st = p.del.state();
    if (!st) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    if (!t_slot.attached) Runtime::AttachCurrentThread();
    if (!t_slot.ours) {
        // The main thread: the only one that unloads domains and frees their
        // handles, so it reads the handle's state without the domain's lock.
        if (!st->domain->alive || !st->gchandle)
            ThrowStaleDelegate(*st->domain);
        auto* target = static_cast<MonoDomain*>(st->domain->domain);
        if (mono_domain_get() != target) mono_domain_set(target, false);
        return call();
    }
    // Another thread: the full scope (safe state and the way back to the root).
    if (!p.del.IsValid())
        ThrowStaleDelegate(*st->domain);
    DomainScope scope(st->domain);
    {
        // The check is made again after the scope is open, since the main thread may have unloaded
        // the domain between the first check and this point.
        std::lock_guard<std::mutex> g(st->domain->lock);
        if (!st->domain->alive || !st->gchandle)
            ThrowStaleDelegate(*st->domain);
    }
    return call();
}

int MonoKind(WordKind k) {
    switch (k) {
        case WordKind::Int32: return MONO_TYPE_I4;
        case WordKind::Int64: return MONO_TYPE_I8;
        case WordKind::Float: return MONO_TYPE_R4;
        case WordKind::Double: return MONO_TYPE_R8;
        case WordKind::Bool: return MONO_TYPE_BOOLEAN;
        case WordKind::Void: return MONO_TYPE_VOID;
    }
    return -1;
}
}  // namespace

Value InvokePrepared(const void* prepared, const Value* args, size_t count) {
    auto& p = *static_cast<const PreparedDelegate*>(prepared);
    return CallPrepared(p, [&] {
        return InvokeTyped(p.invoke, p.address, p.sig.params.data(), p.sig.params.size(), p.sig.resultKind, args,
                           count, "Invoke", p.sig.kinds.data());
    });
}

// Decides if InvokePreparedWords may be used: the count and each type code must be equal, with no
// widening. A delegate taking an enum is refused, as that parameter's code is VALUETYPE.
bool TakesWords(const void* prepared, const WordKind* params, size_t count, WordKind result) {
    auto& p = *static_cast<const PreparedDelegate*>(prepared);
    if (p.sig.kinds.size() != count || p.sig.resultKind != MonoKind(result)) return false;
    for (size_t i = 0; i < count; ++i)
        if (p.sig.kinds[i] != MonoKind(params[i])) return false;
    return true;
}

// Nothing is converted or checked here, so TakesWords must have said yes first. `params` points at
// the raw values, and `resultSize` must not exceed the size of the boxed result; 0 skips the copy
// for a void delegate, which returns no box.
void InvokePreparedWords(const void* prepared, void** params, void* result, size_t resultSize) {
    auto& p = *static_cast<const PreparedDelegate*>(prepared);
    CallPrepared(p, [&] {
        MonoObject* exc = nullptr;
        MonoObject* r = mono_runtime_invoke(p.invoke, p.address, params, &exc);
        if (exc) ThrowScript(exc);
        if (resultSize) std::memcpy(result, Unboxed(r), resultSize);
    });
}

// The route without preparation: Invoke and its signature are looked up on each call, and the
// shape is not checked against the registrations.
Value InvokeDelegate(const ObjectHandle& del, const std::vector<Value>& args) {
    if (del.IsNull()) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    if (!del.IsValid())
        ThrowStaleDelegate(*del.state()->domain);
    DomainScope scope(del.state()->domain);
    MonoObject* o = Target(del);
    MonoMethod* invoke = mono_get_delegate_invoke(mono_object_get_class(o));
    return InvokeRaw(invoke, o, args, "Invoke");
}

}  // namespace detail

// ---- [SECTION] internal calls ----

void AddInternalCall(const std::string& scriptMethod, const void* function) {
    // Comes before the lock, because Start takes the same mutex for the domain map.
    Runtime::Start();
    std::lock_guard<std::mutex> g(g_globalLock);
    // The first function registered for a name stays; a repeat, for instance from another domain's
    // set-up, returns quietly.
    if (!g_internalCalls.insert(scriptMethod).second) return;
    mono_add_internal_call(scriptMethod.c_str(), function);
}

std::string ToUtf8(RawString* s) { return TakeUtf8(reinterpret_cast<MonoString*>(s)); }
// Made in the current domain. The length is passed on, so text with zero characters inside is not
// cut short.
RawString* NewString(const std::string& utf8) {
    return reinterpret_cast<RawString*>(mono_string_new_len(mono_domain_get(), utf8.data(), utf8.size()));
}
ObjectHandle Hold(RawObject* o) { return MakeHandle(reinterpret_cast<MonoObject*>(o)); }
// The reverse of Hold, without a hold of its own: `h` has to outlive the use of the pointer.
RawObject* Peek(const ObjectHandle& h) { return reinterpret_cast<RawObject*>(Target(h)); }

std::vector<uint8_t> ToBytes(RawArray* a) {
    auto* arr = reinterpret_cast<MonoArray*>(a);
    if (!arr) return {};
    size_t n = mono_array_length(arr);
    std::vector<uint8_t> out(n);
    if (n) std::memcpy(out.data(), mono_array_addr(arr, uint8_t, 0), n);
    return out;
}

RawArray* NewBytes(const std::vector<uint8_t>& bytes) {
    MonoArray* arr = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    if (!bytes.empty()) std::memcpy(mono_array_addr(arr, uint8_t, 0), bytes.data(), bytes.size());
    return reinterpret_cast<RawArray*>(arr);
}

Value ToValue(RawObject* o) { return FromObject(reinterpret_cast<MonoObject*>(o)); }

void RaiseInScript(const std::exception& e) {
    // The fallback for other names. The match is on the exact class name, so a StaleHandleError
    // reaches script as a plain System.Exception with its message, although it derives from
    // InvalidOperationException.
    const char* cls = "Exception";
    if (auto* ee = dynamic_cast<const engine::Exception*>(&e)) {
        // `n` ends with this block, so `cls` is pointed at the matching literal and not at the
        // string's own characters.
        std::string n = ee->ClassName();
        for (const char* known : {"NullReferenceException", "InvalidOperationException", "ArgumentException",
                                  "ArgumentNullException", "ArgumentOutOfRangeException", "IndexOutOfRangeException",
                                  "FormatException", "NotSupportedException", "InvalidCastException"})
            if (n == known) cls = known;
    }
    MonoException* ex = mono_exception_from_name_msg(mono_get_corlib(), "System", cls, e.what());
    // Only marks the exception; script sees it when the internal call returns, so the native body
    // should return soon after. The `false` keeps one that is already pending.
    mono_runtime_set_pending_exception(ex, false);
}

void RaiseInScript(const std::exception_ptr& e) {
    try {
        // Rethrowing is the way to get at the stored exception's type; `e` must not be null.
        // Objects not derived from std::exception carry no text and are raised as "native
        // failure".
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        RaiseInScript(x);
    } catch (...) {
        RaiseInScript(engine::Exception("native failure"));
    }
}

}  // namespace script

namespace script {

// ---- [SECTION] byte arrays and owners ----

ObjectHandle NewByteArray(Domain& domain, const std::vector<uint8_t>& bytes) {
    DomainScope scope(domain.state());
    return MakeHandle(reinterpret_cast<MonoObject*>(NewBytes(bytes)));
}

std::vector<uint8_t> ByteArrayOf(const ObjectHandle& array) {
    MonoObject* o = Target(array);
    if (!o) return {};
    MonoClass* k = mono_object_get_class(o);
    // The runtime keeps one class per array type, so comparing pointers is enough; an sbyte array
    // is refused.
    if (k != mono_array_class_get(mono_get_byte_class(), 1))
        throw InvalidCastException(ClassFullName(k) + " is not a byte array");
    return ToBytes(reinterpret_cast<RawArray*>(o));
}

}  // namespace script

namespace script {

// Gives null for an empty handle, for an unloaded domain, and for a domain whose Domain object is
// already destroyed.
std::shared_ptr<Domain> DomainOf(const ObjectHandle& object) {
    if (object.IsNull()) return nullptr;
    auto& st = object.state()->domain;
    std::lock_guard<std::mutex> g(st->lock);
    return st->alive ? st->owner.lock() : nullptr;
}

}  // namespace script
