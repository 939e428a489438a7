#pragma once
// A blurred screen background: each time it is enabled its raw image shows a
// new background of its BlurEffect (none before the effect's first
// snapshot); each time it is disabled that background is released.
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "ui/BlurEffect.h"

namespace bx {

class BlurBg : public engine::Component {
public:
    engine::Ref<BlurEffect> _blurEffect;
    engine::Ref<engine::ui::RawImage> _bgRawImage;

    // Shows or hides this component's object.
    void SetVisible(bool visible) { gameObject()->SetActive(visible); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bx
