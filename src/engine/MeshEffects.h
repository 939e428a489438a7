#pragma once
// The engine's own mesh effects: a drop shadow and an outline, drawn as
// offset copies of the graphic's triangles beneath it.
//
// Shadow draws one copy moved by effectDistance; Outline draws four, moved
// by (+x, +y), (+x, -y), (-x, +y) and (-x, -y). The copies come first in the
// stream (so they lie under the graphic) in the effect colour, its alpha
// times the vertex's own when useGraphicAlpha is set.
#include <vector>

#include "engine/Graphic.h"

namespace engine::ui {

class Shadow : public BaseMeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Copies the stream vertices [start, end) to the end of `verts` and
    // turns the originals into the shadow: moved by (x, y) and coloured.
    void ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x, float y) const;
};

class Outline : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine::ui
