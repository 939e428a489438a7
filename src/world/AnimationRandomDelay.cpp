/*
 * Counts a random pause down in Update and plays the animation when it runs out.
 */
#include "world/AnimationRandomDelay.h"

#include "engine/Random.h"
#include "engine/Time.h"

namespace bx {

void _AnimationRandomDelay::Awake() {
    _animation = GetComponent<engine::Animation>();
    // A looping animation would keep reporting that it is playing, so no pause would be drawn.
    if (auto* a = _animation.Get()) a->wrapMode = engine::WrapMode::Once;
}

void _AnimationRandomDelay::Update() {
    auto* a = _animation.Get();
    if (!a) return;
    if (_delayTime > 0) {
        _delayTime -= engine::Time::deltaTime();
        if (_delayTime <= 0) a->Play();
    } else if (!a->isPlaying()) {
        _delayTime = engine::Random::Range(_minRandom, _maxRandom);
    }
}

}  // namespace bx
