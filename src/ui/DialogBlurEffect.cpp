/*
 * Hands each rendered image to Snapshot, and switches itself off at the start where image effects
 * are unsupported.
 */
#include "ui/DialogBlurEffect.h"

#include "engine/Graphics.h"

namespace bx {

void DialogBlurEffect::Start() {
    if (!engine::SystemInfo::supportsImageEffects()) set_enabled(false);
}

void DialogBlurEffect::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    Snapshot(source, destination, false);
}

}  // namespace bx
