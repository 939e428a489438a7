/*
 * Builds shadows and outlines by rewriting a graphic's triangle stream. Each effect pulls the
 * stream out of the vertex helper into a pooled list, lets ApplyShadow grow it, then empties the
 * helper and puts the longer stream back. Inactive effects leave the helper untouched.
 */
#include "engine/MeshEffects.h"

#include "engine/ListPool.h"

namespace engine::ui {

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x, float y) const {
    verts.reserve(verts.size() + static_cast<size_t>(end - start));
    for (int i = start; i < end; ++i) {
        UIVertex v = verts[static_cast<size_t>(i)];
        verts.push_back(v);
        v.position.x += x;
        v.position.y += y;
        Color32 c = color;
        // Integer scaling that rounds down: an effect alpha of 128 on a vertex alpha of 100 gives
        // 12800 / 255 = 50.
        if (useGraphicAlpha) c.a = static_cast<uint8_t>(c.a * v.color.a / 255);
        v.color = c;
        verts[static_cast<size_t>(i)] = v;
    }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    ListPool<UIVertex>::Scoped stream;
    vh.GetUIVertexStream(*stream);
    ApplyShadow(*stream, Color32(effectColor), 0, static_cast<int>(stream->size()), effectDistance.x,
                effectDistance.y);
    vh.Clear();
    vh.AddUIVertexTriangleStream(*stream);
}

void Outline::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    ListPool<UIVertex>::Scoped stream;
    vh.GetUIVertexStream(*stream);
    int count = static_cast<int>(stream->size());
    Color32 c(effectColor);
    const float x = effectDistance.x, y = effectDistance.y;
    const float offsets[4][2] = {{x, y}, {x, -y}, {-x, y}, {-x, -y}};
    int start = 0;
    // Each pass tints the range it is given and leaves untouched copies at the end, which the next
    // pass takes as its source. Six vertices grow to 30, with the originals' look kept in the last
    // six.
    for (auto& o : offsets) {
        ApplyShadow(*stream, c, start, start + count, o[0], o[1]);
        start += count;
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(*stream);
}

}  // namespace engine::ui
