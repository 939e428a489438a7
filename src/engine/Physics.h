#pragma once
// Colliders and physics rays: the shapes that rays hit, on the layers of
// their objects. Only enabled colliders of active objects take part; a ray
// reports the nearest hit along it. Shapes are given in the object's own
// space and follow its transform (position, rotation, scale).
#include <vector>

#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Math.h"

namespace engine {

class Collider;

struct RaycastHit {
    Vector3 point;         // where the ray hit; (0, 0, 0) when nothing was hit
    Vector3 normal;        // the surface normal there
    float distance = 0;    // along the ray, in world units
    Collider* collider = nullptr;  // the collider hit (valid for this frame)
    Transform* transform() const;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    // The world box around the shape.
    virtual Bounds bounds() const = 0;
    // The hit of a world ray within `maxDistance`, if any.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A box of `size` round `center`, in the object's own space.
class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
};

// A ball of `radius` round `center`; the radius grows with the largest
// component of the object's world scale.
class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
};

// A flat polygon in the object's x-y plane, for 2D hit areas. 3D rays do not
// test it.
class PolygonCollider2D : public Component {
public:
    std::vector<Vector2> points;
    Vector2 offset;
};

namespace Physics {
// Whether rays hit trigger colliders (they do unless switched off).
bool queriesHitTriggers();
void set_queriesHitTriggers(bool hit);
// The nearest hit of the ray within `maxDistance` against colliders whose
// object's layer is in `layerMask`. False, and `hit` reset to none (point
// (0, 0, 0)), when nothing is hit.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             int layerMask = Layers::DefaultRaycastLayers);
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             int layerMask = Layers::DefaultRaycastLayers);
// Every hit, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                   int layerMask = Layers::DefaultRaycastLayers);
}  // namespace Physics

}  // namespace engine
