#pragma once
// A 32 x 32 table of colours that a renderer's shader reads by cell index
// (the material property "_IndexTex"), changed one cell at a time. Cell
// index i is texel (i mod 32, i div 32), so the indices run from 0 to 1023.
//
// When the component is created, a renderer whose shared material declares
// "_IndexTex" gets the table (every cell (0.5, 0.5, 0.5, 0), uploaded once)
// through its property block, so the renderers keep sharing the material.
// Without the renderer or the property there is no table and SetColor does
// nothing. The cells set in a frame go up in one upload after the frame's
// updates; the table is destroyed with the component.
#include <cstdint>
#include <memory>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Renderer.h"

namespace bx {

class IndexColor : public engine::Component {
public:
    static constexpr int32_t TableSize = 32;
    struct Texel {
        int32_t x = 0, y = 0;
        bool operator==(const Texel&) const = default;
    };
    // The texel of cell `index`; an index outside 0 to 1023 throws
    // ArgumentOutOfRangeException.
    static Texel TexelOf(int32_t index);

    // Set in the editor (or before the component wakes).
    engine::Ref<engine::MeshRenderer> Renderer;

    // Writes `color` (red, green, blue, alpha) into cell `index` for the next
    // upload. An index outside 0 to 1023 throws ArgumentOutOfRangeException
    // and changes nothing.
    void SetColor(int32_t index, engine::Color color);

    // The table; null when there is none.
    engine::Texture2D* table() const { return _tex.get(); }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    std::shared_ptr<engine::Texture2D> _tex;
    bool _needApply = false;
};

}  // namespace bx
