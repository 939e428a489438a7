/*
 * Implements the point lists of trails and lines, and registers four renderer kinds by type name.
 * A trail grows and shrinks by itself in LateUpdate, while a line changes only through its
 * setters. Indexed access to either goes through CheckIndex, which throws before the list is
 * touched.
 */
#include "engine/RendererKinds.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Exceptions.h"
#include "engine/Time.h"

namespace engine {

namespace {
void CheckIndex(int index, size_t count) {
    if (index < 0 || static_cast<size_t>(index) >= count)
        throw ArgumentOutOfRangeException("Index " + std::to_string(index) + " is out of range (" + std::to_string(count) +
                                          " positions).");
}
}  // namespace

Vector3 TrailRenderer::GetPosition(int index) const {
    CheckIndex(index, _points.size());
    return _points[static_cast<size_t>(index)].position;
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    // Points are stored oldest first, so counting can stop at the first one young enough. With
    // time 5 and now 12, points stamped 6, 6.5 and 7.5 have ages 6, 5.5 and 4.5, and the first two
    // go.
    size_t expired = 0;
    while (expired < _points.size() && now - _points[expired].time > time) ++expired;
    _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(expired));
    // Checked after the expiry, so a trail that stopped emitting still fades away.
    if (!emitting) return;
    const Vector3 p = transform().position();
    // Measured from the last stored point, not the last frame's position, so slow movement adds up
    // until it earns a point.
    if (_points.empty() || Vector3::Distance(_points.back().position, p) >= minVertexDistance) _points.push_back({p, now});
}

void LineRenderer::set_positionCount(int count) {
    // Must come before the cast, which would turn -1 into a huge size.
    if (count < 0) throw ArgumentOutOfRangeException("positionCount cannot be negative, was " + std::to_string(count));
    _positions.resize(static_cast<size_t>(count));
}

Vector3 LineRenderer::GetPosition(int index) const {
    CheckIndex(index, _positions.size());
    return _positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    CheckIndex(index, _positions.size());
    _positions[static_cast<size_t>(index)] = position;
}

// Templates stored as data make these renderers by their type names.
namespace {
// The lambda runs when this variable is initialised at start-up, so nothing has to call the
// registration.
const bool kRegistered = [] {
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
    ComponentRegistry::Field(&TrailRenderer::time, "TrailRenderer", "time");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    return true;
}();
}  // namespace

}  // namespace engine
