/*
 * Keeps a rectangle's anchored position and its transform's local position in agreement, whichever
 * of the two was changed last. Sync does this by comparing the transform's version and the
 * parent's reference point with those of the previous layout. It runs lazily from const getters as
 * well as setters, so reading a position can move the object. Sizes are not cached: rect works
 * them out through the chain of parents at each call. The utility functions at the end turn screen
 * points into points on the rectangle's plane, laying the rectangle out first.
 */
#include "engine/RectTransform.h"

#include "engine/Canvas.h"

namespace engine {

namespace {
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) throw NullReferenceException("Object reference not set to an instance of an object");
    if (auto* r = object->GetComponent<RectTransform>()) return r;
    return object->AddComponent<RectTransform>();
}

// The first layout: an anchored position given earlier places the transform, otherwise it is
// derived from where the transform already is.
void RectTransform::Awake() { Sync(); }

RectTransform* RectTransform::parentRect() const {
    auto* p = gameObject()->parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

// The point, in the parent's space, from which the anchored position is measured. With a parent of
// 200 x 100, pivot (0.5, 0.5) and both anchors at (0, 0), it is the corner (-100, -50), so an
// anchored position of (10, 10) gives the local position (-90, -40).
Vector2 RectTransform::AnchorReference() const {
    auto* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    Vector2 at{Mathf::LerpUnclamped(_anchorMin.x, _anchorMax.x, _pivot.x),
               Mathf::LerpUnclamped(_anchorMin.y, _anchorMax.y, _pivot.y)};
    return pr.position() + Vector2::Scale(at, pr.size());
}

// The order of the cases matters. A direct move is tested before a changed parent, so when both
// happened the object stays where it was put and its anchored position is recomputed against the
// new reference.
void RectTransform::Sync() const {
    if (!attached()) return;
    Transform& t = transform();
    Vector2 reference = AnchorReference();
    Vector3 local = t.localPosition();
    if (!_synced && _anchoredGiven) {
        // Set before the component was added (a data template): it says where.
        t.set_localPosition({reference.x + _anchoredPosition.x, reference.y + _anchoredPosition.y, local.z});
        _synced = true;
    } else if (!_synced || t.localVersion() != _syncedVersion) {
        // First layout, or the transform was moved directly: it says where.
        _anchoredPosition = Vector2(local) - reference;
        _synced = true;
    } else if (!Same(reference, _syncedReference)) {
        // The parent's rectangle changed: follow the anchors.
        t.set_localPosition({reference.x + _anchoredPosition.x, reference.y + _anchoredPosition.y, local.z});
    }
    _syncedReference = reference;
    // Taken after the writes above, so that the layout's own move is not mistaken for a direct one
    // next time.
    _syncedVersion = t.localVersion();
}

Rect RectTransform::rect() const {
    Vector2 parentSize;
    if (auto* p = parentRect()) parentSize = p->rect().size();
    Vector2 size = Vector2::Scale(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
    return Rect(Vector2{-_pivot.x * size.x, -_pivot.y * size.y}, size);
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return _anchoredPosition;
}

void RectTransform::set_anchoredPosition(Vector2 v) {
    // Before the first layout the value is only recorded and flagged. Sync applies it at once when
    // attached; otherwise it waits for the first Sync after attaching.
    if (!attached() || !_synced) {
        _anchoredPosition = v;
        _anchoredGiven = true;
        Sync();
        return;
    }
    // Refreshes the reference used below, in case the parent changed since the last layout.
    Sync();
    _anchoredPosition = v;
    Vector3 local = transform().localPosition();
    transform().set_localPosition({_syncedReference.x + v.x, _syncedReference.y + v.y, local.z});
    _syncedVersion = transform().localVersion();
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, attached() ? transform().localPosition().z : 0.0f};
}

void RectTransform::set_anchoredPosition3D(Vector3 v) {
    if (!attached()) {
        set_anchoredPosition(Vector2(v));
        return;
    }
    Sync();
    _anchoredPosition = Vector2(v);
    transform().set_localPosition({_syncedReference.x + v.x, _syncedReference.y + v.y, v.z});
    _syncedVersion = transform().localVersion();
}

namespace {
// Re-places the object after a change of its own anchors or pivot, keeping
// the anchored position.
template <class Change>
void Relayout(RectTransform& self, Change change) {
    if (!self.attached()) {
        change();
        return;
    }
    // Must be read before the change: this settles any pending direct move against the old anchors
    // and pivot. Read afterwards, such a move would be measured from the new reference.
    Vector2 kept = self.anchoredPosition();
    change();
    self.set_anchoredPosition(kept);
    detail::TouchScene();
}
}  // namespace

void RectTransform::set_anchorMin(Vector2 v) {
    Relayout(*this, [&] { _anchorMin = v; });
}

void RectTransform::set_anchorMax(Vector2 v) {
    Relayout(*this, [&] { _anchorMax = v; });
}

void RectTransform::set_pivot(Vector2 v) {
    Relayout(*this, [&] { _pivot = v; });
}

// Needs no new layout of this object, because its reference point depends on the parent's size and
// its own anchors and pivot, not on its own size.
void RectTransform::set_sizeDelta(Vector2 v) {
    _sizeDelta = v;
    detail::TouchScene();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vector2::Scale(_sizeDelta, _pivot);
}

void RectTransform::set_offsetMin(Vector2 v) {
    Vector2 offset = v - (anchoredPosition() - Vector2::Scale(_sizeDelta, _pivot));
    set_sizeDelta(_sizeDelta - offset);
    set_anchoredPosition(anchoredPosition() + Vector2::Scale(offset, Vector2::one() - _pivot));
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::one() - _pivot);
}

// The mirror case, with the lower-left corner fixed: the position moves by the pivot's share of
// the growth.
void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 offset = v - (anchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::one() - _pivot));
    set_sizeDelta(_sizeDelta + offset);
    set_anchoredPosition(anchoredPosition() + Vector2::Scale(offset, _pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 parentSize;
    if (auto* p = parentRect()) parentSize = p->rect().size();
    Vector2 d = _sizeDelta;
    // Takes off the part of the size that the anchors already supply. For a parent 200 wide and
    // anchors from 0 to 1, a size of 150 needs a delta of -50.
    d[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
    set_sizeDelta(d);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.x, r.y, 0};
    corners[1] = {r.x, r.y + r.height, 0};
    corners[2] = {r.x + r.width, r.y + r.height, 0};
    corners[3] = {r.x + r.width, r.y, 0};
}

// Syncs first because the world corners depend on the local position, which GetLocalCorners does
// not bring up to date.
void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Sync();
    GetLocalCorners(corners);
    const Transform& t = transform();
    for (int i = 0; i < 4; ++i) corners[i] = t.TransformPoint(corners[i]);
}

// With equal anchors the parent adds nothing, so the size delta is the whole size. The anchors and
// pivot are written directly, without the re-placing their setters do.
void RectTransform::Drive(Vector2 size) {
    _anchorMin = _anchorMax = Vector2::zero();
    _pivot = {0.5f, 0.5f};
    if (!Same(_sizeDelta, size)) set_sizeDelta(size);
}

// ---- [SECTION] RectTransformUtility ------------------------------------------------------

namespace RectTransformUtility {

// The root canvas decides, even when a nested canvas is the nearest one; without a canvas the
// answer is false.
bool InWorldSpace(const RectTransform& rect) {
    auto* canvas = rect.gameObject()->GetComponentInParent<ui::Canvas>();
    return canvas && canvas->rootCanvas()->renderMode == ui::RenderMode::WorldSpace;
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& worldPoint) {
    const Transform& t = rect.transform();
    rect.ForceUpdateRectTransforms();
    Ray ray = camera && InWorldSpace(rect) ? camera->ScreenPointToRay(screenPoint)
                                           : Ray(Vector3{screenPoint.x, screenPoint.y, -1e5f}, Vector3::forward());
    Plane plane(t.rotation() * Vector3::back(), t.position());
    float enter = 0;
    // A plane behind the ray's start still counts for screen-space rects,
    // whose ray is a stand-in for the screen itself.
    if (!plane.Raycast(ray, enter)) {
        // A ray parallel to the plane has no meeting point in either kind of space.
        if (Mathf::Approximately(Vector3::Dot(ray.direction, plane.normal), 0)) return false;
        if (camera && InWorldSpace(rect)) return false;
    }
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) {
        // Clears the output, so a failed call leaves no stale point behind.
        localPoint = {};
        return false;
    }
    localPoint = Vector2(rect.transform().InverseTransformPoint(world));
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect.rect().Contains(local);
}

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (!camera) return Vector2(worldPoint);
    return Vector2(camera->WorldToScreenPoint(worldPoint));
}

}  // namespace RectTransformUtility

}  // namespace engine
