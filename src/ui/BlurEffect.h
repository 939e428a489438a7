#pragma once
// The screen blur: on its camera, it takes a snapshot of the camera's
// picture in the first frame and then every 10 seconds of game time (the
// camera is switched on for the frame of a snapshot and off after it), and
// makes blurred backgrounds of the latest one for BlurBg. Without image
// effects it disables itself; without a blur shader the camera's picture
// passes through and no snapshot is taken.
#include "ui/BlurEffectBase.h"

namespace bx {

class BlurEffect : public BlurEffectBase {
public:
    float _coolDown = 0;  // seconds until the next snapshot

    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace bx
