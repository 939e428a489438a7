#pragma once
// Triangle meshes and the component that shows one on its object.
//
// A mesh is geometry: vertices in the object's own space, one texture
// coordinate per vertex and a triangle list of vertex indices, three per
// triangle. It is an asset (type "Mesh", loaded from bundles) and is also
// made in code. Meshes are shared: filters hold them through std::shared_ptr,
// and several filters may show the same mesh. One class for both uses: the
// program holds one definition per class name.
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class Mesh : public Asset {
public:
    static const AssetType& StaticType();
    const AssetType& type() const override { return StaticType(); }

    const std::vector<Vector3>& vertices() const { return _vertices; }
    void set_vertices(std::vector<Vector3> v) { _vertices = std::move(v); }
    const std::vector<Vector2>& uv() const { return _uv; }
    void set_uv(std::vector<Vector2> uv) { _uv = std::move(uv); }
    // Vertex indices, three per triangle.
    const std::vector<int>& triangles() const { return _triangles; }
    // Throws an argument exception when the count is not a multiple of three
    // or an index is not a vertex of this mesh (set the vertices first).
    void set_triangles(std::vector<int> triangles);

    int vertexCount() const { return static_cast<int>(_vertices.size()); }
    // Empties vertices, texture coordinates and triangles.
    void Clear();

private:
    std::vector<Vector3> _vertices;
    std::vector<Vector2> _uv;
    std::vector<int> _triangles;
};

// Shows a shared mesh on its object; none (null) shows nothing.
class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return _sharedMesh; }
    void set_sharedMesh(std::shared_ptr<Mesh> mesh) { _sharedMesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> _sharedMesh;
};

}  // namespace engine
