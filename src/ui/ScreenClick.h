#pragma once
// The tap effect: after every release of the pointer it plays the state
// "ani_Screen_Click" of its animator from the start, at the release point
// in design units. It keeps itself across scene loads. The effect's rect and
// animator are editor-set; unset, the first animator below its object and
// that object's rect are used.
#include "engine/Animator.h"
#include "engine/RectTransform.h"

namespace bx {

class ScreenClick : public engine::Component {
public:
    engine::Ref<engine::RectTransform> effectRect;
    engine::Ref<engine::Animator> animator;
    // Design units per screen pixel: 750 / ScreenAdapt::RealHeight, set at
    // start (1 until then, and while no game area is published).
    float Scale = 1;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace bx
