/*
 * Moves values over time by stepping a list of tweens once a frame. The factory methods build a
 * tween and register it with the running engine's System, whose Tick passes the scaled frame time
 * to Advance. Advance spends the delay, takes the start value through Begin, then hands the eased
 * progress to Apply and runs the callbacks. A Sequence takes its tweens off that list and advances
 * them itself from its own elapsed time. Callbacks may kill or add tweens at nearly any point, so
 * the loops work on copies or indexes and test IsActive again after a callback.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace engine {

// ---- [SECTION] eases -----------------------------------------------------------

namespace {
constexpr float kHalfPi = Mathf::PI / 2;

// Four parabolas of the same steepness, each moved to its own centre. The first reaches 1 at t = 1
// / 2.75; the next three dip to 0.75, 0.9375 and 0.984375 before coming back to 1, so the curve is
// continuous where the branches meet.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The elastic wave of period `p` (amplitude 1) at `u` seconds from its
// centre, growing (u < 0) or dying away (u > 0) by powers of two.
float ElasticWave(float u, float p) {
    // A quarter period of shift puts the sine at -1 when u = 0. That makes OutElastic start at -1
    // + 1 = 0 and InElastic end at 1.
    float s = p / 4;
    return std::pow(2.0f, -10 * std::fabs(u)) * std::sin((u - s) * 2 * Mathf::PI / p);
}
}  // namespace

float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    constexpr float back = 1.70158f, back2 = back * 1.525f;
    switch (ease) {
        // Recurses once only, as DefaultEase is itself a set ease.
        case Ease::Unset: return Evaluate(DefaultEase, t);
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(Mathf::PI * t) - 1);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return 1 + u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = t - 1;
            return 1 + 16 * u * u * u * u * u;
        }
        // The power of two never reaches 0: at t = 0 it would still give 2^-10, about 0.001. The
        // exact ends are therefore returned apart, here and in the other expo and elastic eases.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
        case Ease::InElastic: return t == 0 || t == 1 ? t : -ElasticWave(t - 1, 0.3f);
        case Ease::OutElastic: return t == 0 || t == 1 ? t : ElasticWave(t, 0.3f) + 1;
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            float u = 2 * t - 1;
            return u < 0 ? -0.5f * ElasticWave(u, 0.45f) : 0.5f * ElasticWave(u, 0.45f) + 1;
        }
        // Goes below 0 first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. Whatever
        // receives the eased value must accept numbers outside 0 to 1.
        case Ease::InBack: return t * t * ((back + 1) * t - back);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((back + 1) * u + back) + 1;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((back2 + 1) * u - back2));
            u -= 2;
            return 0.5f * (u * u * ((back2 + 1) * u + back2) + 2);
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        // The first half is InBounce at double speed scaled to 0..0.5, the second OutBounce scaled
        // to 0.5..1.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : OutBounce(2 * t - 1) * 0.5f + 0.5f;
    }
    // Reached only by a number outside the enum, which then eases linearly.
    return t;
}

// ---- [SECTION] the tween system ---------------------------------------------------

namespace {
struct System {
    Engine* engine = nullptr;
    std::vector<Tween::Ptr> tweens;
    std::vector<Tween::Ptr> ticking;  // this tick's tweens; kept to reuse its room
    void Tick() {
        float dt = Time::deltaTime();
        // Callbacks may add or remove tweens while the loop runs, which would invalidate iterators
        // into the live list. The copy also keeps its tweens alive for the tick, and a tween made
        // during it waits for the next one.
        ticking.assign(tweens.begin(), tweens.end());
        for (auto& t : ticking) {
            bool alive = true;
            try {
                alive = t->Advance(dt);
            } catch (const std::exception& e) {
                // A throwing callback or setter ends its own tween only; the rest of the tick goes
                // on.
                Debug::LogException(e);
                t->Kill();
                alive = false;
            }
            // Removed by value, since a callback may have moved the tween to another index or
            // already taken it out.
            if (!alive) tweens.erase(std::remove(tweens.begin(), tweens.end(), t), tweens.end());
        }
        ticking.clear();
    }
};

// Holds no ownership: once the engine lets go of its system, lock() gives null and Sys() builds a
// new one.
std::weak_ptr<System>& Current() {
    static std::weak_ptr<System> current;
    return current;
}

// The system of the running engine; made and registered on first use. The
// engine's frame-system list owns it, so it ends with the engine.
std::shared_ptr<System> Sys() {
    auto& engine = Engine::Current();
    auto sys = Current().lock();
    if (sys && sys->engine == &engine) return sys;
    sys = std::make_shared<System>();
    sys->engine = &engine;
    // The copy of the pointer inside this lambda is what keeps the system alive.
    engine.AddFrameSystem([sys] { sys->Tick(); });
    Current() = sys;
    return sys;
}

template <class T>
std::shared_ptr<T> Register(std::shared_ptr<T> t) {
    // The list shares ownership, so a caller may drop the returned pointer and the tween still
    // runs.
    Sys()->tweens.push_back(t);
    return t;
}

// A tween of one value of a transform: `Get` reads the start value, `Set`
// writes a value; `Mix` gives the value at an eased progress.
template <class V, class Get, class Set, class Mix>
class TransformTween final : public Tween {
public:
    // The Ref is what tells whether the object still exists. The plain pointer given to the base
    // serves Tweens::Kill as an identity to compare.
    TransformTween(Transform& t, float d, Get get, Set set, Mix mix)
        : Tween(d, t.gameObject()), _object(t.gameObject()), _get(get), _set(set), _mix(mix) {}
    bool Begin() override {
        if (!_object) return false;
        _from = _get(_object->transform());
        return true;
    }
    bool Apply(float e) override {
        if (!_object) return false;
        // Computed from the stored start value, not from the current one, so rounding does not
        // build up over the steps, and changes made by others to the same value are overwritten.
        _set(_object->transform(), _mix(_from, e));
        return true;
    }

private:
    Ref<GameObject> _object;
    Get _get;
    Set _set;
    Mix _mix;
    V _from{};
};

// The shape of a punch: a zigzag through keys at even steps of the run,
// 0, out, back, out, ... 0, each key smaller than the one before and the
// keys back `elasticity` of the keys out.
struct PunchShape {
    int keys;
    float elasticity;
    // With 4 keys and elasticity 0.5, keys 0 to 4 are 0, 1, -0.375, 0.5, 0: odd keys swing out,
    // even ones back.
    float Key(int k) const {
        if (k <= 0 || k >= keys) return 0;
        float size = static_cast<float>(keys - k + 1) / static_cast<float>(keys);
        return k % 2 == 1 ? size : -size * elasticity;
    }
    float operator()(float progress) const {
        float at = Mathf::Clamp01(progress) * static_cast<float>(keys);
        // At progress 1 `at` equals `keys`; the cap keeps the last segment, whose end is Key(keys)
        // = 0. With the 4 keys above, progress 0.375 lies halfway from key 1 to key 2 and gives
        // 0.3125.
        int k = std::min(static_cast<int>(at), keys - 1);
        return Key(k) + (Key(k + 1) - Key(k)) * (at - static_cast<float>(k));
    }
};

template <class V, class Get, class Set, class Mix>
Tween::Ptr MakeTransformTween(Transform& target, float duration, Get get, Set set, Mix mix) {
    return Register(std::make_shared<TransformTween<V, Get, Set, Mix>>(target, duration, get, set, mix));
}

// The change from `from` to `to` of each angle, taken the shortest way round.
Vector3 ShortestTurn(Vector3 from, Vector3 to) {
    auto turn = [](float a, float b) {
        // fmod keeps the sign and stays within 360 either way, so one correction is enough: 350 to
        // 10 gives -340, then 20. An exact half turn comes out as +180.
        float d = std::fmod(b - a, 360.0f);
        if (d > 180) d -= 360;
        else if (d <= -180) d += 360;
        return d;
    };
    return {turn(from.x, to.x), turn(from.y, to.y), turn(from.z, to.z)};
}

// A rotation to Euler angles, each axis the shortest way from the start.
struct Turn {
    // from + change may leave 0..360, as in 350 + 20 = 370; wrapping it would break the straight
    // interpolation.
    Vector3 from, change;
};

// A turn of the angles that `get` reads and `set` writes (world or local).
Tween::Ptr MakeTurn(Transform& target, Vector3 to, float duration, Vector3 (Transform::*get)() const,
                    void (Transform::*set)(Vector3));

class FadeTween final : public Tween {
public:
    FadeTween(ui::Graphic& g, float alpha, float d) : Tween(d, g.gameObject()), _graphic(&g), _to(alpha) {}
    bool Begin() override {
        if (!_graphic) return false;
        _from = _graphic->color.a;
        return true;
    }
    bool Apply(float e) override {
        if (!_graphic) return false;
        // Writes alpha alone, so colour changes made elsewhere during the fade survive. It is not
        // clamped, and an overshooting ease can pass the target.
        _graphic->color.a = _from + (_to - _from) * e;
        return true;
    }

private:
    Ref<ui::Graphic> _graphic;
    float _to, _from = 1;
};

class FloatTween final : public Tween {
public:
    // Has no target object, so Tweens::Kill cannot find it; it ends by itself or through its own
    // Kill.
    FloatTween(float from, float to, float d, std::function<void(float)> setter)
        : Tween(d), _from(from), _to(to), _setter(std::move(setter)) {}
    bool Apply(float e) override {
        if (_setter) _setter(_from + (_to - _from) * e);
        return true;
    }

private:
    float _from, _to;
    std::function<void(float)> _setter;
};
Tween::Ptr MakeTurn(Transform& target, Vector3 to, float duration, Vector3 (Transform::*get)() const,
                    void (Transform::*set)(Vector3)) {
    return MakeTransformTween<Turn>(
        target, duration,
        [to, get](Transform& t) {
            // Runs from Begin, so the shortest way is measured from the angles at the start of the
            // motion, after any delay.
            auto from = (t.*get)();
            return Turn{from, ShortestTurn(from, to)};
        },
        [set](Transform& t, Vector3 e) { (t.*set)(e); },
        [](const Turn& turn, float e) { return turn.from + turn.change * e; });
}
}  // namespace

// ---- [SECTION] tweens -------------------------------------------------------------

Tween::Ptr Tween::ScaleBy(Transform& target, Vector3 by, float duration) {
    return MakeTransformTween<Vector3>(
        target, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.set_localScale(v); }, [by](Vector3 from, float e) { return from + by * e; });
}

Tween::Ptr Tween::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    // vibrato counts swings per second: 10 over 0.5 seconds makes 5 keys. At least 2 are kept, so
    // that PunchShape has a key between its two zero ends and does not divide by zero.
    long swings = std::lround(static_cast<double>(vibrato) * std::max(duration, 0.0f));
    PunchShape shape{static_cast<int>(std::clamp<long>(swings, 2, 10000)), Mathf::Clamp01(elasticity)};
    auto tween = MakeTransformTween<Vector3>(
        target, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.set_localScale(v); },
        [punch, shape](Vector3 from, float e) { return from + punch * shape(e); });
    tween->SetEase(Ease::Linear);  // the shape is the motion
    return tween;
}

Tween::Ptr Tween::LocalMoveYBy(Transform& target, float by, float duration) {
    return MakeTransformTween<float>(
        target, duration, [](Transform& t) { return t.localPosition().y; },
        [](Transform& t, float y) {
            // Reads the position afresh on each step and replaces only y, so x and z can be moved
            // by something else meanwhile.
            auto p = t.localPosition();
            p.y = y;
            t.set_localPosition(p);
        },
        [by](float from, float e) { return from + by * e; });
}

Tween::Ptr Tween::Move(Transform& target, Vector3 to, float duration) {
    return MakeTransformTween<Vector3>(
        target, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, Vector3 v) { t.set_position(v); },
        [to](Vector3 from, float e) { return from + (to - from) * e; });
}

Tween::Ptr Tween::LocalMove(Transform& target, Vector3 to, float duration) {
    return MakeTransformTween<Vector3>(
        target, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, Vector3 v) { t.set_localPosition(v); },
        [to](Vector3 from, float e) { return from + (to - from) * e; });
}

Tween::Ptr Tween::Rotate(Transform& target, Vector3 to, float duration) {
    return MakeTurn(target, to, duration, &Transform::eulerAngles, &Transform::set_eulerAngles);
}

Tween::Ptr Tween::LocalRotate(Transform& target, Vector3 to, float duration) {
    return MakeTurn(target, to, duration, &Transform::localEulerAngles, &Transform::set_localEulerAngles);
}

Tween::Ptr Tween::Fade(ui::Graphic& target, float alpha, float duration) {
    return Register(std::make_shared<FadeTween>(target, alpha, duration));
}

Tween::Ptr Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
    return Register(std::make_shared<FloatTween>(from, to, duration, std::move(setter)));
}

std::shared_ptr<Sequence> Tween::NewSequence() { return Register(std::make_shared<Sequence>()); }

float Tween::SpendDelay(float dt) {
    // With a delay of 0.5 and steps of 0.2, two calls return -1 and the third finds 0.1 left and
    // returns the other 0.1, so no time is lost when the delay ends inside a step.
    float left = _delay - _delaySpent;
    if (left <= 0) return dt;
    if (dt < left) {
        _delaySpent += dt;
        return -1;
    }
    _delaySpent = _delay;
    return dt - left;
}

bool Tween::Advance(float dt) {
    if (!IsActive()) return false;
    auto keep = shared_from_this();  // a callback may drop the last owner
    dt = SpendDelay(dt);
    if (dt < 0) return true;
    if (!_started) {
        // Set before Begin and the start callback, so both run at most once.
        _started = true;
        if (!Begin()) {
            _killed = true;
            return false;
        }
        if (_onStart) _onStart();
        if (!IsActive()) return false;
    }
    _elapsed += dt;
    // A zero duration goes straight to the end on its first step, without dividing by zero.
    float t = _duration > 0 ? std::min(_elapsed / _duration, 1.0f) : 1.0f;
    if (!Apply(Evaluate(_ease, t))) {
        _killed = true;
        return false;
    }
    if (_onUpdate) _onUpdate();
    // The update callback may have killed the tween, in which case completion must not be
    // reported.
    if (!IsActive()) return false;
    if (t >= 1) {
        // Marked before the callback, so that inside it IsComplete is true and a Kill does
        // nothing.
        _completed = true;
        if (_onComplete) _onComplete();
        return false;
    }
    return true;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        // Counts the delay as spent, so SpendDelay passes the whole step on.
        _delaySpent = _delay;
        // A step far past the end clamps the progress to 1, so a tween that had not begun still
        // takes its start value and runs its start, update and completion callbacks. The call is
        // virtual: a Sequence carries its own tweens to their ends the same way.
        Advance(_duration + 1e6f);
        return;
    }
    // Only marks it. The next tick sees Advance return false and drops it from the list.
    _killed = true;
}

Sequence* Sequence::AppendInterval(float seconds) {
    seconds = std::max(seconds, 0.0f);
    // An interval has nothing to run; it only pushes later entries back. After 0.6 seconds of
    // interval, a tween of 2 starts at 0.6 and the total becomes 2.6.
    _entries.push_back({_duration, nullptr, seconds});
    _duration += seconds;
    return this;
}

Sequence* Sequence::Append(const Tween::Ptr& tween) {
    if (!tween) throw NullReferenceException("Sequence.Append: tween is null");
    tween->_inSequence = true;
    auto& list = Sys()->tweens;
    // Left on the system's list, the tween would be advanced twice a frame, by Tick and by the
    // sequence.
    list.erase(std::remove(list.begin(), list.end(), tween), list.end());
    // Measured now, so set the tween's delay before appending: a later change does not move the
    // entries that follow.
    float length = tween->delay() + tween->duration();
    _entries.push_back({_duration, tween, length});
    _duration += length;
    return this;
}

bool Sequence::Advance(float dt) {
    if (!IsActive()) return false;
    auto keep = shared_from_this();
    dt = SpendDelay(dt);
    if (dt < 0) return true;
    if (!_started) {
        _started = true;
        if (_onStart) _onStart();
        if (!IsActive()) return false;
    }
    _elapsed += dt;
    bool running = false;
    // A callback may append to this sequence and reallocate the entries, so the loop goes by index
    // and copies the pointer out. The IsActive test stops it when a callback kills the sequence.
    for (size_t i = 0; i < _entries.size() && IsActive(); ++i) {
        auto tween = _entries[i].tween;
        if (!tween) continue;
        float local = _elapsed - _entries[i].at;
        if (local < 0) {
            // An entry not reached yet must hold the sequence open.
            running = true;
            continue;
        }
        // Hands over only the time the tween has not had yet: for an entry at 0.6, with 0.7
        // elapsed and nothing spent, that is 0.1. As spent() includes the delay, the tween's own
        // delay runs inside its entry. A tween that was killed or lost its target no longer holds
        // the sequence open.
        if (tween->IsActive() && tween->Advance(local - tween->spent())) running = true;
    }
    if (!IsActive()) return false;
    if (_onUpdate) _onUpdate();
    if (!IsActive()) return false;
    // Both tests are needed: a closing interval is held only by the total length, and a tween
    // still short of its end only by `running`.
    if (!running && _elapsed >= _duration) {
        _completed = true;
        if (_onComplete) _onComplete();
        return false;
    }
    return true;
}

namespace Tweens {
size_t ActiveCount() {
    auto sys = Current().lock();
    // A system left from another engine counts as none.
    return sys && Engine::TryCurrent() == sys->engine ? sys->tweens.size() : 0;
}

void KillAll() {
    auto sys = Current().lock();
    if (!sys) return;
    // A plain Kill runs no callbacks, so the list cannot change under this loop.
    for (auto& t : sys->tweens) t->Kill();
    sys->tweens.clear();
}

int Kill(const GameObject& target, bool complete) {
    auto sys = Current().lock();
    if (!sys || Engine::TryCurrent() != sys->engine) return 0;
    // Collected first, because completing a tween runs callbacks that may alter the system's list.
    // Tweens held by a sequence are not on that list and are not found here.
    std::vector<Tween::Ptr> mine;
    for (auto& t : sys->tweens)
        if (t->target() == &target && t->IsActive()) mine.push_back(t);
    for (auto& t : mine) {
        t->Kill(complete);
        auto& list = sys->tweens;
        list.erase(std::remove(list.begin(), list.end(), t), list.end());
    }
    return static_cast<int>(mine.size());
}
}  // namespace Tweens

}  // namespace engine
