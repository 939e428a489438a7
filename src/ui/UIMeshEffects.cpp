/*
 * Reworks the vertices of UI graphics as their mesh is built, and also handles polygon hit tests
 * and drawing order. ModifyMesh is the entry of the four mesh effects, and each leaves the mesh
 * alone while inactive. Gradient and mirror unpack the mesh into a triangle stream of six vertices
 * per quad, edit that and refill the helper. Spacing works on the same stream but writes back into
 * the quads where the helper still has them. The outline edits quads in place and passes its data
 * to the shader in extra uv channels.
 */
#include "ui/UIMeshEffects.h"

// Index:
//   [SECTION] EffectTextGradient
//   [SECTION] UIMirror
//   [SECTION] TextSpace
//   [SECTION] ShaderOutLine
//   [SECTION] UIPolygon, UIDepth

#include <cmath>

#include "engine/ListPool.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "res/BXResources.h"

namespace bx {

using engine::ListPool;
using engine::ui::UIVertex;
using engine::ui::VertexHelper;

// ---- [SECTION] EffectTextGradient -------------------------------------------------------------

void EffectTextGradient::setColor(std::vector<UIVertex>& verts, int index, engine::Color32 c) {
    verts[static_cast<size_t>(index)].color = c;
}

void EffectTextGradient::ModifyVertices(std::vector<UIVertex>& verts) const {
    engine::Color32 top(colorTop), bottom(colorBottom);
    // Of a quad's six stream vertices, 5 repeats corner 0 and 3 repeats corner 2, so 0, 1 and 5
    // take the top colour and 2, 3 and 4 the bottom one. Adding 5 to q, rather than subtracting it
    // from the unsigned size, keeps an empty list from wrapping round.
    for (size_t q = 0; q + 5 < verts.size(); q += 6) {
        int i = static_cast<int>(q);
        for (int k : {0, 1, 5}) setColor(verts, i + k, top);
        for (int k : {2, 3, 4}) setColor(verts, i + k, bottom);
    }
}

void EffectTextGradient::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    ListPool<UIVertex>::Scoped stream;
    vh.GetUIVertexStream(*stream);
    ModifyVertices(*stream);
    vh.Clear();
    vh.AddUIVertexTriangleStream(*stream);
}

// ---- [SECTION] UIMirror -------------------------------------------------------------------------

namespace {
// One list for all mirrors, kept between calls for its capacity. ModifyMesh has to clear it first,
// and two meshes can't be mirrored at the same time.
std::vector<UIVertex>& MirrorList() {
    static std::vector<UIVertex> list = [] {
        std::vector<UIVertex> l;
        l.reserve(32);
        return l;
    }();
    return list;
}
}  // namespace

void UIMirror::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    auto& list = MirrorList();
    list.clear();
    vh.GetUIVertexStream(list);
    int count = static_cast<int>(list.size());
    auto* image = dynamic_cast<engine::ui::Image*>(graphic());
    if (image && image->type() != engine::ui::Image::Type::Simple) return;
    DrawSimple(list, count);
    vh.Clear();
    vh.AddUIVertexTriangleStream(list);
}

void UIMirror::DrawSimple(std::vector<UIVertex>& output, int count) {
    engine::Rect rect = graphic() ? graphic()->GetPixelAdjustedRect() : engine::Rect{};
    SimpleScale(rect, output, count);
    switch (_mirrorType) {
        case MirrorType::Horizontal:
            ExtendCapacity(output, count);
            MirrorVerts(rect, output, count, true);
            break;
        case MirrorType::Vertical:
            ExtendCapacity(output, count);
            MirrorVerts(rect, output, count, false);
            break;
        case MirrorType::Quarter:
            // The first pass turns count vertices into 2 * count and the second doubles those, so
            // 3 * count are added: 6 become 12, then 24.
            ExtendCapacity(output, 3 * count);
            MirrorVerts(rect, output, count, true);
            MirrorVerts(rect, output, 2 * count, false);
            break;
    }
}

// Presses the picture into the half next to xMin or yMin to make room for its reflection: with
// xMin 0 and width 100, x = 100 goes to 50 and 0 stays.
void UIMirror::SimpleScale(engine::Rect rect, std::vector<UIVertex>& verts, int count) const {
    bool horizontal = _mirrorType == MirrorType::Horizontal || _mirrorType == MirrorType::Quarter;
    bool vertical = _mirrorType == MirrorType::Vertical || _mirrorType == MirrorType::Quarter;
    for (int i = 0; i < count; ++i) {
        auto& p = verts[static_cast<size_t>(i)].position;
        if (horizontal) p.x = (p.x + rect.xMin()) * 0.5f;
        if (vertical) p.y = (p.y + rect.yMin()) * 0.5f;
    }
}

// Appends a reflection of the first `count` vertices about the centre: with the centre at 50, x =
// 0 goes to 100 and 50 stays, so the halves meet without a gap. Each vertex is copied before
// push_back, which may move the list.
void UIMirror::MirrorVerts(engine::Rect rect, std::vector<UIVertex>& verts, int count, bool isHorizontal) {
    engine::Vector2 centre = rect.center();
    for (int i = 0; i < count; ++i) {
        UIVertex v = verts[static_cast<size_t>(i)];
        if (isHorizontal) v.position.x = 2 * centre.x - v.position.x;
        else v.position.y = 2 * centre.y - v.position.y;
        verts.push_back(v);
    }
}

void UIMirror::ExtendCapacity(std::vector<UIVertex>& verts, int addCount) {
    size_t needed = verts.size() + static_cast<size_t>(addCount);
    if (verts.capacity() < needed) verts.reserve(needed);
}

void UIMirror::SetNativeSize() {
    auto* image = dynamic_cast<engine::ui::Image*>(graphic());
    if (!image) return;
    const engine::Sprite* sprite = image->overrideSprite().Get();
    if (!sprite) return;
    float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
    float w = static_cast<float>(sprite->width) / ppu, h = static_cast<float>(sprite->height) / ppu;
    auto* rt = image->rectTransform();
    // With both anchors at one point, sizeDelta is the size itself and not a difference to the
    // parent's. A sprite 200 wide at 100 pixels per unit gives w = 2, and a width of 4 when
    // mirrored horizontally.
    rt->set_anchorMax(rt->anchorMin());
    switch (_mirrorType) {
        case MirrorType::Horizontal: rt->set_sizeDelta({2 * w, h}); break;
        case MirrorType::Vertical: rt->set_sizeDelta({w, 2 * h}); break;
        case MirrorType::Quarter: rt->set_sizeDelta({2 * w, 2 * h}); break;
    }
    image->SetVerticesDirty();
}

// ---- [SECTION] TextSpace --------------------------------------------------------------------------

void TextSpace::set_textSpacing(float spacing) {
    if (spacing == _textSpacing) return;
    _textSpacing = spacing;
    if (auto* g = graphic()) g->SetVerticesDirty();
}

void TextSpace::ModifyMesh(VertexHelper& vh) {
    if (!IsActive() || vh.currentVertCount() == 0) return;
    auto* text = GetComponent<engine::ui::Text>();
    if (!text) {
        engine::Debug::LogError("Missing Text component");
        return;
    }
    HorizontalAligmentType align = HorizontalAligmentType::Left;
    switch (static_cast<int>(text->alignment) % 3) {
        case 1: align = HorizontalAligmentType::Center; break;
        case 2: align = HorizontalAligmentType::Right; break;
        default: break;
    }
    // Spacing goes by the lines the generator laid out, automatic wraps
    // included. Shadow or outline copies drawn before this pass repeat the
    // text's glyphs block by block; each block is spaced alike. The mesh
    // keeps its form: quads stay quads, a triangle stream stays one.
    const engine::TextGenerator& gen = text->cachedTextGenerator();
    const std::u16string& laidOut = gen.populatedText();
    int glyphs = gen.vertexCount() / 4;
    ListPool<UIVertex>::Scoped stream;
    vh.GetUIVertexStream(*stream);
    int streamGlyphs = static_cast<int>(stream->size() / 6);
    // The mesh must hold the text's glyphs a whole number of times, or stream positions couldn't
    // be matched to characters. The zero test has to come before the remainder.
    if (glyphs == 0 || streamGlyphs % glyphs != 0) return;
    const auto& lines = gen.lines();
    for (size_t l = 0; l < lines.size(); ++l) {
        int start = lines[l].startCharIdx;
        int end = std::min(l + 1 < lines.size() ? lines[l + 1].startCharIdx : glyphs, glyphs);
        if (end <= start) continue;
        int length = end - start;
        // A closing line break takes an index but no visible room, so it is left out of the length
        // by which the line is centred or right-aligned.
        if (static_cast<size_t>(end - 1) < laidOut.size() && laidOut[static_cast<size_t>(end - 1)] == u'\n') --length;
        for (int k = 0; k < end - start; ++k) {
            // The offset counts in spacings. Four characters get 0, 1, 2, 3 when left-aligned, -3,
            // -2, -1, 0 when right-aligned and -1.5, -0.5, 0.5, 1.5 when centred; three centred
            // ones get -1, 0, 1, so the middle one stays put.
            float offset = 0;
            switch (align) {
                case HorizontalAligmentType::Left: offset = static_cast<float>(k); break;
                case HorizontalAligmentType::Right: offset = static_cast<float>(k - length + 1); break;
                case HorizontalAligmentType::Center:
                    offset = length % 2 == 0 ? static_cast<float>(k - length / 2) + 0.5f
                                             : static_cast<float>(k - length / 2);
                    break;
            }
            for (int block = 0; block < streamGlyphs / glyphs; ++block)
                for (int i = 0; i < 6; ++i)
                    (*stream)[static_cast<size_t>(6 * (block * glyphs + start + k) + i)].position.x += _textSpacing * offset;
        }
    }
    // Four vertices per glyph mean the helper still holds quads: only the vertices are
    // overwritten, and its indices stay valid.
    if (vh.currentVertCount() == 4 * streamGlyphs) {
        // Stream vertices 6q, 6q+1, 6q+2 and 6q+4 are the corners of quad q.
        static constexpr int kCorner[4] = {0, 1, 2, 4};
        for (int q = 0; q < streamGlyphs; ++q)
            for (int c = 0; c < 4; ++c) vh.SetUIVertex((*stream)[static_cast<size_t>(6 * q + kCorner[c])], 4 * q + c);
    } else {
        vh.Clear();
        vh.AddUIVertexTriangleStream(*stream);
    }
}

// ---- [SECTION] ShaderOutLine ----------------------------------------------------------------------

void ShaderOutLine::Start() {
    useGraphicAlpha = true;
    SetShaderChannels();
}

void ShaderOutLine::SetShaderChannels() {
    auto* g = graphic();
    if (!g) return;
    if (auto* canvas = g->canvas()) canvas->additionalShaderChannels |= SHADER_CHANNELS;
}

void ShaderOutLine::OnTransformParentChanged() {
    // A new parent can mean another canvas, which needs the channels too.
    if (IsActive()) SetShaderChannels();
}

void ShaderOutLine::OnEnable() {
    // GetModifiedMaterial answers by whether the effect is active, so the graphic has to ask for
    // its material again when that changes.
    if (auto* g = graphic()) g->SetMaterialDirty();
    Shadow::OnEnable();
}

void ShaderOutLine::OnDisable() {
    if (auto* g = graphic()) g->SetMaterialDirty();
    Shadow::OnDisable();
}

engine::Ref<engine::Material> ShaderOutLine::GetModifiedMaterial(engine::Ref<engine::Material> baseMaterial) {
    if (!IsActive()) return baseMaterial;
    // Loaded once for every outline, also when the asset is missing.
    static engine::Ref<engine::Material> shaderMaterial;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        shaderMaterial = BXResources::Load<engine::Material>("mat_ui_outline");
    }
    return shaderMaterial ? shaderMaterial : baseMaterial;
}

void ShaderOutLine::ModifyMesh(VertexHelper& vh) {
    if (IsActive()) Outline1(vh, effectColor, effectDistance);
}

engine::Vector2 ShaderOutLine::GetMinUv1(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    return {_Min(a.uv0.x, b.uv0.x, c.uv0.x), _Min(a.uv0.y, b.uv0.y, c.uv0.y)};
}

engine::Vector2 ShaderOutLine::GetMaxUv1(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    return {_Max(a.uv0.x, b.uv0.x, c.uv0.x), _Max(a.uv0.y, b.uv0.y, c.uv0.y)};
}

engine::Vector3 ShaderOutLine::GetCenter(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    float minX = _Min(a.position.x, b.position.x, c.position.x), maxX = _Max(a.position.x, b.position.x, c.position.x);
    float minY = _Min(a.position.y, b.position.y, c.position.y), maxY = _Max(a.position.y, b.position.y, c.position.y);
    return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0};
}

// Adds no vertices; a count that is no multiple of 4 leaves the mesh untouched. In the packed
// colour, r = 1 and b = 0.5 give 255.45; the factor 0.9 keeps a full b at 255.9, where it would
// otherwise carry over to 256.
void ShaderOutLine::Outline1(VertexHelper& vh, engine::Color c, engine::Vector2 distance) const {
    int count = vh.currentVertCount();
    if (count % 4 != 0) return;
    // Four channels in two floats: the integer part one channel x 255, the
    // fraction the other x 0.9.
    engine::Vector4 packed{c.r * 255 + c.b * 0.9f, c.g * 255 + c.a * 0.9f, 0, 0};
    float grow = std::fabs(distance.x) * 0.1f, widen = std::fabs(distance.y) * 0.1f;
    UIVertex q[4];
    for (int base = 0; base < count; base += 4) {
        for (int i = 0; i < 4; ++i) vh.PopulateUIVertex(q[i], base + i);
        // Three corners of an upright rectangle already span its bounds. Bounds and centres are
        // taken before the inner loop enlarges anything, so that uv1 and uv2 carry the quad's
        // original uv range.
        engine::Vector2 low = GetMinUv1(q[0], q[1], q[2]), high = GetMaxUv1(q[0], q[1], q[2]);
        engine::Vector2 middle = (low + high) * 0.5f;
        engine::Vector3 centre = GetCenter(q[0], q[1], q[2]);
        for (int i = 0; i < 4; ++i) {
            UIVertex& v = q[i];
            // A distance of (2, 2) makes both factors 0.2: a corner 10 away from the centre moves
            // to 12, and the uv range widens by the same share, so the picture keeps its scale
            // inside the larger quad.
            v.position = v.position + (v.position - centre) * grow;
            engine::Vector2 uv{v.uv0.x, v.uv0.y};
            uv = uv + (uv - middle) * widen;
            v.uv0 = engine::Vector4(uv);
            v.uv1 = engine::Vector4(low);
            v.uv2 = engine::Vector4(high);
            v.uv3 = packed;
            vh.SetUIVertex(v, base + i);
        }
    }
}

// ---- [SECTION] UIPolygon, UIDepth ----------------------------------------------------------------

engine::PolygonCollider2D* UIPolygon::polygon() {
    if (!_polygon) _polygon = engine::Ref<engine::PolygonCollider2D>(GetComponent<engine::PolygonCollider2D>());
    return _polygon.Get();
}

bool UIPolygon::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) {
    auto* collider = polygon();
    if (!collider) return false;
    engine::Vector3 point{screenPoint.x, screenPoint.y, transform().position().z};
    engine::Vector2 p;
    if (!eventCamera) {
        engine::Vector3 d = point - transform().position();
        p = {d.x, d.y};
    } else {
        engine::Vector3 local = transform().InverseTransformPoint(eventCamera->ScreenToWorldPoint(point));
        p = {local.x, local.y};
    }
    return ContainsPoint(collider->points, p);
}

// Counts the edges a ray from p to the right crosses; an odd number means inside. In a square from
// 0 to 4, p = (1, 2) crosses the edge at x = 4 but not the one at x = 0. The test of the y sides
// comes first: it skips level edges, which would divide by zero, and puts a corner at p's height
// on one side only. For an empty list n - 1 wraps round, but the loop doesn't run.
bool UIPolygon::ContainsPoint(const std::vector<engine::Vector2>& polyPoints, engine::Vector2 p) {
    bool inside = false;
    size_t n = polyPoints.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto& a = polyPoints[i];
        const auto& b = polyPoints[j];
        if ((a.y < p.y) != (b.y < p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
    }
    return inside;
}

void UIDepth::Start() {
    if (!isUI) {
        for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) r->sortingOrder = order;
        return;
    }
    // A canvas already there is reused as it is; a new one gets a raycaster with it, so that the
    // graphics below it can still be hit.
    auto* canvas = GetComponent<engine::ui::Canvas>();
    if (!canvas) {
        canvas = gameObject()->AddComponent<engine::ui::Canvas>();
        gameObject()->AddComponent<engine::ui::GraphicRaycaster>();
    }
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
}

}  // namespace bx
