/*
 * Keeps a small colour texture in step with per-cell writes. Awake builds it and hands it to the
 * renderer, SetColor changes single texels and raises _needApply, and LateUpdate turns however
 * many writes a frame made into one Apply. A null _tex means that waking found nothing to attach
 * to, and the other callbacks test for it.
 */
#include "world/IndexColor.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Exceptions.h"
#include "engine/MaterialPropertyBlock.h"

namespace bx {

namespace {
const char* const kTableProperty = "_IndexTex";
}  // namespace

IndexColor::Texel IndexColor::TexelOf(int32_t index) {
    if (index < 0 || index >= TableSize * TableSize)
        throw engine::ArgumentOutOfRangeException("colour index " + std::to_string(index) +
                                                  " is outside the table (0 to " + std::to_string(TableSize * TableSize - 1) + ")");
    // Index 37 gives {37 % 32, 37 / 32}, which is {5, 1}.
    return {index % TableSize, index / TableSize};
}

void IndexColor::Awake() {
    auto* renderer = Renderer.Get();
    if (!renderer) return;
    auto material = renderer->sharedMaterial();
    if (!material || !material->HasProperty(kTableProperty)) return;
    _tex = std::make_shared<engine::Texture2D>(TableSize, TableSize, engine::TextureFormat::RGBA32, false);
    _tex->set_name(gameObject()->name() + " index colours");
    _tex->filterMode = engine::FilterMode::Point;
    for (int32_t y = 0; y < TableSize; ++y)
        for (int32_t x = 0; x < TableSize; ++x) _tex->SetPixel(x, y, {0.5f, 0.5f, 0.5f, 0});
    _tex->Apply();
    engine::MaterialPropertyBlock block;
    // Reads the renderer's current block first, so that writing it back keeps the properties
    // already set there.
    renderer->GetPropertyBlock(block);
    block.SetTexture(kTableProperty, engine::Ref<engine::Texture>(_tex));
    renderer->SetPropertyBlock(block);
    _needApply = false;
}

void IndexColor::SetColor(int32_t index, engine::Color color) {
    // Runs before the table test, so a bad index throws even when there is no table.
    const Texel t = TexelOf(index);
    if (!_tex) return;
    _tex->SetPixel(t.x, t.y, color);
    _needApply = true;
}

void IndexColor::LateUpdate() {
    if (!_needApply || !_tex) return;
    _needApply = false;
    _tex->Apply();
}

void IndexColor::OnDestroy() {
    if (_tex) engine::Object::Destroy(_tex.get());
    _tex.reset();
}

// Map templates carry the component with its renderer.
namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<IndexColor>("IndexColor");
    engine::ComponentRegistry::Field(&IndexColor::Renderer, "IndexColor", "Renderer");
    return true;
}();
}  // namespace

}  // namespace bx
