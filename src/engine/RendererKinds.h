#pragma once
// The renderer kinds beside the plain mesh renderer (engine/Renderer.h), as
// records: a skinned mesh bent by bones, the particles of a particle system,
// a trail left behind a moving object, and a line through given points.
// They share the base renderer's materials, property block, sorting and
// lightmap place; nothing is drawn.
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return _sharedMesh; }
    void set_sharedMesh(std::shared_ptr<Mesh> mesh) { _sharedMesh = std::move(mesh); }
    // The bones the mesh follows, and the one its bounds move with.
    std::vector<Ref<GameObject>> bones;
    Ref<GameObject> rootBone;

private:
    std::shared_ptr<Mesh> _sharedMesh;
};

enum class ParticleSystemRenderMode { Billboard = 0, Stretch = 1, HorizontalBillboard = 2, VerticalBillboard = 3, Mesh = 4, None = 5 };

// Draws the particles of the particle system on its object.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    std::shared_ptr<Mesh> mesh;  // the particles' shape in Mesh mode
};

// A trail behind its object: while the renderer is enabled and emitting, the
// object's world position joins the trail after each frame's updates once it
// has moved `minVertexDistance` from the last point, and points older than
// `time` seconds (game time) fall off. A disabled renderer neither draws nor
// grows its trail.
class TrailRenderer : public Renderer {
public:
    float time = 5;
    float startWidth = 1, endWidth = 1;
    float minVertexDistance = 0.1f;
    bool emitting = true;

    int positionCount() const { return static_cast<int>(_points.size()); }
    // The trail's point `index`, oldest first; throws out of range past them.
    Vector3 GetPosition(int index) const;
    // Drops every point.
    void Clear() { _points.clear(); }

protected:
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        double time;
    };
    std::vector<Point> _points;
};

// A line through its points, in world space or in its object's own space.
class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1, endWidth = 1;
    Color startColor = Color::white(), endColor = Color::white();

    int positionCount() const { return static_cast<int>(_positions.size()); }
    // Resizes the line, new points at (0, 0, 0); a negative count throws.
    void set_positionCount(int count);
    // Point `index`; throws out of range past the points.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 position);
    void SetPositions(std::vector<Vector3> positions) { _positions = std::move(positions); }
    const std::vector<Vector3>& positions() const { return _positions; }

private:
    std::vector<Vector3> _positions;
};

}  // namespace engine
