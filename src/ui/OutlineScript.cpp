/*
 * Composes an outline for one layer's objects over the own camera's picture. Enabling prepares a
 * second camera and the material, each rendered picture then uses both and takes the off-screen
 * texture on first need, and destruction gives back the texture and the material.
 */
#include "ui/OutlineScript.h"

#include "engine/Graphics.h"
#include "engine/Layers.h"

namespace bx {

void OutlineScript::OnEnable() {
    _isSupported = engine::SystemInfo::supportsImageEffects() && Shader1 && Shader2;
    if (!_isSupported) {
        set_enabled(false);
        return;
    }
    _mainCamera = GetComponent<engine::Camera>();
    auto* own = _mainCamera.Get();
    if (!own) throw engine::NullReferenceException("OutlineScript: its object has no camera");
    // Built once and kept when the component is disabled and enabled again; only the layer mask
    // below is worked out anew each time.
    if (!_additionalCamera) {
        auto* object = engine::GameObject::Create("Camera", gameObject());
        auto* cam = object->AddComponent<engine::Camera>();
        cam->set_enabled(false);
        cam->CopyFrom(*own);
        // These settings come after CopyFrom, which would otherwise overwrite them with the own
        // camera's.
        cam->rect = engine::Rect(0, 0, 1, 1);
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = engine::Color::black();
        _additionalCamera = cam;
    }
    _additionalCamera->cullingMask = engine::LayerMask::MaskOf(engine::LayerMask::NameToLayer(LayerName));
    if (!_outlineMaterial) _outlineMaterial = std::make_shared<engine::Material>(*Shader1.Get());
}

void OutlineScript::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    auto* extra = _additionalCamera.Get();
    // Without the camera or the material the picture passes through unchanged, so the destination
    // is still filled.
    if (!extra || !_outlineMaterial) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    if (!source) throw engine::NullReferenceException("OutlineScript: no source picture");
    if (!_renderTexture) {
        _renderTexture = engine::RenderTexture::GetTemporary(source->width, source->height, 0);
        extra->targetTexture = _renderTexture;
    }
    extra->RenderWithShader(Shader2.Get(), "");
    auto& m = *_outlineMaterial;
    m.SetTexture("_SceneTex", engine::Ref<engine::Texture>(source));
    m.SetColor("_Color", OutlineColor);
    m.SetInt("_Width", OutlineWidth);
    m.SetFloat("_Gradient", Gradient);
    engine::Graphics::Blit(_renderTexture.Get(), destination, &m);
}

void OutlineScript::OnDestroy() {
    if (auto* texture = _renderTexture.Get()) engine::RenderTexture::ReleaseTemporary(texture);
    _renderTexture.Reset();
    if (_outlineMaterial) engine::Object::DestroyImmediate(_outlineMaterial.get());
    _outlineMaterial.reset();
}

}  // namespace bx
