#pragma once
// A blurred dialog background: when it starts (once) it switches on the blur
// camera of its DialogBlurEffect, waits for the end of that frame (after the
// snapshot), then shows a background of it on its raw image and enables the
// raw image. It keeps that background until it is destroyed (or the effect
// is); enabling or disabling it later changes nothing.
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "ui/DialogBlurEffect.h"

namespace bx {

class DialogBlurBg : public engine::Component {
public:
    engine::Ref<DialogBlurEffect> _blurEffect;
    engine::Ref<engine::ui::RawImage> _bgRawImage;

    void SetVisible(bool visible) { gameObject()->SetActive(visible); }

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace bx
