#pragma once
// Rect transforms: the rectangle of a UI object, laid out against its
// parent's rectangle.
//
// Layout (x and y; z is the transform's own):
//   size  = parent size x (anchorMax - anchorMin) + sizeDelta
//   rect  = (-pivot x size, size), in the object's own space
//   local position = parent rect min + parent size x lerp(anchorMin,
//                    anchorMax, pivot) + anchoredPosition
// A rect transform whose parent has none lays out against an empty rectangle
// at the parent's origin (its anchored position is its local position); the
// rectangle of a root canvas is set by the canvas.
//
// The anchored position is kept; the transform's local position follows it.
// Moving the transform directly (set_localPosition, set_position) moves the
// anchored position with it. A parent that changes size moves its children
// by their anchors when they are next laid out: when their rect is read, and
// at every frame's UI step.
//
// Screen space: the objects under a screen-space canvas live in screen
// pixels (x, y; z 0) once their canvas has placed its root, so world points
// of those objects are screen points. World-space canvases are reached
// through camera rays.
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    bool AllowsMultiple() const override { return false; }
    // The object's rect transform, added when it has none.
    static RectTransform* Of(GameObject* object);

    Vector2 anchorMin() const { return _anchorMin; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return _anchorMax; }
    void set_anchorMax(Vector2 v);
    Vector2 pivot() const { return _pivot; }
    void set_pivot(Vector2 v);
    Vector2 sizeDelta() const { return _sizeDelta; }
    void set_sizeDelta(Vector2 v);
    Vector2 anchoredPosition() const;
    void set_anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void set_anchoredPosition3D(Vector3 v);
    // The lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in the object's own space.
    Rect rect() const;
    // The four corners (lower left, upper left, upper right, lower right), in
    // the object's own space or in world space.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;
    // Lays out this rect against its parent now.
    void ForceUpdateRectTransforms() const { Sync(); }

    // The parent's rect transform, null when it has none.
    RectTransform* parentRect() const;
    // Sets anchors (0, 0), pivot (0.5, 0.5) and the size: a root canvas
    // drives its rectangle this way.
    void Drive(Vector2 size);

protected:
    void Awake() override;

private:
    // Brings anchored and local position in line with the parent (see above).
    void Sync() const;
    Vector2 AnchorReference() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
    mutable Vector2 _anchoredPosition;
    mutable Vector2 _syncedReference;
    mutable uint32_t _syncedVersion = 0;
    mutable bool _synced = false;
    bool _anchoredGiven = false;  // set before the first layout
};

namespace RectTransformUtility {
// The screen point as a local point of `rect`. Under a screen-space canvas
// (or with no camera) the screen point is the world point; under a
// world-space canvas it is where the camera's ray through it meets the
// rectangle's plane (false when the ray misses the plane).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& worldPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
// A world point on the screen: itself without a camera, else projected.
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
// True when `rect` lies under a world-space canvas.
bool InWorldSpace(const RectTransform& rect);
}  // namespace RectTransformUtility

}  // namespace engine
