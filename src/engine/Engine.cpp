/*
 * Runs the engine: it builds the state, advances it frame by frame in Step and takes it down in
 * Shutdown or the destructor. The functions in Time, Application, QualitySettings, Screen and
 * SceneManager are thin views of the current engine and throw when there is none. Work that would
 * disturb a running frame is put off: messages wait for the start of the next Step, while queued
 * destructions and scene loads requested in a frame wait for its end. Nothing here takes a lock,
 * so calls must stay on one thread.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/Application.h"
#include "engine/EnginePrivate.h"
#include "engine/Log.h"
#include "engine/Messages.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

namespace detail {
// Points at the running engine's scaled delta; it is set and cleared together with g_current.
const float* g_frameDelta = nullptr;
void ThrowNoEngine() { throw InvalidOperationException("no engine is running"); }

Engine::State& S() { return Engine::Current().state(); }

// Numbers count up from 0 for the whole process and are not reused when a new engine starts.
int NewFacilityId() {
    static int next = 0;
    return next++;
}

// Walks with an explicit stack, pushing roots and children in reverse so that the first comes off
// first. With roots A (children B, C) and D the order is A, B, C, D. A skipped object hides its
// whole subtree. The stack is shared scratch space holding raw pointers, so no callback may run
// inside this loop.
void CollectComponents(std::vector<std::shared_ptr<Component>>& out, bool activeOnly) {
    out.clear();
    // Depth-first over the hierarchy, components in their order.
    auto& stack = S().walk;
    stack.clear();
    auto& roots = S().roots;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->IsDestroyed() || (activeOnly && !o->activeSelf())) continue;
        for (auto& c : o->components()) out.push_back(c);
        auto& children = o->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}
}  // namespace detail

// ---- [SECTION] lifetime -----------------------------------------------------

Engine::Engine(EngineOptions options) : _options(std::move(options)), _state(std::make_unique<State>()) {
    // Throwing from the constructor means the destructor does not run, so the engine already
    // running keeps its place in g_current.
    if (g_current) throw InvalidOperationException("an engine is already running");
    auto& s = *_state;
    s.manualClock = _options.manualClock;
    s.startTime = s.lastFrame = std::chrono::steady_clock::now();
    s.screenWidth = _options.screenWidth;
    s.screenHeight = _options.screenHeight;
    s.dpi = _options.screenDpi;
    if (!_options.writableFolder.empty()) {
        // The error is ignored here, so a folder that cannot be made does not stop the engine from
        // starting.
        std::error_code ec;
        std::filesystem::create_directories(_options.writableFolder, ec);
        s.prefsPath = (std::filesystem::path(_options.writableFolder) / "PlayerPrefs.json").string();
    }
    g_current = this;
    detail::g_frameDelta = &s.delta;
    detail::LoadPrefs(s);
}

Engine::~Engine() {
    auto& s = *_state;
    // A copy, because destroying objects can change s.roots; it also keeps each root alive until
    // the loop is done.
    auto roots = s.roots;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) Object::DestroyImmediate(it->get());
    s.roots.clear();
    s.destroyQueue.clear();
    s.routines.clear();
    // Cleared only after the objects are gone, so callbacks that run during their destruction can
    // still reach the engine.
    g_current = nullptr;
    detail::g_frameDelta = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) detail::ThrowNoEngine();
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

int Engine::AddFrameSystem(std::function<void()> tick) {
    int id = _state->nextSystemId++;
    // Held by shared pointer so that a system that removes itself while ticking stays alive
    // through the frame's own copy of the list.
    _state->systems.push_back(std::make_shared<State::FrameSystem>(State::FrameSystem{id, std::move(tick)}));
    return id;
}

// An unknown id changes nothing. A system removed during the system pass still runs in that pass
// if its turn has not come, because Step works on a copy.
void Engine::RemoveFrameSystem(int id) {
    auto& v = _state->systems;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p->id == id; }), v.end());
}

// ---- [SECTION] the frame ------------------------------------------------------

namespace {

// Offers each message to every component of the object found by name. The lookup happens per
// message, so an earlier message may create the target of a later one. A message nobody takes is
// logged, not thrown.
void DeliverMessages(Engine::State& s) {
    if (s.messages.empty()) return;
    // The queue is emptied first, so messages sent by the receivers wait for the next frame
    // instead of extending this loop.
    auto messages = std::move(s.messages);
    s.messages.clear();
    for (auto& m : messages) {
        GameObject* target = GameObject::Find(m.objectName);
        bool delivered = false;
        if (target) {
            // A copy, since a receiver may add or remove components on its own object.
            auto components = target->components();
            for (auto& c : components)
                if (c->ReceiveMessage(m.method, m.text)) delivered = true;
        }
        if (!delivered) Debug::LogError("SendMessage " + m.method + " has no receiver!");
    }
}

void ReleaseDestroyed(Engine::State& s) {
    // Destroying an object can queue more objects, so this repeats until a round leaves the queue
    // empty.
    while (!s.destroyQueue.empty()) {
        auto queue = std::move(s.destroyQueue);
        s.destroyQueue.clear();
        for (auto& o : queue) Object::DestroyImmediate(o.get());
    }
}

// Throws for an unknown name before anything is destroyed. Roots marked dontDestroyOnLoad survive,
// and the new name is set before the builder runs, so the builder already sees it as the active
// scene.
void LoadSceneNow(Engine::State& s, const std::string& name) {
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& e) { return e.name == name; });
    if (it == s.scenes.end()) throw ArgumentException("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    auto roots = s.roots;
    for (auto& r : roots)
        if (!r->dontDestroyOnLoad()) Object::DestroyImmediate(r.get());
    s.activeScene = name;
    ++s.sceneLoads;
    s.levelLoadTime = s.gameTime;
    // The builder is copied because it may call RegisterScene, which changes the vector that `it`
    // points into.
    auto builder = it->builder;
    detail::InvokeSafely(nullptr, builder);
}

}  // namespace

void Engine::Step(float delta) {
    auto& s = *_state;
    if (s.shutDown) return;
    auto now = std::chrono::steady_clock::now();
    if (!s.manualClock) {
        // On the real clock the first frame is measured from the constructor, later ones from the
        // start of the previous Step.
        delta = std::chrono::duration<float>(now - s.lastFrame).count();
    } else {
        s.realtime += delta;
    }
    s.lastFrame = now;
    s.inFrame = true;
    ++s.frameCount;
    s.unscaledDelta = delta;
    // With a delta of 0.02 and a time scale of 0.5, game time moves by 0.01 and unscaled time by
    // 0.02. A scale of 0 stops game time while frames go on.
    s.delta = delta * s.timeScale;
    s.unscaledTime += delta;
    s.gameTime += s.delta;

    DeliverMessages(s);
    detail::InvokeSafely(nullptr, [] { detail::BeginFrameInput(); });

    // What runs in this frame is taken as it begins: components, systems
    // and routines added by callbacks wait for the next frame, and the lists
    // hold what they name alive through it.
    if (s.frameLists.size() <= s.stepDepth) s.frameLists.push_back(std::make_unique<State::FrameLists>());
    // Each nesting depth has its own lists, so a Step called from a callback does not overwrite
    // those of the outer frame. They sit behind unique_ptr so that this reference stays valid when
    // the vector grows.
    State::FrameLists& lists = *s.frameLists[s.stepDepth];
    // Undoes the depth and drops the held components on every way out, including an exception from
    // the scene load at the end.
    struct Level {
        State& s;
        State::FrameLists& lists;
        ~Level() {
            lists.components.clear();
            lists.systems.clear();
            --s.stepDepth;
        }
    } level{s, lists};
    ++s.stepDepth;
    auto& pass = lists.components;
    detail::CollectComponents(pass, true);
    for (auto& c : pass)
        if (!c->_started && c->isActiveAndEnabled()) {
            // Set before the call so that a nested Step does not start the component again. A
            // component that is inactive now stays unstarted and is tried again in a later frame.
            c->_started = true;
            detail::InvokeSafely(c.get(), [&] { c->Start(); });
        }
    // Updates begin only after the whole Start pass. The state is checked again because a callback
    // may have disabled the component, or enabled one whose turn to start had already passed; that
    // one waits for the next frame.
    for (auto& c : pass)
        if (c->_started && c->isActiveAndEnabled()) detail::InvokeSafely(c.get(), [&] { c->Update(); });

    detail::ResumeRoutines(false, lists.routines);

    // Copied only now, so a system added by Start, Update or a routine already ticks in this
    // frame, while one added by another system waits for the next.
    lists.systems.assign(s.systems.begin(), s.systems.end());
    for (auto& system : lists.systems) detail::InvokeSafely(nullptr, system->tick);

    for (auto& c : pass)
        if (c->_started && c->isActiveAndEnabled()) detail::InvokeSafely(c.get(), [&] { c->LateUpdate(); });

    detail::InvokeSafely(nullptr, [] { detail::RenderFrame(); });
    detail::ResumeRoutines(true, lists.routines);
    ReleaseDestroyed(s);
    if (!s.pendingScene.empty()) {
        // Taken out before loading, so a LoadScene call made by the builder is kept as the request
        // for the next frame.
        std::string name = std::move(s.pendingScene);
        s.pendingScene.clear();
        LoadSceneNow(s, name);
    }
    s.inFrame = false;
}

// A negative limit means none, and a frame limit of 0 runs nothing. On the manual clock the
// seconds limit counts simulated time: 1 second with a delta of 0.25 gives 4 frames, run without
// sleeping.
void Engine::Run(const RunLimits& limits) {
    auto& s = *_state;
    int64_t frames = 0;
    double start = Time::realtimeSinceStartup();
    while (!s.quitRequested && !s.shutDown) {
        if (limits.frames >= 0 && frames >= limits.frames) break;
        if (limits.seconds >= 0 && Time::realtimeSinceStartup() - start >= limits.seconds) break;
        auto frameStart = std::chrono::steady_clock::now();
        Step(limits.manualDelta);
        ++frames;
        if (!s.manualClock) {
            // A rate of 0 or less falls back to 60, which gives 16666 microseconds per frame.
            int fps = s.targetFrameRate > 0 ? s.targetFrameRate : 60;
            auto target = frameStart + std::chrono::microseconds(1000000 / fps);
            // The target is counted from this frame's start, so a slow frame skips the sleep and
            // later frames do not rush to catch up.
            std::this_thread::sleep_until(target);
        }
    }
}

void Engine::Pause(bool pause) {
    auto& s = *_state;
    // A list of its own, not a frame's, so a pause raised from a callback leaves the running
    // frame's components alone.
    std::vector<std::shared_ptr<Component>> all;
    detail::CollectComponents(all, true);
    for (auto& c : all)
        if (c->isActiveAndEnabled()) detail::InvokeSafely(c.get(), [&] { c->OnApplicationPause(pause); });
    (void)s;
}

// The quit callbacks run while the scene is still whole. The queue is released again after the
// roots, because their destruction may add to it. Afterwards Step returns at once and Run ends.
void Engine::Shutdown() {
    auto& s = *_state;
    if (s.shutDown) return;
    std::vector<std::shared_ptr<Component>> all;
    detail::CollectComponents(all, true);
    for (auto& c : all)
        if (c->isActiveAndEnabled()) detail::InvokeSafely(c.get(), [&] { c->OnApplicationQuit(); });
    ReleaseDestroyed(s);
    auto roots = s.roots;
    for (auto& r : roots) Object::DestroyImmediate(r.get());
    ReleaseDestroyed(s);
    s.shutDown = true;
}

// ---- [SECTION] Time -----------------------------------------------------------

namespace Time {
float unscaledDeltaTime() { return detail::S().unscaledDelta; }
double time() { return detail::S().gameTime; }
double timeSinceLevelLoad() { return detail::S().gameTime - detail::S().levelLoadTime; }
double unscaledTime() { return detail::S().unscaledTime; }
// On the manual clock this moves only when Step adds its delta, so it reads the same throughout a
// frame; on the real clock it moves between two calls.
double realtimeSinceStartup() {
    auto& s = detail::S();
    if (s.manualClock) return s.realtime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.startTime).count();
}
float timeScale() { return detail::S().timeScale; }
void set_timeScale(float scale) {
    // Written as a negated comparison so that NaN is refused too; `scale < 0` would let it
    // through.
    if (!(scale >= 0) || scale > 100) throw ArgumentException("Time scale out of range. Must be between 0 and 100.");
    detail::S().timeScale = scale;
}
int64_t frameCount() { return detail::S().frameCount; }
float fixedDeltaTime() { return detail::S().fixedDelta; }
void set_fixedDeltaTime(float seconds) {
    if (!(seconds > 0)) throw ArgumentException("fixed delta time must be positive");
    detail::S().fixedDelta = seconds;
}
}  // namespace Time

// ---- [SECTION] Application, quality, screen -----------------------------------

namespace Application {
const std::string& persistentDataPath() { return Engine::Current().options().writableFolder; }
const std::string& streamingAssetsPath() { return Engine::Current().options().readOnlyFolder; }
int targetFrameRate() { return detail::S().targetFrameRate; }
void set_targetFrameRate(int fps) { detail::S().targetFrameRate = fps; }
// Only raises a flag: the current frame finishes, then Run leaves its loop. Shutdown is a separate
// call.
void Quit() { detail::S().quitRequested = true; }
bool isQuitRequested() { return detail::S().quitRequested; }
const std::string& platform() { return Engine::Current().options().platform; }
bool isEditor() { return platform() == "LinuxEditor"; }
}  // namespace Application

namespace QualitySettings {
int vSyncCount() { return detail::S().vSyncCount; }
void set_vSyncCount(int count) { detail::S().vSyncCount = count; }
}  // namespace QualitySettings

namespace Screen {
int sleepTimeout() { return detail::S().sleepTimeout; }
void set_sleepTimeout(int value) { detail::S().sleepTimeout = value; }
int width() { return detail::S().screenWidth; }
int height() { return detail::S().screenHeight; }
float dpi() { return detail::S().dpi; }
void SetResolution(int width, int height) {
    detail::S().screenWidth = width;
    detail::S().screenHeight = height;
    detail::TouchScene();
}
}  // namespace Screen

// ---- [SECTION] scenes and messages --------------------------------------------

namespace SceneManager {
// Name and build index both stay unique, so one call can replace two entries: with A at 0 and B at
// 1, registering A at 1 removes both.
void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    auto& scenes = detail::S().scenes;
    scenes.erase(std::remove_if(scenes.begin(), scenes.end(),
                                [&](auto& e) { return e.name == name || e.buildIndex == buildIndex; }),
                 scenes.end());
    scenes.push_back({name, buildIndex, std::move(builder)});
}
std::string GetSceneNameByBuildIndex(int buildIndex) {
    for (auto& e : detail::S().scenes)
        if (e.buildIndex == buildIndex) return e.name;
    throw ArgumentException("no scene has build index " + std::to_string(buildIndex));
}
// The name is checked at the request, so the caller gets the exception rather than the end of the
// frame. Within a frame a second request replaces the first.
void LoadScene(const std::string& name) {
    auto& s = detail::S();
    if (std::none_of(s.scenes.begin(), s.scenes.end(), [&](auto& e) { return e.name == name; }))
        throw ArgumentException("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    if (s.inFrame) s.pendingScene = name;
    else LoadSceneNow(s, name);
}
void LoadScene(int buildIndex) { LoadScene(GetSceneNameByBuildIndex(buildIndex)); }
// Loads on the spot even inside a frame, so the caller's own object may be destroyed before this
// returns.
void LoadSceneImmediate(const std::string& name) { LoadSceneNow(detail::S(), name); }
const std::string& activeSceneName() { return detail::S().activeScene; }
int sceneLoadCount() { return detail::S().sceneLoads; }
}  // namespace SceneManager

// Only queues the message; the target need not exist until the next Step delivers it.
void SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    detail::S().messages.push_back({objectName, method, text});
}

}  // namespace engine
