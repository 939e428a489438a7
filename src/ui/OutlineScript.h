#pragma once
// Coloured outlines round the objects of one layer, composed over its
// camera's picture. An additional camera (a child object "Camera", disabled,
// with the settings of the own camera, the whole screen as its viewport, a
// solid black background and only that layer in its mask) draws the layer's
// objects with a replacement shader into a temporary render texture; the
// outline material (from Shader1) composes that texture over the own
// camera's picture with "_SceneTex", "_Color", "_Width" and "_Gradient".
//
// The render texture is taken at the first render at the picture's size and
// kept for the component's life (a later change of the screen size does not
// resize it). Without image effects or either shader the component disables
// itself. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace bx {

class OutlineScript : public engine::Component, public engine::ICameraRenderHandler {
public:
    engine::Ref<engine::Shader> Shader1;  // outline composition
    engine::Ref<engine::Shader> Shader2;  // replacement for the outlined objects
    std::string LayerName;
    engine::Color OutlineColor{0, 1, 0, 1};
    int32_t OutlineWidth = 2;
    float Gradient = 1;

    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

    // ---- state ----
    bool _isSupported = false;
    engine::Ref<engine::Camera> _additionalCamera;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Material* outlineMaterial() const { return _outlineMaterial.get(); }
    engine::RenderTexture* renderTexture() const { return _renderTexture.Get(); }

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<engine::Material> _outlineMaterial;
    engine::Ref<engine::RenderTexture> _renderTexture;
};

}  // namespace bx
