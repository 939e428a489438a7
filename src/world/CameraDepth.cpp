/*
 * Start overwrites the camera's depth texture mode; without a camera, nothing happens.
 */
#include "world/CameraDepth.h"

#include "engine/Camera.h"

namespace bx {

void CameraDepth::Start() {
    if (auto* camera = GetComponent<engine::Camera>()) camera->depthTextureMode = engine::DepthTextureMode::Depth;
}

}  // namespace bx
