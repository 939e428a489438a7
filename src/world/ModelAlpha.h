#pragma once
// Switches every material of its object's mesh renderer (the renderer's own
// instances) between opaque, cut-out, fading and premultiplied-transparent
// blending, and sets their alpha. It switches to Fade when created.
#include <cstdint>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace bx {

class ModelAlpha : public engine::Component {
public:
    enum class RenderingMode : int32_t { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

    bool _enableInit = false;  // each switch also sets the alpha to _initAlpha
    float _initAlpha = 0;

    // A material without "_SrcBlend" or "_DstBlend" is left alone with a
    // warning. Needs a mesh renderer on its object (a null-reference
    // exception otherwise).
    void SwitchRenderingMode(RenderingMode mode);
    // Sets the alpha of each material that has "_Color", keeping its colour.
    void SetAlpha(float alpha);
    // Blend factors, depth writing, keywords and queue of one mode; a value
    // outside the four modes changes nothing.
    static void SetMaterialRenderingMode(engine::Material& material, RenderingMode renderingMode);

protected:
    void Awake() override { SwitchRenderingMode(RenderingMode::Fade); }
};

}  // namespace bx
