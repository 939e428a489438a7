#pragma once
// The stand-in engine's runtime: one per process at a time. It owns the
// scene, the clock, the stored settings, the routines and the message queue,
// and runs the frame loop.
//
// One frame (Step):
//   clock advances -> queued messages delivered -> input of the frame (and
//   mouse reports of 3D objects) -> Start of new components -> Update ->
//   routines resumed -> frame systems (tweens, web requests) -> LateUpdate
//   -> render step (UI layout and mesh rebuilds, cameras in depth order with
//   their hooks) -> end-of-frame routines -> destroyed objects released ->
//   a requested scene load.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ILogSink;

struct EngineOptions {
    std::string writableFolder;   // persistent data; created when missing
    std::string readOnlyFolder;   // packaged data
    bool manualClock = true;      // false: real time
    std::string platform = "LinuxPlayer";
    int screenWidth = 1334;
    int screenHeight = 750;
    float screenDpi = 160;
};

struct RunLimits {
    int64_t frames = -1;      // stop after this many frames (-1: no limit)
    double seconds = -1;      // stop after this much clock time (-1: no limit)
    float manualDelta = 1.0f / 60;  // frame delta on the manual clock
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; throws InvalidOperationException when there is none.
    static Engine& Current();
    static Engine* TryCurrent();

    // One frame. On the manual clock `delta` is its length; on the real clock
    // the elapsed real time is used and `delta` is ignored.
    void Step(float delta = 1.0f / 60);
    // Steps frames until quit is requested or a limit is reached; on the real
    // clock it paces frames to the target frame rate.
    void Run(const RunLimits& limits);
    // Pause and resume of the application: OnApplicationPause on every component.
    void Pause(bool pause);
    // The quit step: OnApplicationQuit on every component, then every object
    // destroyed. Runs once; the destructor runs the destruction part if needed.
    void Shutdown();

    const EngineOptions& options() const { return _options; }

    // Per-frame work of engine facilities (tweens, web requests), run after
    // the routines in the order added. The returned id removes it.
    int AddFrameSystem(std::function<void()> tick);
    void RemoveFrameSystem(int id);

    struct State;
    State& state() { return *_state; }

private:
    EngineOptions _options;
    std::unique_ptr<State> _state;
};

}  // namespace engine
