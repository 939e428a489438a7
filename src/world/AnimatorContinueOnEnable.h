#pragma once
// Lets an animator resume where it stopped: an animator starts again from
// its first state each time it is enabled, so this component keeps the
// progress of layer 0's current state when disabled and, when enabled,
// plays layer 0's current state from that progress. An animator whose
// layer 0 plays no clip is left alone.
#include "engine/Animator.h"
#include "engine/GameObject.h"

namespace bx {

class _AnimatorContinueOnEnable : public engine::Component {
public:
    engine::Ref<engine::Animator> _animator;  // the own object's, taken when created
    float _normalizedTime = 0;

protected:
    void Awake() override { _animator = GetComponent<engine::Animator>(); }
    void OnDisable() override;
    void OnEnable() override;
};

}  // namespace bx
