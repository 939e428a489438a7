// The runtime process state: the start, thread attachment and the safe
// state of attached threads, the map of domains, the assembly search folders
// and the domain scope every script call runs in.
#include "script/Runtime.h"

#include <mono/metadata/mono-config.h>
#include <mono/metadata/threads.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/Log.h"
#include "script/Domain.h"
#include "script/ScriptPrivate.h"

// The runtime's thread-state switches (exported by the runtime, declared in
// a header the distribution does not install).
extern "C" {
void* mono_threads_enter_gc_safe_region_unbalanced(void** stackdata);
void mono_threads_exit_gc_safe_region_unbalanced(void* cookie, void** stackdata);
}

namespace script {

namespace {

std::once_flag g_startOnce;
std::atomic<bool> g_started{false};
std::thread::id g_mainThread;
std::mutex g_globalLock;  // search paths, domain map
std::vector<std::string> g_searchPaths;
// Weak entries: the map finds a domain's state but does not keep it alive, so a look-up may meet
// an expired one and give null.
std::map<MonoDomain*, std::weak_ptr<DomainState>> g_domains;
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

thread_local impl::ThreadSlot t_slot;

// The new assembly goes to whichever domain is current at load time. Loads during the runtime's
// start find no state yet and are not recorded, which is why Start adds the core library itself.
void OnAssemblyLoad(MonoAssembly* assembly, void*) {
    if (auto st = impl::StateOf(mono_domain_get())) {
        std::lock_guard<std::mutex> g(st->lock);
        st->assemblies.push_back(assembly);
    }
}

MonoAssembly* OnPreload(MonoAssemblyName* aname, char**, void*) {
    std::string name = mono_assembly_name_get_name(aname);
    if (MonoAssembly* a = impl::FindLoaded(impl::StateOf(mono_domain_get()), name)) return a;
    std::vector<std::string> paths;
    {
        // Copied so that the lock is free while a file is opened: opening runs OnAssemblyLoad,
        // whose StateOf takes this same mutex and would deadlock.
        std::lock_guard<std::mutex> g(g_globalLock);
        paths = g_searchPaths;
    }
    for (auto& folder : paths) {
        auto path = std::filesystem::path(folder) / (name + ".dll");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        MonoImageOpenStatus status = MONO_IMAGE_OK;
        if (MonoAssembly* a = mono_assembly_open_full(path.c_str(), &status, false)) return a;
    }
    return nullptr;
}

}  // namespace

// ---- [SECTION] shared state ----

namespace impl {

bool Started() { return g_started; }
bool OnMainThread() { return std::this_thread::get_id() == g_mainThread; }

// Does nothing on the main thread, where `ours` stays false, or when already safe, so one cookie
// is outstanding at a time.
void ThreadSlot::EnterSafe() {
    if (safe || !ours) return;
    safeCookie = EnterSafeRegion();
    safe = true;
}

void ThreadSlot::LeaveSafe() {
    if (!safe) return;
    LeaveSafeRegion(safeCookie);
    safe = false;
}

// A thread that ends without an explicit detach is cleaned up here. The safe state is left first
// because the detach works inside the runtime.
ThreadSlot::~ThreadSlot() {
    if (ours && attached && g_started) {
        LeaveSafe();
        if (MonoThread* t = mono_thread_current()) mono_thread_detach(t);
    }
}

ThreadSlot& Slot() { return t_slot; }

std::shared_ptr<DomainState> StateOf(MonoDomain* d) {
    std::lock_guard<std::mutex> g(g_globalLock);
    auto it = g_domains.find(d);
    return it == g_domains.end() ? nullptr : it->second.lock();
}

void AddDomain(MonoDomain* d, std::shared_ptr<DomainState> state) {
    std::lock_guard<std::mutex> g(g_globalLock);
    g_domains[d] = std::move(state);
}

void ForgetDomain(MonoDomain* d) {
    std::lock_guard<std::mutex> g(g_globalLock);
    g_domains.erase(d);
}

const std::shared_ptr<Domain>& RootDomain() { return g_root; }

// Names compare exactly, without version or culture, and the first assembly loaded under a name
// wins.
MonoAssembly* FindLoaded(const std::shared_ptr<DomainState>& st, const std::string& simpleName) {
    if (!st) return nullptr;
    std::lock_guard<std::mutex> g(st->lock);
    for (void* a : st->assemblies) {
        MonoAssemblyName* n = mono_assembly_get_name(static_cast<MonoAssembly*>(a));
        if (simpleName == mono_assembly_name_get_name(n)) return static_cast<MonoAssembly*>(a);
    }
    return nullptr;
}

// The first scope on a thread sees depth 0 and is the outer one; a nested scope sees 1 or more. A
// thread attached just above is already in the safe state, which must be left before the domain
// switch.
DomainScope::DomainScope(const std::shared_ptr<DomainState>& st) {
    if (!t_slot.attached) Runtime::AttachCurrentThread();
    _outer = t_slot.depth == 0;
    t_slot.LeaveSafe();
    _guard = t_slot.ours && _outer;
    {
        std::lock_guard<std::mutex> g(st->lock);
        if (!st->alive) {
            // A constructor that throws does not get its destructor run, so the safe state is
            // restored by hand; the depth has not been raised yet.
            if (_guard) t_slot.EnterSafe();
            throw StaleHandleError("The script domain \"" + st->name + "\" has been unloaded");
        }
    }
    _previous = mono_domain_get();
    auto* target = static_cast<MonoDomain*>(st->domain);
    if (_previous != target) mono_domain_set(target, false);
    ++t_slot.depth;
}

DomainScope::~DomainScope() {
    --t_slot.depth;
    if (!_outer) {
        if (_previous && mono_domain_get() != _previous) mono_domain_set(_previous, false);
        return;
    }
    // The switch to the root comes before the safe state is entered again, since a thread in that
    // state must not work in the runtime.
    if (std::this_thread::get_id() != g_mainThread) mono_domain_set(mono_get_root_domain(), false);
    if (_guard) t_slot.EnterSafe();
}

}  // namespace impl

// ---- [SECTION] the runtime ----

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
        // Folders, configuration and hooks are set before the runtime is initialised, as the
        // initialisation itself already loads the core library.
        mono_set_dirs(dirs.c_str(), "/etc");
        mono_config_parse(nullptr);
        mono_install_assembly_load_hook(&OnAssemblyLoad, nullptr);
        mono_install_assembly_preload_hook(&OnPreload, nullptr);
        MonoDomain* root = mono_jit_init_version("bx", "v4.0.30319");
        if (!root) throw engine::InvalidOperationException("The script runtime failed to start");
        g_mainThread = std::this_thread::get_id();
        // Attached but not `ours`: the runtime attached this thread itself, so this layer neither
        // detaches it nor puts it in the safe state.
        t_slot.attached = true;
        auto state = std::make_shared<DomainState>();
        state->domain = root;
        state->name = "root";
        state->root = true;
        state->assemblies.push_back(mono_image_get_assembly(mono_get_corlib()));
        impl::AddDomain(root, state);
        g_root = std::shared_ptr<Domain>(new Domain());
        g_root->set_state(state);
        state->owner = g_root;
        // Set last, so another thread that sees true also sees the main thread's id and the root
        // domain already in place.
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

// Folders are searched in the order they were added; adding one twice keeps its first place.
void Runtime::AddSearchPath(const std::string& folder) {
    std::lock_guard<std::mutex> g(g_globalLock);
    for (auto& f : g_searchPaths)
        if (f == folder) return;
    g_searchPaths.push_back(folder);
}

void Runtime::AttachCurrentThread() {
    if (!g_started) throw engine::InvalidOperationException("The script runtime is not started");
    if (t_slot.attached) return;
    mono_thread_attach(mono_get_root_domain());
    t_slot.attached = true;
    t_slot.ours = true;
    // The thread rests in the safe state from now on; DomainScope takes it out for the length of a
    // call.
    t_slot.EnterSafe();
}

void Runtime::DetachCurrentThread() {
    if (!t_slot.attached || !t_slot.ours) return;
    t_slot.LeaveSafe();
    if (MonoThread* t = mono_thread_current()) mono_thread_detach(t);
    // Clearing the flags keeps the slot's destructor from detaching a second time and lets the
    // thread attach again later.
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

// A scope nested in another attachment leaves the thread attached for the outer one.
ThreadAttachment::~ThreadAttachment() {
    if (_attachedHere) Runtime::DetachCurrentThread();
}

}  // namespace script
