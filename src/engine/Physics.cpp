/*
 * Tests rays against a shared list of colliders, which each one joins in OnEnable and leaves in
 * OnDisable. The query functions walk this list, filter each entry by state, trigger setting and
 * layer, then hand the ray to the shape's own Raycast, which fills the hit only when it answers
 * true. The list holds plain pointers and owns nothing, so a collider must leave it before it
 * dies. A ray that starts inside a shape does not hit that shape.
 */
#include "engine/Physics.h"

#include <algorithm>

#include "engine/EnginePrivate.h"

namespace engine {

namespace {
struct PhysicsState {
    std::vector<Collider*> colliders;  // enabled, in enabling order
    bool hitTriggers = true;
};
PhysicsState& World() { return detail::Facility<PhysicsState>(); }

bool Takes(const Collider* c, int layerMask) {
    if (!c->isActiveAndEnabled()) return false;
    if (c->isTrigger && !World().hitTriggers) return false;
    // The layer takes part when its own bit is set in the mask, so a mask of 0 lets nothing
    // through.
    return (LayerMask::MaskOf(c->gameObject()->layer()) & layerMask) != 0;
}
}  // namespace

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

void Collider::OnEnable() { World().colliders.push_back(this); }

void Collider::OnDisable() {
    auto& v = World().colliders;
    // Keeps the order of the remaining colliders, which settles ties between equal distances.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// ---- [SECTION] shapes -------------------------------------------------------------

Bounds BoxCollider::bounds() const {
    // Starts as a point at the box's centre, so that the world origin is not drawn into the
    // result. The low three bits of i then pick the signs of x, y and z, which covers all eight
    // corners even when the box is rotated.
    Bounds b(transform().TransformPoint(center), Vector3::zero());
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{size.x * ((i & 1) ? 0.5f : -0.5f), size.y * ((i & 2) ? 0.5f : -0.5f),
                       size.z * ((i & 4) ? 0.5f : -0.5f)};
        b.Encapsulate(transform().TransformPoint(center + corner));
    }
    return b;
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // In the box's own space the box is axis-aligned; the ray goes there with
    // its direction scaled, so the hit parameter is shared by both spaces.
    const Transform& t = transform();
    Vector3 origin = t.InverseTransformPoint(ray.origin);
    Vector3 direction = t.InverseTransformVector(ray.direction);
    if (direction.sqrMagnitude() == 0) return false;
    Vector3 half = Vector3::Scale(size, Vector3{0.5f, 0.5f, 0.5f});
    // The absolute values keep mn below mx when a size component is negative.
    Vector3 mn = center - Vector3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    Vector3 mx = center + Vector3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    // Each axis gives an entry and an exit parameter; the ray is inside from the latest entry to
    // the earliest exit. A unit box at the origin and a ray from (0, 0, -5) along +z give 4.5 and
    // 5.5 on z, so tmin is 4.5 and the normal (0, 0, -1). Starting at 0 rejects boxes behind the
    // ray, whose exit is negative.
    float tmin = 0, tmax = Mathf::Infinity;
    int hitAxis = -1;
    float hitSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        float o = origin[axis], d = direction[axis];
        // A ray parallel to these two faces cannot be divided by d: it misses when outside them
        // and is not limited by them otherwise.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[axis] || o > mx[axis]) return false;
            continue;
        }
        float t1 = (mn[axis] - o) / d, t2 = (mx[axis] - o) / d;
        float sign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            hitAxis = axis;
            hitSign = sign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (hitAxis < 0) return false;  // the ray starts inside: no surface in front
    if (tmin > maxDistance) return false;
    Vector3 localNormal;
    localNormal[hitAxis] = hitSign;
    hit.point = ray.GetPoint(tmin);
    hit.normal = t.TransformDirection(localNormal).normalized();
    hit.distance = tmin;
    hit.collider = const_cast<BoxCollider*>(this);
    return true;
}

namespace {
// Uses the largest scale component, so the shape stays a ball: radius 0.5 at scale (1, 3, 2) gives
// 1.5.
float WorldRadius(const Transform& t, float radius) {
    Vector3 s = t.lossyScale();
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

Bounds SphereCollider::bounds() const {
    float r = WorldRadius(transform(), radius);
    return Bounds(transform().TransformPoint(center), Vector3{2 * r, 2 * r, 2 * r});
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 c = transform().TransformPoint(center);
    float r = WorldRadius(transform(), radius);
    Vector3 oc = ray.origin - c;
    // Solves the quadratic with the squared length of the direction taken as 1, so the direction
    // must be a unit vector. A ball of radius 1 whose centre is 5 ahead gives b = -5, cc = 24,
    // disc = 1 and along = 4.
    float b = Vector3::Dot(oc, ray.direction);
    float cc = Vector3::Dot(oc, oc) - r * r;
    if (cc <= 0) return false;  // starts inside
    float disc = b * b - cc;
    if (disc < 0) return false;
    float along = -b - std::sqrt(disc);
    if (along < 0 || along > maxDistance) return false;
    hit.point = ray.GetPoint(along);
    hit.normal = (hit.point - c).normalized();
    hit.distance = along;
    hit.collider = const_cast<SphereCollider*>(this);
    return true;
}

// ---- [SECTION] rays -----------------------------------------------------------------

namespace Physics {

bool queriesHitTriggers() { return World().hitTriggers; }
void set_queriesHitTriggers(bool hit) { World().hitTriggers = hit; }

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    hit = RaycastHit{};
    bool found = false;
    for (Collider* c : World().colliders) {
        if (!Takes(c, layerMask)) continue;
        RaycastHit h;
        // The strict comparison lets the collider enabled first win a tie.
        if (c->Raycast(ray, h, maxDistance) && (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    for (Collider* c : World().colliders) {
        if (!Takes(c, layerMask)) continue;
        RaycastHit h;
        if (c->Raycast(ray, h, maxDistance)) hits.push_back(h);
    }
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace Physics

}  // namespace engine
