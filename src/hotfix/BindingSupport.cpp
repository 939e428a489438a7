#include "hotfix/BindingSupport.h"

#include <mutex>
#include <vector>

namespace bx::binding {

namespace {
std::mutex g_lock;
std::vector<const InternalCall*> g_tables;
std::vector<ComponentClass> g_components;  // the most derived first within each table
}  // namespace

void RegisterTable(const InternalCall* calls, const ComponentClass* components) {
    std::lock_guard<std::mutex> g(g_lock);
    for (auto* t : g_tables)
        if (t == calls) return;
    g_tables.push_back(calls);
    for (const InternalCall* c = calls; c->scriptMethod; ++c) script::AddInternalCall(c->scriptMethod, c->function);
    // A later table's classes derive from an earlier one's, never the other way: they go first.
    std::vector<ComponentClass> mine;
    for (const ComponentClass* c = components; c && c->scriptClass; ++c) mine.push_back(*c);
    g_components.insert(g_components.begin(), mine.begin(), mine.end());
}

std::string ComponentClassOf(const engine::Component& component) {
    std::lock_guard<std::mutex> g(g_lock);
    for (auto& c : g_components)
        if (c.is(component)) return c.scriptClass;
    return {};
}

std::shared_ptr<engine::Component> MakeComponent(const std::string& scriptClass) {
    std::lock_guard<std::mutex> g(g_lock);
    for (auto& c : g_components)
        if (scriptClass == c.scriptClass) return c.make ? c.make() : nullptr;
    return nullptr;
}

script::RawObject* WrapExisting(const void* key, const char* typeName) {
    // An owned object crosses back as the face script code made it with.
    script::RawObject* o = script::NativeObjects::Existing(key);
    if (!o) throw engine::InvalidOperationException(std::string("The ") + typeName + " was not made by script code");
    return o;
}

}  // namespace bx::binding
