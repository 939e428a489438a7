/*
 * Rewrites the blend state of a renderer's materials so that they draw solid, cut out or
 * see-through. SwitchRenderingMode checks each material for both blend properties, hands it to
 * SetMaterialRenderingMode and then, with _enableInit set, overwrites its alpha. SetAlpha touches
 * the colour only and leaves the blend state as it is, so what it shows depends on the mode chosen
 * before: with the Opaque factors the blend ignores alpha.
 */
#include "world/ModelAlpha.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace bx {

namespace {
engine::MeshRenderer& RendererOf(engine::Component& c) {
    auto* r = c.GetComponent<engine::MeshRenderer>();
    if (!r) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    return *r;
}

// Blend factors in the engine's numbering.
constexpr int kZero = 0, kOne = 1, kSrcAlpha = 5, kOneMinusSrcAlpha = 10;
}  // namespace

// The factors weigh the new colour and the one already drawn. At alpha 0.25, Fade gives 0.25 of
// the new plus 0.75 of the old, while Transparent adds the new colour in full to 0.75 of the old
// and so expects colours already multiplied by alpha.
void ModelAlpha::SetMaterialRenderingMode(engine::Material& m, RenderingMode mode) {
    struct Setting {
        int src, dst;
        const char* keyword;
        int queue;
    };
    Setting s;
    switch (mode) {
    case RenderingMode::Opaque: s = {kOne, kZero, nullptr, -1}; break;
    case RenderingMode::Cutout: s = {kOne, kZero, "_ALPHATEST_ON", 2450}; break;
    case RenderingMode::Fade: s = {kSrcAlpha, kOneMinusSrcAlpha, "_ALPHABLEND_ON", 3000}; break;
    case RenderingMode::Transparent: s = {kOne, kOneMinusSrcAlpha, "_ALPHAPREMULTIPLY_ON", 3000}; break;
    default: return;
    }
    m.SetInt("_SrcBlend", s.src);
    m.SetInt("_DstBlend", s.dst);
    m.SetInt("_ZWrite", 1);  // depth writing stays on in every mode
    // Every keyword is set one way or the other, so a material going from Cutout to Fade doesn't
    // keep the cut-out keyword. Opaque has a null keyword, which turns all three off; the null
    // test must come first, as a string can't be compared with a null pointer.
    for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"}) {
        if (s.keyword && std::string(k) == s.keyword) m.EnableKeyword(k);
        else m.DisableKeyword(k);
    }
    m.set_renderQueue(s.queue);
}

void ModelAlpha::SwitchRenderingMode(RenderingMode mode) {
    for (auto& material : RendererOf(*this).materials()) {
        auto* m = material.Get();
        if (!m) continue;
        if (!m->HasProperty("_SrcBlend")) {
            engine::Debug::LogWarning("material don't have property _SrcBlend :" + m->name());
            continue;
        }
        if (!m->HasProperty("_DstBlend")) {
            engine::Debug::LogWarning("material don't have property _DstBlend :" + m->name());
            continue;
        }
        SetMaterialRenderingMode(*m, mode);
        if (_enableInit) {
            engine::Color c = m->color();
            c.a = _initAlpha;
            m->set_color(c);
        }
    }
}

void ModelAlpha::SetAlpha(float alpha) {
    for (auto& material : RendererOf(*this).materials()) {
        auto* m = material.Get();
        if (!m || !m->HasProperty("_Color")) continue;
        engine::Color c = m->color();
        c.a = alpha;
        m->set_color(c);
    }
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::ModelAlpha>("ModelAlpha");
    engine::ComponentRegistry::Field(&bx::ModelAlpha::_enableInit, "ModelAlpha", "_enableInit");
    engine::ComponentRegistry::Field(&bx::ModelAlpha::_initAlpha, "ModelAlpha", "_initAlpha");
    return true;
}();
}  // namespace
