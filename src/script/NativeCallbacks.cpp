/*
 * Keeps native delegates for script code in two maps guarded by one lock: id to entry, and
 * identity to id. Register fills both maps, Get and Invoke read through Lookup, and
 * ReleaseDomainCallbacks empties both of one domain's entries. Apart from that release, each
 * operation works on the domain current on the calling thread.
 */
#include "script/NativeCallbacks.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "script/ScriptException.h"
#include "script/ScriptPrivate.h"

namespace script {

using namespace impl;

namespace {

struct Entry {
    const DomainState* domain = nullptr;
    std::type_index type = typeid(void);
    std::shared_ptr<const void> delegate;
    const void* target = nullptr;
    const void* method = nullptr;
    NativeCallbacks::Invoker invoke = nullptr;
};

std::mutex g_lock;
std::map<int64_t, Entry> g_entries;
std::map<std::tuple<const DomainState*, std::type_index, const void*, const void*>, int64_t> g_byIdentity;
// The last id given: Register increments first, so ids run 1, 2, 3, and a domain's release does
// not make its ids available again.
int64_t g_next = 0;

const DomainState* Current() {
    auto st = StateOf(mono_domain_get());
    if (!st) throw engine::InvalidOperationException("No script domain is current on this thread");
    return st.get();
}

// Returns a copy, so the caller holds its own reference to the delegate and runs it without the
// lock; a callback may then call Register itself. An id of another domain fails like an unknown
// one.
Entry Lookup(int64_t id) {
    const DomainState* st = Current();
    std::lock_guard<std::mutex> g(g_lock);
    auto it = g_entries.find(id);
    if (it == g_entries.end() || it->second.domain != st)
        throw engine::NullReferenceException("The native callback " + std::to_string(id) + " is not known");
    return it->second;
}

}  // namespace

namespace NativeCallbacks {

int64_t Register(std::type_index type, std::shared_ptr<const void> delegate, const void* target, const void* method,
                 Invoker invoke) {
    const DomainState* st = Current();
    std::lock_guard<std::mutex> g(g_lock);
    auto key = std::make_tuple(st, type, target, method);
    auto it = g_byIdentity.find(key);
    // A repeat keeps the first delegate and invoker; the ones passed now are dropped.
    if (it != g_byIdentity.end()) return it->second;
    int64_t id = ++g_next;
    g_entries[id] = Entry{st, type, std::move(delegate), target, method, invoke};
    g_byIdentity[key] = id;
    return id;
}

std::shared_ptr<const void> Get(int64_t id, std::type_index type) {
    Entry e = Lookup(id);
    if (e.type != type)
        throw InvalidCastException(std::string("The native callback is a ") + e.type.name() + ", not a " + type.name());
    return e.delegate;
}

RawObject* Invoke(int64_t id, RawArray* args) {
    Entry e = Lookup(id);
    return e.invoke(e.delegate.get(), args);
}

}  // namespace NativeCallbacks

void impl::ReleaseDomainCallbacks(const DomainState* st) {
    // Declared before the guard, so destroyed after it: delegate destructors run once the lock is
    // free.
    std::vector<std::shared_ptr<const void>> dropped;
    std::lock_guard<std::mutex> g(g_lock);
    for (auto it = g_entries.begin(); it != g_entries.end();) {
        if (it->second.domain != st) {
            ++it;
            continue;
        }
        g_byIdentity.erase(std::make_tuple(st, it->second.type, it->second.target, it->second.method));
        dropped.push_back(std::move(it->second.delegate));
        it = g_entries.erase(it);
    }
}

}  // namespace script
