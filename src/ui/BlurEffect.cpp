/*
 * Times the snapshots: Update counts down and enables the camera, whose render then reaches
 * Snapshot, which disables it again.
 */
#include "ui/BlurEffect.h"

#include "engine/Graphics.h"
#include "engine/Time.h"

namespace bx {

void BlurEffect::Start() {
    if (!engine::SystemInfo::supportsImageEffects()) {
        set_enabled(false);
        return;
    }
    _blurCamera = GetComponent<engine::Camera>();
}

void BlurEffect::Update() {
    if (_coolDown > 0) {
        // The rest may drop below zero; the camera then comes on in the following Update.
        _coolDown -= engine::Time::deltaTime();
        return;
    }
    _coolDown = 10;
    if (auto* cam = _blurCamera.Get()) cam->set_enabled(true);
}

void BlurEffect::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    Snapshot(source, destination, true);
}

}  // namespace bx
