/*
 * Saves layer 0's progress on disable and plays its current state from there on enable; before the
 * first save the progress is 0.
 */
#include "world/AnimatorContinueOnEnable.h"

#include "engine/ComponentRegistry.h"

namespace bx {

void _AnimatorContinueOnEnable::OnDisable() {
    auto* animator = _animator.Get();
    // Without a clip the previously saved progress is kept.
    if (!animator || animator->GetCurrentAnimatorClipInfoCount(0) == 0) return;
    _normalizedTime = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
}

void _AnimatorContinueOnEnable::OnEnable() {
    auto* animator = _animator.Get();
    if (!animator || animator->GetCurrentAnimatorClipInfoCount(0) == 0) return;
    animator->Play(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, 0, _normalizedTime);
}

namespace {
// Registers the component by name during static initialisation.
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<_AnimatorContinueOnEnable>("_AnimatorContinueOnEnable");
    return true;
}();
}  // namespace

}  // namespace bx
