#pragma once
// Cameras: projection, viewport and target settings, kept as records (the
// stand-in engine draws nothing), the projection between the world and the
// screen, and the render step's hooks.
//
// Pixel rect: the viewport `rect` (normalized, clamped into [0, 1]) times the
// size of the target texture, or of the screen when there is none. The
// aspect follows the pixel rect until it is set, and again after
// ResetAspect. Screen points are pixels with (0, 0) at the lower left; a
// screen point's z is the distance in front of the camera.
//
// Rendering: the engine's render step renders every enabled camera of an
// active object once per frame, lowest depth first (equal depths in the
// order they were enabled); Render() renders one at once. A render calls the
// hooks of the camera object's components that implement
// ICameraRenderHandler: OnPreRender, OnRenderImage, OnPostRender, each in
// component order.
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ReusedList.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Flags of the textures a camera makes beside its picture.
namespace DepthTextureMode {
constexpr int None = 0;
constexpr int Depth = 1;
constexpr int DepthNormals = 2;
constexpr int MotionVectors = 4;
}  // namespace DepthTextureMode

class Camera;

class ICameraRenderHandler {
public:
    virtual ~ICameraRenderHandler() = default;
    virtual void OnPreRender() {}
    // `source` is the camera's picture of this render (a texture of its pixel
    // size, owned by the camera); `destination` is the target texture, or
    // null for the screen.
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) {}
    virtual void OnPostRender() {}
};

class Camera : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    Rect rect{0, 0, 1, 1};  // viewport, normalized
    int depthTextureMode = DepthTextureMode::None;
    Ref<RenderTexture> targetTexture;

    // The enabled camera of an active object tagged "MainCamera" that was
    // enabled first; null when there is none.
    static Camera* main();
    // The enabled cameras of active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    float aspect() const;
    void set_aspect(float aspect);
    void ResetAspect();
    Rect pixelRect() const;
    // Sets the viewport from a pixel rect.
    void set_pixelRect(Rect pixels);
    int pixelWidth() const;
    int pixelHeight() const;

    // The ray from the near plane through a screen point (viewport honoured).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    // x, y in pixels; z the distance in front of the camera along its forward.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The world point at distance z in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
    Vector3 ScreenToViewportPoint(Vector3 screenPoint) const;
    Vector3 ViewportToScreenPoint(Vector3 viewportPoint) const;

    // Takes every setting of `other` (projection, viewport, clear, culling,
    // depth, target, depth texture mode, aspect) and its world placement.
    void CopyFrom(const Camera& other);

    // Renders now, whether or not the camera is enabled.
    void Render();
    // Renders with every object drawn by `shader` (tag: the shader tag to
    // match, "" for all).
    void RenderWithShader(const Shader* shader, const std::string& replacementTag);

    // Records of the renders: how many, and the replacement of the last one.
    int renderCount() const { return _renderCount; }
    const Shader* lastReplacementShader() const { return _lastReplacement; }
    const std::string& lastReplacementTag() const { return _lastReplacementTag; }
    // The picture of the last render; null before the first.
    RenderTexture* renderedImage() const { return _image.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Projection helpers in the camera's own space (x right, y up, z forward).
    Vector3 ViewToViewport(Vector3 view) const;
    Vector3 ViewportToView(Vector3 viewport) const;
    void DoRender(const Shader* replacement, const std::string& tag);

    float _aspect = 0;
    bool _aspectSet = false;
    int _renderCount = 0;
    const Shader* _lastReplacement = nullptr;
    std::string _lastReplacementTag;
    std::shared_ptr<RenderTexture> _image;
    ReusedList<std::shared_ptr<Component>> _renderComponents;  // see DoRender
};

}  // namespace engine
