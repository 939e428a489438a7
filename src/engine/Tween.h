#pragma once
// Tweening: values of scene objects moved over time, ticked once per frame
// (as a frame system of the running engine) on scaled game time.
//
//   auto t = engine::Tween::ScaleBy(root, {-0.5f, 1, 0}, 0.18f);   // starts now
//   auto s = engine::Tween::NewSequence();
//   s->AppendInterval(0.6f)->Append(engine::Tween::LocalMoveYBy(root, 300, 2));
//
// A tween starts at once (its first step runs in the next tick); relative
// tweens take their start value when they start. A tween appended to a
// sequence is driven by the sequence. A tween whose target object is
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

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic };

// The ease of a tween that sets none.
constexpr Ease DefaultEase = Ease::OutQuad;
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
    // The graphic's colour alpha to `alpha`.
    static Ptr Fade(ui::Graphic& target, float alpha, float duration);
    static std::shared_ptr<class Sequence> NewSequence();

    Tween* SetEase(Ease ease) { _ease = ease; return this; }
    Tween* OnStart(Action callback) { _onStart = std::move(callback); return this; }
    Tween* OnComplete(Action callback) { _onComplete = std::move(callback); return this; }
    // Stops the tween; with `complete` it jumps to its end and completes.
    void Kill(bool complete = false);

    bool IsActive() const { return !_killed && !_completed; }
    bool IsPlaying() const { return IsActive() && _started; }
    float duration() const { return _duration; }
    float elapsed() const { return _elapsed; }

    // Advances by `dt` seconds; false once the tween has ended. Used by the
    // tween system and by sequences.
    virtual bool Advance(float dt);

protected:
    explicit Tween(float duration) : _duration(duration < 0 ? 0 : duration) {}
    // Takes the start value; false when the target is gone.
    virtual bool Begin() { return true; }
    // Applies the eased progress 0..1; false when the target is gone.
    virtual bool Apply(float eased) = 0;

    friend class Sequence;
    float _duration;
    float _elapsed = 0;
    Ease _ease = DefaultEase;
    bool _started = false, _completed = false, _killed = false;
    bool _inSequence = false;
    Action _onStart, _onComplete;
};

class Sequence final : public Tween {
public:
    Sequence() : Tween(0) {}
    Sequence* AppendInterval(float seconds);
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
}  // namespace Tweens

}  // namespace engine
