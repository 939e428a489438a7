#pragma once
// Internals shared by the engine's .cpp files. Not for use outside src/engine.
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace engine {

struct RoutineState {
    std::shared_ptr<IRoutineBody> body;
    std::weak_ptr<Component> owner;
    Wait wait;
    int64_t yieldFrame = 0;
    double resumeAt = 0;
    std::shared_ptr<RoutineState> child;  // nested routine this one waits for
    bool done = false;
};

struct Engine::State {
    // clock
    bool manualClock = true;
    std::chrono::steady_clock::time_point startTime;
    std::chrono::steady_clock::time_point lastFrame;
    double realtime = 0;   // manual clock only
    double gameTime = 0;
    double levelLoadTime = 0;  // game time of the last scene load
    double unscaledTime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float timeScale = 1;
    float fixedDelta = 0.02f;
    int64_t frameCount = 0;
    bool inFrame = false;

    // settings
    int targetFrameRate = -1;
    int vSyncCount = 1;
    int sleepTimeout = -2;
    int screenWidth = 1334;
    int screenHeight = 750;
    float dpi = 160;
    bool quitRequested = false;
    bool shutDown = false;

    // scene
    std::vector<std::shared_ptr<GameObject>> roots;
    std::vector<std::shared_ptr<Object>> destroyQueue;
    struct SceneEntry {
        std::string name;
        int buildIndex;
        std::function<void()> builder;
    };
    std::vector<SceneEntry> scenes;
    std::string pendingScene;
    std::string activeScene;
    int sceneLoads = 0;

    // routines, in start order
    std::vector<std::shared_ptr<RoutineState>> routines;

    // messages
    struct Message {
        std::string objectName, method, text;
    };
    std::vector<Message> messages;

    // frame systems, in the order added
    struct FrameSystem {
        int id;
        std::function<void()> tick;
    };
    std::vector<std::shared_ptr<FrameSystem>> systems;
    int nextSystemId = 1;

    // stored settings
    using PrefValue = std::variant<int, float, std::string>;
    std::map<std::string, PrefValue> prefs;
    std::string prefsPath;
    int prefsSaves = 0;
    std::string prefsWritten;  // the text last written to prefsPath

    // Working lists reused every frame, so that a frame allocates nothing of
    // its own: per nesting level of Step (a callback may step a frame), the
    // frame's components, frame systems and routines as the frame began; and
    // the walk of the hierarchy.
    struct FrameLists {
        std::vector<std::shared_ptr<Component>> components;
        std::vector<std::shared_ptr<FrameSystem>> systems;
        std::vector<std::shared_ptr<RoutineState>> routines;
    };
    std::vector<std::unique_ptr<FrameLists>> frameLists;
    size_t stepDepth = 0;
    std::vector<GameObject*> walk;

    // per-engine state of the facilities (input, layers, cameras, physics,
    // UI), made on first use by detail::Facility<T>; released first
    std::vector<std::shared_ptr<void>> facilities;
};

namespace detail {
Engine::State& S();  // the current engine's state; throws when none runs
void CollectComponents(std::vector<std::shared_ptr<Component>>& out, bool activeOnly);
// Resumes the routines that run as it begins; `snapshot` is its working list.
void ResumeRoutines(bool endOfFrame, std::vector<std::shared_ptr<RoutineState>>& snapshot);
void StopRoutinesOf(const Component* owner);
void LoadPrefs(Engine::State& s);
void InvokeSafely(Object* context, const std::function<void()>& call);

// The frame's input from what was fed since the last frame, then the mouse
// reports of 3D objects (Input.cpp, MouseEvents.cpp); run before Start.
void BeginFrameInput();
// The headless render step after LateUpdate: canvases settle their layout
// and rebuild changed graphics, then cameras render in depth order with
// their hooks (Render.cpp).
void RenderFrame();

int NewFacilityId();
// The running engine's state of facility T, made on first use.
template <class T>
T& Facility() {
    static const int id = NewFacilityId();
    auto& slots = S().facilities;
    if (slots.size() <= static_cast<size_t>(id)) slots.resize(static_cast<size_t>(id) + 1);
    auto& slot = slots[static_cast<size_t>(id)];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}
}  // namespace detail

}  // namespace engine
