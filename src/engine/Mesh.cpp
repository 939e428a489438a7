/*
 * Stores a mesh's geometry, accepting a triangle list only once it fits the current vertices.
 */
#include "engine/Mesh.h"

namespace engine {

void Mesh::set_triangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0)
        throw ArgumentException("The number of supplied triangle indices must be a multiple of 3.");
    for (int index : triangles)
        if (index < 0 || index >= vertexCount())
            throw ArgumentException("Some indices are referencing out of bounds vertices.");
    // Reached only after both checks, so a rejected list leaves the old triangles in place.
    _triangles = std::move(triangles);
}

void Mesh::Clear() {
    _vertices.clear();
    _uv.clear();
    _triangles.clear();
}

}  // namespace engine
