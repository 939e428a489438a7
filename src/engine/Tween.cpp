#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace engine {

// ---- [SECTION] eases -----------------------------------------------------------

float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    }
    return t;
}

// ---- [SECTION] the tween system ---------------------------------------------------

namespace {
struct System {
    Engine* engine = nullptr;
    std::vector<Tween::Ptr> tweens;
    void Tick() {
        float dt = Time::deltaTime();
        auto current = tweens;
        for (auto& t : current) {
            bool alive = true;
            try {
                alive = t->Advance(dt);
            } catch (const std::exception& e) {
                Debug::LogException(e);
                t->Kill();
                alive = false;
            }
            if (!alive) tweens.erase(std::remove(tweens.begin(), tweens.end(), t), tweens.end());
        }
    }
};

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
    engine.AddFrameSystem([sys] { sys->Tick(); });
    Current() = sys;
    return sys;
}

template <class T>
std::shared_ptr<T> Register(std::shared_ptr<T> t) {
    Sys()->tweens.push_back(t);
    return t;
}

// The scale at start plus `by` times the shape of the eased progress (the
// progress itself when no shape is given).
class ScaleTween final : public Tween {
public:
    using Shape = std::function<float(float)>;
    ScaleTween(Transform& t, Vector3 by, float d, Shape shape = nullptr)
        : Tween(d), _target(t.gameObject()), _by(by), _shape(std::move(shape)) {}
    bool Begin() override {
        if (!_target) return false;
        _from = _target->transform().localScale();
        return true;
    }
    bool Apply(float e) override {
        if (!_target) return false;
        _target->transform().set_localScale(_from + _by * (_shape ? _shape(e) : e));
        return true;
    }

private:
    Ref<GameObject> _target;
    Vector3 _by, _from;
    Shape _shape;
};

// The shape of a punch: a zigzag through keys at even steps of the run,
// 0, out, back, out, ... 0, each key smaller than the one before and the
// keys back `elasticity` of the keys out.
struct PunchShape {
    int keys;
    float elasticity;
    float Key(int k) const {
        if (k <= 0 || k >= keys) return 0;
        float size = static_cast<float>(keys - k + 1) / static_cast<float>(keys);
        return k % 2 == 1 ? size : -size * elasticity;
    }
    float operator()(float progress) const {
        float at = Mathf::Clamp01(progress) * static_cast<float>(keys);
        int k = std::min(static_cast<int>(at), keys - 1);
        return Key(k) + (Key(k + 1) - Key(k)) * (at - static_cast<float>(k));
    }
};

class MoveYTween final : public Tween {
public:
    MoveYTween(Transform& t, float by, float d) : Tween(d), _target(t.gameObject()), _by(by) {}
    bool Begin() override {
        if (!_target) return false;
        _from = _target->transform().localPosition().y;
        return true;
    }
    bool Apply(float e) override {
        if (!_target) return false;
        auto p = _target->transform().localPosition();
        p.y = _from + _by * e;
        _target->transform().set_localPosition(p);
        return true;
    }

private:
    Ref<GameObject> _target;
    float _by, _from = 0;
};

class FadeTween final : public Tween {
public:
    FadeTween(ui::Graphic& g, float alpha, float d) : Tween(d), _target(&g), _to(alpha) {}
    bool Begin() override {
        if (!_target) return false;
        _from = _target->color.a;
        return true;
    }
    bool Apply(float e) override {
        if (!_target) return false;
        _target->color.a = _from + (_to - _from) * e;
        return true;
    }

private:
    Ref<ui::Graphic> _target;
    float _to, _from = 1;
};
}  // namespace

// ---- [SECTION] tweens -------------------------------------------------------------

Tween::Ptr Tween::ScaleBy(Transform& target, Vector3 by, float duration) {
    return Register(std::make_shared<ScaleTween>(target, by, duration));
}
Tween::Ptr Tween::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    long swings = std::lround(static_cast<double>(vibrato) * std::max(duration, 0.0f));
    PunchShape shape{static_cast<int>(std::clamp<long>(swings, 2, 10000)), Mathf::Clamp01(elasticity)};
    auto tween = std::make_shared<ScaleTween>(target, punch, duration, shape);
    tween->SetEase(Ease::Linear);  // the shape is the motion
    return Register(tween);
}
Tween::Ptr Tween::LocalMoveYBy(Transform& target, float by, float duration) {
    return Register(std::make_shared<MoveYTween>(target, by, duration));
}
Tween::Ptr Tween::Fade(ui::Graphic& target, float alpha, float duration) {
    return Register(std::make_shared<FadeTween>(target, alpha, duration));
}
std::shared_ptr<Sequence> Tween::NewSequence() { return Register(std::make_shared<Sequence>()); }

bool Tween::Advance(float dt) {
    if (!IsActive()) return false;
    if (!_started) {
        _started = true;
        if (!Begin()) {
            _killed = true;
            return false;
        }
        if (_onStart) _onStart();
        if (!IsActive()) return false;
    }
    _elapsed += dt;
    float t = _duration > 0 ? std::min(_elapsed / _duration, 1.0f) : 1.0f;
    if (!Apply(Evaluate(_ease, t))) {
        _killed = true;
        return false;
    }
    if (t >= 1) {
        _completed = true;
        if (_onComplete) _onComplete();
        return false;
    }
    return true;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        Advance(_duration + 1e6f);
        return;
    }
    _killed = true;
}

Sequence* Sequence::AppendInterval(float seconds) {
    seconds = std::max(seconds, 0.0f);
    _entries.push_back({_duration, nullptr, seconds});
    _duration += seconds;
    return this;
}

Sequence* Sequence::Append(const Tween::Ptr& tween) {
    if (!tween) throw NullReferenceException("Sequence.Append: tween is null");
    tween->_inSequence = true;
    auto& list = Sys()->tweens;
    list.erase(std::remove(list.begin(), list.end(), tween), list.end());
    _entries.push_back({_duration, tween, tween->duration()});
    _duration += tween->duration();
    return this;
}

bool Sequence::Advance(float dt) {
    if (!IsActive()) return false;
    auto keep = shared_from_this();
    if (!_started) {
        _started = true;
        if (_onStart) _onStart();
        if (!IsActive()) return false;
    }
    _elapsed += dt;
    bool running = false;
    for (size_t i = 0; i < _entries.size() && IsActive(); ++i) {
        auto tween = _entries[i].tween;
        if (!tween) continue;
        float local = _elapsed - _entries[i].at;
        if (local < 0) {
            running = true;
            continue;
        }
        if (tween->IsActive() && tween->Advance(local - tween->_elapsed)) running = true;
    }
    if (!IsActive()) return false;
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
    return sys && Engine::TryCurrent() == sys->engine ? sys->tweens.size() : 0;
}
void KillAll() {
    auto sys = Current().lock();
    if (!sys) return;
    for (auto& t : sys->tweens) t->Kill();
    sys->tweens.clear();
}
}  // namespace Tweens

}  // namespace engine
