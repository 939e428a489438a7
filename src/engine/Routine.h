#pragma once
// Waiting routines: step-wise work that runs on a component across frames.
//
// A native routine is a C++20 coroutine returning Routine that yields waits:
//     engine::Routine Blink(Light* l) {
//         co_yield engine::WaitForSeconds(0.5f);   // scaled game time
//         l->Toggle();
//         co_yield engine::NextFrame();
//     }
// Script routines come through IRoutineBody (move next, current wait).
// A routine runs its first step inside StartCoroutine, ends with its component
// (destroyed or deactivated), and stands still at time scale 0 while it waits
// scaled seconds. An exception ends the routine and is logged.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "engine/Delegate.h"

namespace engine {

class IRoutineBody;

struct Wait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Nested, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::shared_ptr<IRoutineBody> nested;
    std::function<bool()> until;
};

inline Wait NextFrame() { return {}; }
inline Wait WaitForSeconds(double seconds) { return {Wait::Kind::ScaledSeconds, seconds, nullptr, nullptr}; }
inline Wait WaitForSecondsRealtime(double seconds) { return {Wait::Kind::RealSeconds, seconds, nullptr, nullptr}; }
inline Wait WaitForEndOfFrame() { return {Wait::Kind::EndOfFrame, 0, nullptr, nullptr}; }
inline Wait WaitUntil(std::function<bool()> condition) { return {Wait::Kind::Until, 0, nullptr, std::move(condition)}; }

// The step-wise body of a routine: MoveNext runs to the next wait and returns
// false when the routine has ended; Current is the wait it stopped at.
class IRoutineBody {
public:
    virtual ~IRoutineBody() = default;
    virtual bool MoveNext() = 0;
    virtual Wait Current() const = 0;
};

class Routine final : public IRoutineBody {
public:
    struct promise_type {
        Wait current;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Wait w) {
            current = std::move(w);
            return {};
        }
        std::suspend_always yield_value(Routine nested);
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine() override;

    bool MoveNext() override;
    Wait Current() const override;

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _h(h) {}
    std::coroutine_handle<promise_type> _h;
};

// Routines that call `callback` (when set) on the next frame, or after
// `seconds` of scaled time.
Routine CallNextFrame(Action callback);
Routine CallAfterSeconds(double seconds, Action callback);

inline Wait WaitFor(Routine nested) {
    return {Wait::Kind::Nested, 0, std::make_shared<Routine>(std::move(nested)), nullptr};
}

// The handle of a running routine; empty handles and ended routines are fine
// to stop.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return !_state.expired(); }

private:
    friend class Engine;
    friend class Component;
    explicit RoutineHandle(std::weak_ptr<struct RoutineState> s) : _state(std::move(s)) {}
    std::weak_ptr<struct RoutineState> _state;
};

}  // namespace engine
