/*
 * Start throws if a reference is missing and joins the camera to the projector through one
 * texture; LateUpdate then redraws that texture.
 */
#include "world/_shadow.h"

namespace bx {

void _shadow::Start() {
    auto* cam = projCam.Get();
    auto* projector = proj.Get();
    if (!cam || !projector) throw engine::NullReferenceException("_shadow: the projector or its camera is not set");
    auto* material = projector->material.Get();
    if (!material) throw engine::NullReferenceException("_shadow: the projector has no material");
    cam->set_enabled(false);
    material->SetTexture("_ShadowTex", cam->targetTexture);
}

void _shadow::LateUpdate() {
    auto* cam = projCam.Get();
    auto* projector = proj.Get();
    // A projector or camera lost after Start skips the frame instead of throwing.
    if (!cam || !projector) return;
    cam->set_aspect(projector->aspectRatio);
    cam->RenderWithShader(shadowShader.Get(), "");
}

}  // namespace bx
