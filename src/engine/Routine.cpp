#include "engine/Routine.h"

#include <algorithm>

#include "engine/EnginePrivate.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

// ---- [SECTION] native coroutines ------------------------------------------

std::suspend_always Routine::promise_type::yield_value(Routine nested) {
    current = WaitFor(std::move(nested));
    return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = o._h;
        o._h = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_h) _h.destroy();
}

bool Routine::MoveNext() {
    if (!_h || _h.done()) return false;
    _h.resume();
    if (auto error = _h.promise().error) {
        _h.promise().error = nullptr;
        std::rethrow_exception(error);
    }
    return !_h.done();
}

Wait Routine::Current() const { return _h ? _h.promise().current : Wait{}; }

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->done;
}

// ---- [SECTION] scheduling ---------------------------------------------------
//
// A routine state holds its body and the wait it stopped at. Step() advances a
// state whose wait is over: MoveNext, then record the new wait. A nested wait
// starts the nested body as a child state that runs at once; the parent moves
// on when the child is done.

namespace {

void Finish(RoutineState& s) {
    s.done = true;
    if (s.child) Finish(*s.child);
    s.child.reset();
    s.body.reset();
}

// Runs one step of `s` (and a nested routine it starts); false when it ended.
void Advance(RoutineState& s, Engine::State& st) {
    auto owner = s.owner.lock();
    if (!owner || owner->IsDestroyed()) {
        Finish(s);
        return;
    }
    bool more = false;
    // The body may stop itself (or its owner) inside its own step: this copy
    // keeps its frame alive until the step has returned.
    auto body = s.body;
    try {
        more = body->MoveNext();
    } catch (const std::exception& e) {
        Debug::LogException(e, owner.get());
    } catch (...) {
        Debug::Write(LogType::Exception, "unknown exception in a routine", owner.get());
    }
    if (s.done) return;  // stopped from inside its own step
    if (!more) {
        Finish(s);
        return;
    }
    s.wait = s.body->Current();
    s.yieldFrame = st.frameCount;
    switch (s.wait.kind) {
        case Wait::Kind::ScaledSeconds: s.resumeAt = st.gameTime + s.wait.seconds; break;
        case Wait::Kind::RealSeconds: s.resumeAt = Time::realtimeSinceStartup() + s.wait.seconds; break;
        case Wait::Kind::Nested:
            if (s.wait.nested) {
                auto child = std::make_shared<RoutineState>();
                child->body = s.wait.nested;
                child->owner = s.owner;
                s.child = child;
                Advance(*child, st);
            }
            break;
        default: break;
    }
}

bool Ready(RoutineState& s, Engine::State& st, bool endOfFrame) {
    switch (s.wait.kind) {
        case Wait::Kind::NextFrame: return !endOfFrame && st.frameCount > s.yieldFrame;
        case Wait::Kind::EndOfFrame: return endOfFrame;
        case Wait::Kind::ScaledSeconds: return !endOfFrame && st.frameCount > s.yieldFrame && st.gameTime >= s.resumeAt;
        case Wait::Kind::RealSeconds:
            return !endOfFrame && st.frameCount > s.yieldFrame && Time::realtimeSinceStartup() >= s.resumeAt;
        case Wait::Kind::Until: {
            if (endOfFrame || !s.wait.until) return !endOfFrame;
            bool ok = false;
            try {
                ok = s.wait.until();
            } catch (const std::exception& e) {
                Debug::LogException(e, s.owner.lock().get());
                Finish(s);
            }
            return ok;
        }
        case Wait::Kind::Nested: return !endOfFrame && (!s.child || s.child->done);
    }
    return false;
}

// Resumes the deepest state of a nesting chain that is ready.
void Resume(RoutineState& s, Engine::State& st, bool endOfFrame) {
    if (s.done) return;
    if (s.wait.kind == Wait::Kind::Nested && s.child && !s.child->done) {
        auto child = s.child;  // alive while it runs, even if the parent is stopped
        Resume(*child, st, endOfFrame);
        if (s.done || !child->done) return;
        // the child ended this frame: the parent goes on at once
        s.child.reset();
        Advance(s, st);
        return;
    }
    if (Ready(s, st, endOfFrame) && !s.done) {
        s.child.reset();
        Advance(s, st);
    }
}

}  // namespace

namespace detail {

void ResumeRoutines(bool endOfFrame, std::vector<std::shared_ptr<RoutineState>>& snapshot) {
    auto& st = S();
    snapshot.assign(st.routines.begin(), st.routines.end());
    for (auto& r : snapshot) {
        auto owner = r->owner.lock();
        if (!owner || owner->IsDestroyed()) Finish(*r);
        if (!r->done) Resume(*r, st, endOfFrame);
    }
    snapshot.clear();
    st.routines.erase(std::remove_if(st.routines.begin(), st.routines.end(), [](auto& r) { return r->done; }),
                      st.routines.end());
}

void StopRoutinesOf(const Component* owner) {
    auto* engine = Engine::TryCurrent();
    if (!engine) return;
    for (auto& r : engine->state().routines) {
        auto o = r->owner.lock();
        if (!o || o.get() == owner) Finish(*r);
    }
}

}  // namespace detail

RoutineHandle Component::StartCoroutine(Routine routine) {
    return StartCoroutine(std::make_shared<Routine>(std::move(routine)));
}

RoutineHandle Component::StartCoroutine(std::shared_ptr<IRoutineBody> body) {
    if (!body) throw ArgumentNullException("routine");
    if (!_gameObject || !_gameObject->activeInHierarchy() || _destroyed)
        throw InvalidOperationException("Coroutine couldn't be started because the the game object '" + _name +
                                        "' is inactive!");
    auto& st = detail::S();
    auto state = std::make_shared<RoutineState>();
    state->body = std::move(body);
    state->owner = std::static_pointer_cast<Component>(shared_from_this());
    st.routines.push_back(state);
    Advance(*state, st);
    return RoutineHandle(state);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (auto s = handle._state.lock()) {
        if (s->owner.lock().get() == this) Finish(*s);
    }
}

void Component::StopAllCoroutines() { detail::StopRoutinesOf(this); }

Routine CallNextFrame(Action callback) {
    co_yield NextFrame();
    if (callback) callback();
}

Routine CallAfterSeconds(double seconds, Action callback) {
    co_yield WaitForSeconds(seconds);
    if (callback) callback();
}

}  // namespace engine
