/*
 * Polls the pointer each frame and, on release, restarts the animation and moves the effect to
 * that point. The pixel-to-unit factor is read once in Start, so the game area must be published
 * before then.
 */
#include "ui/ScreenClick.h"

#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "ui/ScreenAdapt.h"

namespace bx {

void ScreenClick::Start() {
    if (ScreenAdapt::RealHeight() != 0) Scale = 750 / ScreenAdapt::RealHeight();
    if (!animator) animator = engine::Ref<engine::Animator>(gameObject()->GetComponentInChildren<engine::Animator>(true));
    if (!effectRect && animator) effectRect = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(animator->gameObject()));
    // An object already kept across scene loads lives in that scene.
    if (!transform().root()->gameObject()->dontDestroyOnLoad()) engine::DontDestroyOnLoad(gameObject());
}

void ScreenClick::Update() {
    if (!engine::Input::GetMouseButtonUp(0)) return;
    // Layer 0 at time 0: a quick second tap restarts the state.
    if (auto* a = animator.Get()) a->Play("ani_Screen_Click", 0, 0);
    if (auto* r = effectRect.Get()) {
        engine::Vector3 p = engine::Input::mousePosition();
        // With a game area 1500 pixels high, Scale is 0.5 and pixel (800, 600) becomes (400, 300).
        r->set_anchoredPosition({p.x * Scale, p.y * Scale});
    }
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::ScreenClick>("ScreenClick");
    return true;
}();
}  // namespace
