#pragma once
// Tweening: values of scene objects moved over time, ticked once per frame
// (as a frame system of the running engine) on scaled game time.
//
//   auto t = engine::Tween::ScaleBy(root, {-0.5f, 1, 0}, 0.18f);   // starts now
//   auto s = engine::Tween::NewSequence();
//   s->AppendInterval(0.6f)->Append(engine::Tween::LocalMoveYBy(root, 300, 2));
//   engine::Tween::Move(camera, {1, 2, 3}, 0.2f)->OnUpdate(moved)->OnComplete(done);
//
// A tween starts at once (its first step runs in the next tick), or when its
// delay has passed; tweens take their start value when they start. Each step
// applies the eased progress, then calls the per-step callback; the step that
// reaches the end calls the completion callback after it. A tween appended to
// a sequence is driven by the sequence. A tween whose target object is
// destroyed is killed without completing. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

namespace ui {
class Graphic;
}

// The eases, numbered as the gameplay code and stored records number them
// (linear is 1; 0 means "not set", which is the default ease).
enum class Ease : int {
    Unset = 0,
    Linear = 1,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// The ease of a tween that sets none.
constexpr Ease DefaultEase = Ease::OutQuad;
// The eased progress of `t` (clamped to [0, 1]); 0 at 0 and 1 at 1, between
// them elastic and back eases overshoot.
float Evaluate(Ease ease, float t);

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Ptr = std::shared_ptr<Tween>;
    virtual ~Tween() = default;

    // Transform scale by `by` (relative to the scale at start).
    static Ptr ScaleBy(Transform& target, Vector3 by, float duration);
    // A punch of the scale: it swings out by up to `punch` and back about the
    // scale at start, `vibrato` swings a second (at least one out and one
    // back), the swings back reaching `elasticity` (0 to 1) of the swings
    // out, all dying away linearly; it ends on the scale it started from.
    static Ptr PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    // Local Y position by `by` (relative to the position at start).
    static Ptr LocalMoveYBy(Transform& target, float by, float duration);
    // World position, or local position, to `to`.
    static Ptr Move(Transform& target, Vector3 to, float duration);
    static Ptr LocalMove(Transform& target, Vector3 to, float duration);
    // World, or local, rotation to the Euler angles `to` (degrees), each axis
    // the shortest way from its angle at start (never more than 180 degrees).
    static Ptr Rotate(Transform& target, Vector3 to, float duration);
    static Ptr LocalRotate(Transform& target, Vector3 to, float duration);
    // The graphic's colour alpha to `alpha`.
    static Ptr Fade(ui::Graphic& target, float alpha, float duration);
    // A number from `from` to `to`; `setter` receives the value of each step.
    static Ptr Float(float from, float to, float duration, std::function<void(float)> setter);
    static std::shared_ptr<class Sequence> NewSequence();

    Tween* SetEase(Ease ease) { _ease = ease == Ease::Unset ? DefaultEase : ease; return this; }
    // Waits `seconds` (scaled) before starting; set it before the first tick.
    Tween* SetDelay(float seconds) { _delay = seconds > 0 ? seconds : 0; return this; }
    Tween* OnStart(Action callback) { _onStart = std::move(callback); return this; }
    // After every step, the last one included.
    Tween* OnUpdate(Action callback) { _onUpdate = std::move(callback); return this; }
    Tween* OnComplete(Action callback) { _onComplete = std::move(callback); return this; }
    // Stops the tween; with `complete` it jumps to its end and completes.
    void Kill(bool complete = false);

    bool IsActive() const { return !_killed && !_completed; }
    bool IsPlaying() const { return IsActive() && _started; }
    bool IsComplete() const { return _completed; }
    float duration() const { return _duration; }
    float delay() const { return _delay; }
    float elapsed() const { return _elapsed; }
    Ease ease() const { return _ease; }
    // The scene object whose values it moves; null for a number tween.
    const GameObject* target() const { return _target; }

    // Advances by `dt` seconds; false once the tween has ended. Used by the
    // tween system and by sequences.
    virtual bool Advance(float dt);

protected:
    explicit Tween(float duration, const GameObject* target = nullptr)
        : _duration(duration > 0 ? duration : 0), _target(target) {}
    // Takes the start value; false when the target is gone.
    virtual bool Begin() { return true; }
    // Applies the eased progress 0..1; false when the target is gone.
    virtual bool Apply(float eased) = 0;
    // Spends the delay out of `dt`; what is left of `dt`, or a negative
    // number while the delay is still running.
    float SpendDelay(float dt);
    // Delay and running time spent so far.
    float spent() const { return _delaySpent + _elapsed; }

    friend class Sequence;
    float _duration;
    float _delay = 0, _delaySpent = 0;
    float _elapsed = 0;
    Ease _ease = DefaultEase;
    bool _started = false, _completed = false, _killed = false;
    bool _inSequence = false;
    const GameObject* _target;
    Action _onStart, _onUpdate, _onComplete;
};

class Sequence final : public Tween {
public:
    Sequence() : Tween(0) {}
    Sequence* AppendInterval(float seconds);
    // The tween's delay, then its run, after what the sequence holds.
    Sequence* Append(const Tween::Ptr& tween);

    bool Advance(float dt) override;

protected:
    bool Apply(float) override { return true; }

private:
    struct Entry {
        float at;
        Tween::Ptr tween;  // null for an interval
        float length;
    };
    std::vector<Entry> _entries;
};

namespace Tweens {
// Tweens the tween system drives now (for tests and diagnostics).
size_t ActiveCount();
// Kills every tween of the running engine.
void KillAll();
// Kills the tweens the system drives whose target is `target` (with
// `complete` they jump to their end and complete); how many were running.
int Kill(const GameObject& target, bool complete = false);
}  // namespace Tweens

}  // namespace engine
