// The table of native objects held by script code.
//
// Slots live in chunks that never move, so the main thread reads a slot
// without the lock: a slot's `state` equals the live handle exactly while
// the slot is live. Every change of a slot's members happens under the
// lock, and on another thread than the main one only to fill a free slot
// (whose stale handles already fail at `state`); releasing there only
// retires `state` and queues the members for the main thread to drop.
#include "script/NativeObjects.h"

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/Domain.h"
#include "script/ScriptException.h"
#include "script/ScriptPrivate.h"

namespace script {

using namespace impl;

namespace {

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 4096;  // four million slots

struct TableSlot {
    std::atomic<uint64_t> state{0};  // the live handle, else 0 in the low word
    uint32_t generation = 1;
    NativeRef ref;
    ObjectHandle wrapper;
    std::shared_ptr<DomainState> domain;
    std::string className;  // of its last C# object, for the errors of stale handles
};

struct Key {
    const DomainState* domain;
    const void* object;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const noexcept {
        return std::hash<const void*>()(k.object) * 31 + std::hash<const void*>()(k.domain);
    }
};

struct ClassInfo {
    MonoClass* klass = nullptr;
    MonoClassField* handle = nullptr;
};

std::atomic<TableSlot*> g_chunks[kMaxChunks];
std::mutex g_lock;
uint32_t g_used = 0;                     // slots ever handed out
std::vector<uint32_t> g_free;            // cleaned slots
std::vector<uint32_t> g_pending;         // released on another thread, members not yet dropped
std::unordered_map<Key, uint32_t, KeyHash> g_byKey;
size_t g_live = 0;
size_t g_sweepAt = 256;
std::map<std::pair<const DomainState*, std::string>, ClassInfo> g_classes;

TableSlot& At(uint32_t index) { return g_chunks[index >> kChunkBits].load(std::memory_order_acquire)[index & (kChunkSize - 1)]; }

TableSlot* Find(int64_t handle) {
    uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(handle));
    if (low == 0) return nullptr;
    uint32_t index = low - 1;
    if ((index >> kChunkBits) >= kMaxChunks) return nullptr;
    TableSlot* chunk = g_chunks[index >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? &chunk[index & (kChunkSize - 1)] : nullptr;
}

uint64_t HandleOf(uint32_t index, uint32_t generation) { return (uint64_t{generation} << 32) | (index + 1); }

[[noreturn]] void ThrowDead(const std::string& typeName) {
    throw engine::NullReferenceException("The object of type '" + typeName +
                                         "' has been destroyed but you are still trying to access it.");
}

// The type a dead handle names: its object's class while the slot has not
// been reused since, else the type the call expected.
[[noreturn]] void ThrowDead(const TableSlot* s, int64_t handle, const char* typeName) {
    std::string name = typeName;
    if (s) {
        std::lock_guard<std::mutex> g(g_lock);
        uint32_t gen = static_cast<uint32_t>(static_cast<uint64_t>(handle) >> 32);
        uint64_t state = s->state.load(std::memory_order_acquire);
        bool same = state == static_cast<uint64_t>(handle) || (state == 0 && s->generation == gen + 1);
        if (same && !s->className.empty()) name = s->className;
    }
    ThrowDead(name);
}

bool RefAlive(const NativeRef& r) {
    if (!r.keep) return !r.weak.expired();
    return !r.alive || r.alive(r.owner ? r.owner : r.raw);
}

// The members a released slot drops, outside the lock.
struct Dropped {
    NativeRef ref;
    ObjectHandle wrapper;
    std::shared_ptr<DomainState> domain;
};

// Under the lock: retires the slot's handle and forgets its key.
void Retire(uint32_t index, TableSlot& s) {
    s.state.store(0, std::memory_order_release);
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    auto it = g_byKey.find(Key{s.domain.get(), s.ref.key});
    if (it != g_byKey.end() && it->second == index) g_byKey.erase(it);
    --g_live;
}

// Under the lock, on the main thread: empties a retired slot for reuse.
void Clean(uint32_t index, TableSlot& s, std::vector<Dropped>& out) {
    out.push_back({std::move(s.ref), std::move(s.wrapper), std::move(s.domain)});
    s.ref = {};
    s.wrapper = {};
    s.domain.reset();
    g_free.push_back(index);
}

void DrainPending(std::vector<Dropped>& out) {
    for (uint32_t i : g_pending) Clean(i, At(i), out);
    g_pending.clear();
}

// Under the lock: a free slot (a new chunk when needed).
uint32_t Allocate() {
    if (!g_free.empty()) {
        uint32_t i = g_free.back();
        g_free.pop_back();
        return i;
    }
    uint32_t i = g_used;
    if ((i >> kChunkBits) >= kMaxChunks) throw engine::InvalidOperationException("Too many native objects held by script code");
    if ((i & (kChunkSize - 1)) == 0) g_chunks[i >> kChunkBits].store(new TableSlot[kChunkSize], std::memory_order_release);
    ++g_used;
    return i;
}

// Under the lock, main thread: frees every dead slot.
void SweepLocked(std::vector<Dropped>& out) {
    DrainPending(out);
    for (uint32_t i = 0; i < g_used; ++i) {
        TableSlot& s = At(i);
        if ((s.state.load(std::memory_order_relaxed) & 0xFFFFFFFFu) == 0) continue;
        if (RefAlive(s.ref)) continue;
        Retire(i, s);
        Clean(i, s, out);
    }
    g_sweepAt = std::max<size_t>(256, g_live * 2);
}

ClassInfo ClassOf(const std::shared_ptr<DomainState>& st, const std::string& name) {
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = g_classes.find({st.get(), name});
        if (it != g_classes.end()) return it->second;
    }
    ClassInfo info;
    info.klass = FindStructClass(name);
    if (!info.klass) throw ScriptLookupError("Can't find the type: " + name);
    for (MonoClass* k = info.klass; k && !info.handle; k = mono_class_get_parent(k))
        info.handle = mono_class_get_field_from_name(k, "_handle");
    if (!info.handle) throw ScriptLookupError(name + " is not a native object class");
    std::lock_guard<std::mutex> g(g_lock);
    g_classes[{st.get(), name}] = info;
    return info;
}

// Under the lock: the live slot of `ref`'s key in `st`, freeing a dead one.
TableSlot* Existing(const std::shared_ptr<DomainState>& st, const NativeRef& ref, std::vector<Dropped>& dropped) {
    auto it = g_byKey.find(Key{st.get(), ref.key});
    if (it == g_byKey.end()) return nullptr;
    uint32_t index = it->second;
    TableSlot& s = At(index);
    // The same object: its memory is kept, or (borrowed) the same owner.
    bool same = s.ref.keep ? RefAlive(s.ref)
                           : !s.ref.weak.owner_before(ref.weak) && !ref.weak.owner_before(s.ref.weak) && RefAlive(s.ref);
    if (same) return &s;
    Retire(index, s);
    if (OnMainThread()) Clean(index, s, dropped);
    else g_pending.push_back(index);
    return nullptr;
}

// Under the lock: a new live slot for `ref` with `wrapper`.
uint64_t Bind(const std::shared_ptr<DomainState>& st, NativeRef ref, MonoObject* wrapper, MonoClassField* field) {
    uint32_t index = Allocate();
    TableSlot& s = At(index);
    uint64_t handle = HandleOf(index, s.generation);
    s.ref = std::move(ref);
    s.domain = st;
    s.wrapper = MakeHandle(wrapper);
    s.className = mono_class_get_name(mono_object_get_class(wrapper));
    int64_t value = static_cast<int64_t>(handle);
    mono_field_set_value(wrapper, field, &value);
    g_byKey[Key{st.get(), s.ref.key}] = index;
    ++g_live;
    s.state.store(handle, std::memory_order_release);
    return handle;
}

MonoObject* WrapperTarget(const TableSlot& s) { return Target(s.wrapper); }

// Wraps in the current domain; `st` is its state.
MonoObject* WrapHere(const std::shared_ptr<DomainState>& st, NativeRef ref, const std::string& scriptClass) {
    if (!ref.raw) return nullptr;
    std::vector<Dropped> dropped;
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (TableSlot* s = Existing(st, ref, dropped)) return WrapperTarget(*s);
    }
    ClassInfo info = ClassOf(st, scriptClass);
    MonoObject* obj = mono_object_new(static_cast<MonoDomain*>(st->domain), info.klass);
    if (!obj) throw engine::InvalidOperationException("Cannot create an instance of " + scriptClass);
    bool sweep = OnMainThread();
    std::lock_guard<std::mutex> g(g_lock);
    // Another thread may have wrapped the same object meanwhile.
    if (TableSlot* s = Existing(st, ref, dropped)) return WrapperTarget(*s);
    if (sweep && g_live >= g_sweepAt) SweepLocked(dropped);
    else if (sweep) DrainPending(dropped);
    Bind(st, std::move(ref), obj, info.handle);
    return obj;
}

std::shared_ptr<DomainState> CurrentState() {
    auto st = StateOf(mono_domain_get());
    if (!st) throw engine::InvalidOperationException("No script domain is current on this thread");
    return st;
}

}  // namespace

namespace NativeObjects {

RawObject* Wrap(NativeRef ref, const std::string& scriptClass) {
    return reinterpret_cast<RawObject*>(WrapHere(CurrentState(), std::move(ref), scriptClass));
}

ObjectHandle WrapIn(Domain& domain, NativeRef ref, const std::string& scriptClass) {
    DomainScope scope(domain.state());
    MonoObject* o = WrapHere(domain.state(), std::move(ref), scriptClass);
    return o ? MakeHandle(o) : ObjectHandle();
}

int64_t Adopt(RawObject* wrapper, NativeRef ref) {
    auto* obj = reinterpret_cast<MonoObject*>(wrapper);
    if (!obj) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: wrapper");
    auto st = StateOf(mono_object_get_domain(obj));
    if (!st) throw engine::InvalidOperationException("A script object of an unknown domain");
    MonoClass* k = mono_object_get_class(obj);
    MonoClassField* field = nullptr;
    for (MonoClass* c = k; c && !field; c = mono_class_get_parent(c)) field = mono_class_get_field_from_name(c, "_handle");
    if (!field) throw ScriptLookupError(ClassFullName(k) + " is not a native object class");
    std::vector<Dropped> dropped;
    std::lock_guard<std::mutex> g(g_lock);
    if (Existing(st, ref, dropped))
        throw engine::InvalidOperationException("The native object already has a script object");
    if (OnMainThread()) DrainPending(dropped);
    return static_cast<int64_t>(Bind(st, std::move(ref), obj, field));
}

RawObject* Existing(const void* key) {
    auto st = CurrentState();
    std::lock_guard<std::mutex> g(g_lock);
    auto it = g_byKey.find(Key{st.get(), key});
    if (it == g_byKey.end()) return nullptr;
    TableSlot& s = At(it->second);
    if (!RefAlive(s.ref)) return nullptr;
    return reinterpret_cast<RawObject*>(WrapperTarget(s));
}

std::shared_ptr<void> Resolve(int64_t handle, const char* typeName) {
    if (handle == 0) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    TableSlot* s = Find(handle);
    if (!s) ThrowDead(typeName);
    // Empty when the handle is dead (the error is thrown outside the lock).
    auto take = [&]() -> std::shared_ptr<void> {
        if (s->state.load(std::memory_order_acquire) != static_cast<uint64_t>(handle)) return nullptr;
        if (s->ref.keep) {
            if (!RefAlive(s->ref)) return nullptr;
            return std::shared_ptr<void>(s->ref.keep, s->ref.raw);
        }
        auto p = s->ref.weak.lock();
        if (!p) return nullptr;
        return std::shared_ptr<void>(std::move(p), s->ref.raw);
    };
    std::shared_ptr<void> p;
    if (OnMainThread()) {
        p = take();
    } else {
        std::lock_guard<std::mutex> g(g_lock);
        p = take();
    }
    if (!p) ThrowDead(s, handle, typeName);
    return p;
}

bool IsAlive(int64_t handle) {
    TableSlot* s = Find(handle);
    if (!s) return false;
    std::lock_guard<std::mutex> g(g_lock);
    return s->state.load(std::memory_order_acquire) == static_cast<uint64_t>(handle) && RefAlive(s->ref);
}

RawObject* WrapperOf(int64_t handle) {
    TableSlot* s = Find(handle);
    std::lock_guard<std::mutex> g(g_lock);
    if (!s || s->state.load(std::memory_order_acquire) != static_cast<uint64_t>(handle)) return nullptr;
    return reinterpret_cast<RawObject*>(WrapperTarget(*s));
}

void Release(int64_t handle) {
    TableSlot* s = Find(handle);
    if (!s) return;
    std::vector<Dropped> dropped;
    std::lock_guard<std::mutex> g(g_lock);
    if (s->state.load(std::memory_order_acquire) != static_cast<uint64_t>(handle)) return;
    uint32_t index = static_cast<uint32_t>(static_cast<uint64_t>(handle)) - 1;
    Retire(index, *s);
    if (OnMainThread()) Clean(index, *s, dropped);
    else g_pending.push_back(index);
}

void Sweep() {
    if (!OnMainThread()) return;
    std::vector<Dropped> dropped;
    std::lock_guard<std::mutex> g(g_lock);
    SweepLocked(dropped);
}

size_t Count() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_live;
}

}  // namespace NativeObjects

void impl::ReleaseDomainObjects(const DomainState* st) {
    std::vector<Dropped> dropped;
    std::lock_guard<std::mutex> g(g_lock);
    DrainPending(dropped);
    for (uint32_t i = 0; i < g_used; ++i) {
        TableSlot& s = At(i);
        if ((s.state.load(std::memory_order_relaxed) & 0xFFFFFFFFu) == 0 || s.domain.get() != st) continue;
        Retire(i, s);
        Clean(i, s, dropped);
    }
    for (auto it = g_classes.begin(); it != g_classes.end();)
        it = it->first.first == st ? g_classes.erase(it) : std::next(it);
}

}  // namespace script
