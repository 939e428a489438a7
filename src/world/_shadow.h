#pragma once
// A projected shadow: a hidden camera draws the scene with a replacement
// shader into its target texture, which a projector casts as "_ShadowTex".
// The camera does not render by itself; after each frame's updates it renders
// once with the projector's aspect. Main thread only.
#include "engine/Asset.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Projector.h"

namespace bx {

class _shadow : public engine::Component {
public:
    engine::Ref<engine::Projector> proj;
    engine::Ref<engine::Camera> projCam;  // with a render-texture target
    engine::Ref<engine::Shader> shadowShader;

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace bx
