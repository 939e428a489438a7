#pragma once
// The dialog blur: like BlurEffect, but it takes a snapshot only when its
// blur camera (set in the scene) is switched on, which a DialogBlurBg does
// when it starts. It needs its blur camera and blur shader set in the scene.
// Without image effects it disables itself.
#include "ui/BlurEffectBase.h"

namespace bx {

class DialogBlurEffect : public BlurEffectBase {
public:
    DialogBlurEffect() { DownSampleNum = 1; }

    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

protected:
    void Start() override;
};

}  // namespace bx
