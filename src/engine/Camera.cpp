/*
 * Converts points between world, view, viewport and screen space, and runs the render hooks of
 * cameras. World points go through the camera's rotation and position into view space, then
 * through the projection into the viewport, then through pixelRect to the screen; the way back
 * takes the same steps in reverse. Enabled cameras sit in one shared list in enabling order, which
 * main, allCameras and RenderCameras read. RenderCameras sorts a working list by depth and calls
 * Render, which ends in DoRender.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/EnginePrivate.h"
#include "engine/RenderPrivate.h"

namespace engine {

namespace detail {
CameraList& Cameras() { return Facility<CameraList>(); }
}  // namespace detail

// ---- [SECTION] the camera list ------------------------------------------------------

void Camera::OnEnable() { detail::Cameras().enabled.push_back(this); }

void Camera::OnDisable() {
    auto& v = detail::Cameras().enabled;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Camera* Camera::main() {
    for (Camera* c : detail::Cameras().enabled)
        if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : detail::Cameras().enabled)
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

// ---- [SECTION] viewport and aspect ---------------------------------------------------

namespace {
// The pixels a camera draws into: its target texture's, else the screen's.
Vector2 TargetSize(const Camera& c) {
    if (auto* t = c.targetTexture.Get()) return {static_cast<float>(t->width), static_cast<float>(t->height)};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
}  // namespace

Rect Camera::pixelRect() const {
    Vector2 size = TargetSize(*this);
    float w = size.x, h = size.y;
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    // The far edges are clamped, not the width, so a viewport hanging over the border is cut
    // there: x = -0.25 with width 0.5 gives the edges 0 and 0.25, a quarter of the target. A
    // negative width or height comes out as 0 below.
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

void Camera::set_pixelRect(Rect pixels) {
    Vector2 size = TargetSize(*this);
    float w = size.x, h = size.y;
    // A target without pixels cannot be divided by; the viewport then stays as it was.
    if (w <= 0 || h <= 0) return;
    rect = Rect(pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h);
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
    if (_aspectSet) return _aspect;
    Rect p = pixelRect();
    // An empty pixel rect has no ratio; 1 keeps the projection finite.
    return p.height > 0 ? p.width / p.height : 1.0f;
}

void Camera::set_aspect(float aspect) {
    _aspect = aspect;
    _aspectSet = true;
}

void Camera::ResetAspect() { _aspectSet = false; }

// ---- [SECTION] projection --------------------------------------------------------------

namespace {
// A view depth kept away from zero, so a point in the camera's plane maps
// far off the screen instead of to infinity.
float SafeDepth(float z) {
    constexpr float kMin = 1e-6f;
    // The sign survives, so a point just behind the camera stays behind it; exactly 0 counts as in
    // front.
    if (std::fabs(z) >= kMin) return z;
    return z < 0 ? -kMin : kMin;
}
}  // namespace

Vector3 Camera::ViewToViewport(Vector3 view) const {
    float a = aspect();
    if (orthographic) {
        float h = orthographicSize != 0 ? orthographicSize : 1e-6f;
        float w = h * a != 0 ? h * a : 1e-6f;
        // The half extents w and h map to half the viewport. With orthographicSize 5 and aspect 2,
        // w is 10, so view.x of -10, 0 and 10 gives 0, 0.5 and 1.
        return {0.5f + 0.5f * view.x / w, 0.5f + 0.5f * view.y / h, view.z};
    }
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float z = SafeDepth(view.z);
    // Half the view height at this depth: a 90 degree field of view at z = 4 gives 4, so view.y =
    // 4 lands on the top edge. Behind the camera h is negative, which mirrors x and y; the
    // returned z is the unadjusted depth, by which a caller can tell such points.
    float h = z * tanHalf != 0 ? z * tanHalf : 1e-6f;
    float w = h * a != 0 ? h * a : 1e-6f;
    return {0.5f + 0.5f * view.x / w, 0.5f + 0.5f * view.y / h, view.z};
}

// Inverse of ViewToViewport, taking v.z as the depth. In perspective the spread grows with that
// depth, so at z = 0 each viewport point collapses onto the camera's own position.
Vector3 Camera::ViewportToView(Vector3 v) const {
    float a = aspect();
    float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    if (orthographic) return {nx * orthographicSize * a, ny * orthographicSize, v.z};
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {nx * v.z * tanHalf * a, ny * v.z * tanHalf, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    Rect r = pixelRect();
    // An axis on which the pixel rect is empty yields 0 instead of a division by zero.
    return {r.width != 0 ? (p.x - r.x) / r.width : 0.0f, r.height != 0 ? (p.y - r.y) / r.height : 0.0f, p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    const Transform& t = transform();
    Quaternion rot = t.rotation();
    // Orthographic rays are parallel: the viewport point moves the origin over the near plane and
    // the direction stays the camera's forward.
    if (orthographic) {
        Vector3 view = ViewportToView({v.x, v.y, nearClipPlane});
        return Ray(t.position() + rot * view, rot * Vector3::forward());
    }
    // Taken at depth 1, the direction has a view z of 1, so multiplying it by nearClipPlane puts
    // the origin exactly on the near plane.
    Vector3 direction = ViewportToView({v.x, v.y, 1.0f});
    return Ray(t.position() + rot * (direction * nearClipPlane), rot * direction);
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = transform();
    // Position and rotation alone are undone; the object's scale has no influence on the
    // projection. ViewportToWorldPoint leaves it out too, so the two stay inverse.
    Vector3 view = t.rotation().Inverse() * (world - t.position());
    return ViewToViewport(view);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * ViewportToView(v);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

// ---- [SECTION] copy and render ---------------------------------------------------------

void Camera::CopyFrom(const Camera& other) {
    // The enabled state, the picture and the render records stay this camera's own. The object's
    // layer is taken over along with the settings.
    orthographic = other.orthographic;
    orthographicSize = other.orthographicSize;
    fieldOfView = other.fieldOfView;
    nearClipPlane = other.nearClipPlane;
    farClipPlane = other.farClipPlane;
    depth = other.depth;
    cullingMask = other.cullingMask;
    clearFlags = other.clearFlags;
    backgroundColor = other.backgroundColor;
    rect = other.rect;
    depthTextureMode = other.depthTextureMode;
    targetTexture = other.targetTexture;
    _aspect = other._aspect;
    _aspectSet = other._aspectSet;
    transform().set_position(other.transform().position());
    transform().set_rotation(other.transform().rotation());
    gameObject()->set_layer(other.gameObject()->layer());
}

void Camera::DoRender(const Shader* replacement, const std::string& tag) {
    // A handler may drop the last other reference to this camera; holding one here keeps the
    // members valid until the final pass is over.
    auto keep = shared_from_this();
    Rect p = pixelRect();
    if (!_image) {
        _image = std::make_shared<RenderTexture>();
        _image->set_name(gameObject()->name() + " picture");
    }
    // One texture object serves each render and only its size is updated, so a pointer from
    // renderedImage stays the same from the first render on.
    _image->width = static_cast<int>(p.width);
    _image->height = static_cast<int>(p.height);
    _lastReplacement = replacement;
    _lastReplacementTag = tag;
    ++_renderCount;
    // The handlers are called on a copy of the component list, which they may change.
    ReusedList<std::shared_ptr<Component>>::Walk walk(_renderComponents);
    auto& components = walk.items();
    // The copied shared pointers also keep a component alive that a handler removes during the
    // passes.
    components.assign(gameObject()->components().begin(), gameObject()->components().end());
    // Runs one hook over the copied components. Whether a component is enabled is asked right
    // before its call, so a handler can switch a later one off within the same pass.
    auto each = [&](auto&& call) {
        for (auto& c : components)
            if (auto* h = dynamic_cast<ICameraRenderHandler*>(c.get()); h && c->isActiveAndEnabled())
                detail::InvokeSafely(c.get(), [&] { call(*h); });
    };
    each([](ICameraRenderHandler& h) { h.OnPreRender(); });
    // Read after the OnPreRender pass, so a target set by a handler there is the destination of
    // this render. The picture's size was fixed before that pass and does not follow.
    RenderTexture* destination = targetTexture.Get();
    each([&](ICameraRenderHandler& h) { h.OnRenderImage(_image.get(), destination); });
    each([](ICameraRenderHandler& h) { h.OnPostRender(); });
}

void Camera::Render() { DoRender(nullptr, ""); }

void Camera::RenderWithShader(const Shader* shader, const std::string& replacementTag) {
    DoRender(shader, replacementTag);
}

namespace detail {
void RenderCameras() {
    auto& list = Cameras();
    ReusedList<Ref<Camera>>::Walk walk(list.order);
    auto& order = walk.items();
    // Lowest depth first, equal depths in enabling order: sorted by insertion,
    // which allocates nothing once the list has grown to the cameras' number.
    for (Camera* c : list.enabled) {
        if (!c->isActiveAndEnabled()) continue;
        // upper_bound finds the place behind equal depths, which keeps enabling order: with depths
        // 0 and 1 in the list, another 0 goes in between them.
        auto at = std::upper_bound(order.begin(), order.end(), c->depth,
                                   [](float depth, const Ref<Camera>& r) { return depth < r.Get()->depth; });
        order.insert(at, Ref<Camera>(c));
    }
    // Asked again just before each turn, since a handler of an earlier camera may have disabled or
    // destroyed this one.
    for (auto& c : order)
        if (c && c->isActiveAndEnabled()) c->Render();
}
}  // namespace detail

}  // namespace engine
