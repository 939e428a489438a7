#pragma once
// Replays a one-shot animation at random intervals: whenever the animation
// is not playing and no pause is pending, a pause between _minRandom and
// _maxRandom seconds (both included, game time) is drawn, and the animation
// plays again when the pause is over. Disabling drops the pending pause.
#include "engine/Animation.h"
#include "engine/GameObject.h"

namespace bx {

class _AnimationRandomDelay : public engine::Component {
public:
    engine::Ref<engine::Animation> _animation;
    float _minRandom = 2;
    float _maxRandom = 4;
    float _delayTime = 0;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override { _delayTime = 0; }
};

}  // namespace bx
