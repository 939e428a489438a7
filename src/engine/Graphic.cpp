/*
 * Builds the meshes of the UI's visible elements: plain coloured quads, sprites in four draw
 * modes, and raw textures. Setters only mark a graphic dirty; RebuildIfNeeded later compares
 * flags, colour and size with the last build and calls Rebuild when something differs. Rebuild has
 * OnPopulateMesh fill a VertexHelper, passes it through the object's active mesh modifiers and
 * copies the result into the graphic's mesh. Enabled graphics are listed in the shared UI state,
 * which also holds the default material. Raycast and canvas look upwards through the parents, so
 * their answers depend on the hierarchy as well as on the graphic.
 */
#include "engine/Graphic.h"

#include <algorithm>

#include "engine/EnginePrivate.h"
#include "engine/UIPrivate.h"

namespace engine::ui {

// ---- [SECTION] VertexHelper -------------------------------------------------------------

VertexHelper::VertexHelper(const UIMesh& mesh) : _verts(mesh.vertices), _indices(mesh.indices) {}

void VertexHelper::Clear() {
    _verts.clear();
    _indices.clear();
}

// Hands out a copy, so a changed vertex has to be written back with SetUIVertex.
void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
    if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i");
    vertex = _verts[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
    if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i");
    _verts[static_cast<size_t>(i)] = vertex;
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    _verts.push_back(v);
}

// The vertices must be added first. All three indices are checked before any is stored, so a throw
// leaves the triangle list as it was.
void VertexHelper::AddTriangle(int a, int b, int c) {
    int n = currentVertCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) throw ArgumentOutOfRangeException("index");
    _indices.push_back(a);
    _indices.push_back(b);
    _indices.push_back(c);
}

// Takes the corners in order around the quad and splits it along the diagonal from corner 0 to
// corner 2. With 8 vertices present, the triangles are 8, 9, 10 and 10, 11, 8.
void VertexHelper::AddUIVertexQuad(const UIVertex verts[4]) {
    int start = currentVertCount();
    for (int i = 0; i < 4; ++i) _verts.push_back(verts[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

// The indices count from the first vertex of `verts`, not of the helper: with 4 vertices already
// here, index 2 is stored as 6.
void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
    int start = currentVertCount();
    _verts.insert(_verts.end(), verts.begin(), verts.end());
    int n = currentVertCount();
    for (int index : indices) {
        int at = start + index;
        if (index < 0 || at >= n) throw ArgumentOutOfRangeException("indices");
        _indices.push_back(at);
    }
}

// Replaces the content rather than adding to it. Each run of three vertices makes a triangle; one
// or two left over are stored but not drawn, so 7 vertices give two triangles.
void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& verts) {
    Clear();
    _verts = verts;
    for (size_t i = 0; i + 2 < verts.size(); i += 3) {
        _indices.push_back(static_cast<int>(i));
        _indices.push_back(static_cast<int>(i + 1));
        _indices.push_back(static_cast<int>(i + 2));
    }
}

// Writes one vertex per index, so shared corners are repeated: a quad of 4 vertices and 6 indices
// comes out as 6 vertices. This is the layout AddUIVertexTriangleStream takes back.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(_indices.size());
    for (int i : _indices) stream.push_back(_verts[static_cast<size_t>(i)]);
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
    mesh.vertices = _verts;
    mesh.indices = _indices;
}

// ---- [SECTION] BaseMeshEffect -------------------------------------------------------------

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

// Rebuild runs only modifiers that are active and enabled, so switching an effect on or off
// changes the mesh and must mark it dirty.
void BaseMeshEffect::OnEnable() {
    if (auto* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
    if (auto* g = graphic()) g->SetVerticesDirty();
}

// ---- [SECTION] Graphic --------------------------------------------------------------------------

void Graphic::Awake() {
    // Only an object without a rect transform gets the default size; one that is already there
    // keeps its own.
    if (!GetComponent<RectTransform>()) RectTransform::Of(gameObject())->set_sizeDelta(defaultSize());
}

RectTransform* Graphic::rectTransform() { return RectTransform::Of(gameObject()); }
// Unlike the non-const form this only looks the component up, so the result can be null and
// callers have to test it.
const RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// Finds the nearest enabled canvas, starting at this object. A disabled one is passed over and the
// search goes on with the parent.
Canvas* Graphic::canvas() const {
    for (GameObject* o = gameObject(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

// The list holds plain pointers, so each entry made here relies on OnDisable to take it out again.
void Graphic::OnEnable() {
    detail::Ui().graphics.push_back(this);
    SetAllDirty();
}

void Graphic::OnDisable() {
    auto& v = detail::Ui().graphics;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    _depth = -1;
}

// Made on the first call and then kept in the shared UI state, so graphics without a material of
// their own use the same one.
Ref<Material> Graphic::defaultGraphicMaterial() {
    auto& ui = detail::Ui();
    if (!ui.defaultMaterial) {
        auto m = std::make_shared<Material>();
        m->set_name("Default UI Material");
        m->shader = "UI/Default";
        for (const char* p : {"_MainTex", "_Color", "_StencilComp", "_Stencil", "_ColorMask"}) m->Declare(p);
        m->SetColor("_Color", Color::white());
        ui.defaultMaterial = std::move(m);
    }
    return Ref<Material>(ui.defaultMaterial);
}

Ref<Material> Graphic::material() const { return _material ? _material : defaultGraphicMaterial(); }

void Graphic::set_material(Ref<Material> material) {
    if (_material == material) return;
    _material = material;
    SetMaterialDirty();
}

// Modifiers form a chain in component order: each receives the material the one before it
// returned, so reordering components can change the result.
Ref<Material> Graphic::materialForRendering() {
    Ref<Material> m = material();
    // A copy of the list: it keeps the components alive and the loop valid even if a modifier adds
    // or removes some.
    auto components = gameObject()->components();
    for (auto& c : components)
        if (auto* mod = dynamic_cast<IMaterialModifier*>(c.get()); mod && c->isActiveAndEnabled())
            m = mod->GetModifiedMaterial(m);
    return m;
}

void Graphic::SetVerticesDirty() { _verticesDirty = true; }
void Graphic::SetMaterialDirty() { _materialDirty = true; }
void Graphic::SetLayoutDirty() { _layoutDirty = true; }

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::Rebuild() {
    // Holds a reference to this graphic, so that it outlives the callbacks below even if one of
    // them releases it.
    auto keep = shared_from_this();
    VertexHelper vh;
    OnPopulateMesh(vh);
    auto components = gameObject()->components();
    for (auto& c : components)
        if (auto* mod = dynamic_cast<IMeshModifier*>(c.get()); mod && c->isActiveAndEnabled()) mod->ModifyMesh(vh);
    // The mesh is replaced only after populating and modifying are done; an exception before this
    // point leaves the old mesh and the dirty flags in place.
    vh.FillMesh(_mesh);
    _verticesDirty = _materialDirty = _layoutDirty = false;
    // Remembers what the mesh was built from, for RebuildIfNeeded to compare against.
    _builtColor = color;
    _builtSize = GetPixelAdjustedRect().size();
    ++_rebuilds;
}

void Graphic::RebuildIfNeeded() {
    if (!isActiveAndEnabled()) return;
    Vector2 size = GetPixelAdjustedRect().size();
    // Colour and size can change without a dirty flag being set, so they are compared with the
    // values of the last build.
    bool sameColor = color.r == _builtColor.r && color.g == _builtColor.g && color.b == _builtColor.b &&
                     color.a == _builtColor.a;
    bool sameSize = size.x == _builtSize.x && size.y == _builtSize.y;
    // Asked on every pass, before the test below, so that an earlier true condition does not skip
    // the call.
    bool changed = ContentChanged();
    // A dirty material alone does not rebuild the mesh; its flag is just cleared below.
    if (_verticesDirty || _layoutDirty || !sameColor || !sameSize || changed) Rebuild();
    _materialDirty = false;
}

// Without a rect transform the default size is used, centred on the origin: a default of 100 by
// 100 gives a rect from -50 to 50 on both axes.
Rect Graphic::GetPixelAdjustedRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return Rect(-defaultSize().x / 2, -defaultSize().y / 2, defaultSize().x, defaultSize().y);
    return rt->rect();
}

// Tells whether the filters let the point through; it does not test the point against the rect.
// One refusal from an active filter on this object or an ancestor is enough to fail.
bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) {
    if (!isActiveAndEnabled()) return false;
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        bool stop = false;
        auto components = o->components();
        for (auto& c : components) {
            if (!c->isActiveAndEnabled()) continue;
            // A root canvas, or one that overrides sorting, bounds the search. Only a flag is set,
            // so the remaining filters on the canvas's own object are still asked before the walk
            // ends.
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && (canvas->overrideSorting || canvas->isRootCanvas()))
                stop = true;
            if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get()))
                if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
        if (stop) break;
    }
    return true;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Without useAlpha the current tint alpha is kept and only red, green and blue are taken from
    // the target.
    _tint = useAlpha ? target : Color(target.r, target.g, target.b, _tint.a);
    SetVerticesDirty();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    _tint.a = alpha;
    SetVerticesDirty();
}

namespace {
// Adds the corners from (min, min) by way of (min, max) and (max, max) to (max, min). The texture
// corners follow the same order, so position and texture stay matched.
void AddQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax) {
    int start = vh.currentVertCount();
    vh.AddVert({posMin.x, posMin.y, 0}, color, {uvMin.x, uvMin.y, 0, 0});
    vh.AddVert({posMin.x, posMax.y, 0}, color, {uvMin.x, uvMax.y, 0, 0});
    vh.AddVert({posMax.x, posMax.y, 0}, color, {uvMax.x, uvMax.y, 0, 0});
    vh.AddVert({posMax.x, posMin.y, 0}, color, {uvMax.x, uvMin.y, 0, 0});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}
}  // namespace

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    AddQuad(vh, r.min(), r.max(), Color32(color), {0, 0}, {1, 1});
}

// ---- [SECTION] Image ------------------------------------------------------------------------------

void Image::set_sprite(Ref<Sprite> sprite) {
    if (_sprite == sprite) return;
    _sprite = sprite;
    // The name follows the sprite, and is emptied when the sprite is cleared.
    spriteName = sprite ? sprite->name() : std::string();
    SetAllDirty();
}

void Image::set_overrideSprite(Ref<Sprite> sprite) {
    if (_override == sprite) return;
    _override = sprite;
    SetAllDirty();
}

// The sprite in effect gives the name; the stored spriteName serves when there is no sprite object
// to ask.
std::string Image::shownSpriteName() const {
    if (auto* s = overrideSprite().Get()) return s->name();
    return spriteName;
}

void Image::set_type(Type t) {
    _type = t;
    SetVerticesDirty();
}
void Image::set_preserveAspect(bool v) {
    _preserveAspect = v;
    SetVerticesDirty();
}
void Image::set_fillCenter(bool v) {
    _fillCenter = v;
    SetVerticesDirty();
}
void Image::set_fillMethod(FillMethod m) {
    _fillMethod = m;
    SetVerticesDirty();
}
void Image::set_fillAmount(float v) {
    _fillAmount = Mathf::Clamp01(v);
    SetVerticesDirty();
}
void Image::set_fillOrigin(int v) {
    _fillOrigin = v;
    SetVerticesDirty();
}
void Image::set_pixelsPerUnitMultiplier(float v) {
    // The lower bound keeps the multiplier from bringing the divisor in Sliced and Tiled to zero.
    _ppuMultiplier = std::max(0.01f, v);
    SetVerticesDirty();
}

// Gives sprite pixels per canvas unit. A sprite of 200 pixels per unit under a canvas reference of
// 100 gives 2, so 64 pixels cover 32 units. Without a sprite or canvas, 100 stands in for the
// missing value.
float Image::pixelsPerUnit() const {
    float spritePpu = 100;
    if (auto* s = overrideSprite().Get()) spritePpu = s->pixelsPerUnit;
    float reference = 100;
    if (auto* c = canvas()) reference = c->referencePixelsPerUnit;
    return reference > 0 ? spritePpu / reference : spritePpu / 100;
}

bool Image::hasBorder() const {
    auto* s = overrideSprite().Get();
    return s && s->border.sqrMagnitude() > 0;
}

void Image::SetNativeSize() {
    auto* s = overrideSprite().Get();
    if (!s) return;
    float ppu = pixelsPerUnit();
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(ppu > 0)) return;
    auto* rt = rectTransform();
    // Bringing the anchors together first makes sizeDelta the size itself; with anchors apart it
    // would be added to the stretch between them.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({s->width / ppu, s->height / ppu});
    SetAllDirty();
}

// With preserveAspect the rect shrinks on one axis to the sprite's proportions, and the pivot
// decides how the freed space is shared. A square sprite in a 200 by 100 rect becomes 100 wide,
// and a pivot of 0.5 moves it 50 to the right. Empty rects and sprites return early, which also
// avoids dividing by zero.
Rect Image::DrawingRect() const {
    Rect r = GetPixelAdjustedRect();
    auto* s = overrideSprite().Get();
    if (!_preserveAspect || !s || s->width <= 0 || s->height <= 0 || r.width <= 0 || r.height <= 0) return r;
    const RectTransform* rt = rectTransform();
    Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    float spriteRatio = static_cast<float>(s->width) / static_cast<float>(s->height);
    float rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio) {
        float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::Simple(VertexHelper& vh) const {
    Rect r = DrawingRect();
    AddQuad(vh, r.min(), r.max(), Color32(color), {0, 0}, {1, 1});
}

// Draws a grid of three by three quads whose corners keep their size while the edges and the
// centre stretch. The sprite must not be null; OnPopulateMesh sees to that.
void Image::Sliced(VertexHelper& vh) const {
    const Sprite& s = *overrideSprite().Get();
    Rect r = GetPixelAdjustedRect();
    float ppu = pixelsPerUnit() * _ppuMultiplier;
    Vector4 b = s.border / (ppu > 0 ? ppu : 1.0f);
    // Borders wider than the rect shrink in proportion.
    for (int axis = 0; axis < 2; ++axis) {
        float lo = axis == 0 ? b.x : b.y, hi = axis == 0 ? b.z : b.w;
        float size = axis == 0 ? r.width : r.height;
        float combined = lo + hi;
        if (size < combined && combined > 0) {
            // For example, borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 and 20,
            // which leaves the middle column no width instead of letting the borders overlap.
            float k = size / combined;
            lo *= k;
            hi *= k;
        }
        if (axis == 0) b.x = lo, b.z = hi;
        else b.y = lo, b.w = hi;
    }
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    // Texture cuts use the sprite's unscaled border, so shrunken borders still show their whole
    // part of the image. A border of 10 on both sides of a 100 pixel sprite cuts at 0.1 and 0.9.
    float us[4] = {0, w > 0 ? s.border.x / w : 0, w > 0 ? 1 - s.border.z / w : 1, 1};
    float vs[4] = {0, h > 0 ? s.border.y / h : 0, h > 0 ? 1 - s.border.w / h : 1, 1};
    Color32 c(color);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!_fillCenter && x == 1 && y == 1) continue;
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, c, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
        }
}

void Image::Tiled(VertexHelper& vh) const {
    const Sprite& s = *overrideSprite().Get();
    Rect r = GetPixelAdjustedRect();
    float ppu = pixelsPerUnit() * _ppuMultiplier;
    float tw = ppu > 0 ? s.width / ppu : 0, th = ppu > 0 ? s.height / ppu : 0;
    // A tile without size would never move the loops below forward, so such cases are drawn as a
    // single quad.
    if (tw <= 0 || th <= 0 || r.width <= 0 || r.height <= 0) {
        Simple(vh);
        return;
    }
    // A vertex budget of 65000, as a mesh of 16-bit indices allows.
    constexpr double kMaxQuads = 65000 / 4;
    double quads = std::ceil(r.width / tw) * std::ceil(r.height / th);
    if (quads > kMaxQuads) {
        // Enlarging both sides by the square root of the excess divides the count by about the
        // excess itself: 65000 quads against 16250 gives k = 2, so tiles twice as wide and high
        // and about a quarter as many.
        double k = std::sqrt(quads / kMaxQuads);
        tw = static_cast<float>(tw * k);
        th = static_cast<float>(th * k);
    }
    Color32 c(color);
    for (float y = r.y; y < r.y + r.height; y += th)
        for (float x = r.x; x < r.x + r.width; x += tw) {
            // Tiles at the far edges are cut to the rect, and their texture with them. A width of
            // 250 with tiles of 100 ends in one 50 wide, which shows u from 0 to 0.5.
            float x1 = std::min(x + tw, r.x + r.width), y1 = std::min(y + th, r.y + r.height);
            AddQuad(vh, {x, y}, {x1, y1}, c, {0, 0}, {(x1 - x) / tw, (y1 - y) / th});
        }
}

void Image::Filled(VertexHelper& vh) const {
    // Next to nothing to show: the helper stays empty, as OnPopulateMesh has already cleared it.
    if (_fillAmount < 0.001f) return;
    Rect r = DrawingRect();
    Vector2 mn = r.min(), mx = r.max();
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    if (_fillMethod == FillMethod::Horizontal) {
        float w = r.width * _fillAmount;
        // Origin 1 fills from the far side. Position and texture are cut alike, so the image is
        // uncovered rather than squeezed: a width of 200 at 0.25 draws the last 50 units with u
        // from 0.75 to 1.
        if (_fillOrigin == 1) {
            mn.x = mx.x - w;
            uvMin.x = 1 - _fillAmount;
        } else {
            mx.x = mn.x + w;
            uvMax.x = _fillAmount;
        }
    } else if (_fillMethod == FillMethod::Vertical) {
        float h = r.height * _fillAmount;
        if (_fillOrigin == 1) {
            mn.y = mx.y - h;
            uvMin.y = 1 - _fillAmount;
        } else {
            mx.y = mn.y + h;
            uvMax.y = _fillAmount;
        }
    }
    AddQuad(vh, mn, mx, Color32(color), uvMin, uvMax);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    // Without a sprite the type does not matter, and the image is a plain coloured quad over the
    // full rect.
    if (!overrideSprite()) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    vh.Clear();
    switch (_type) {
    case Type::Simple: Simple(vh); break;
    case Type::Sliced:
        // With no border there is nothing to slice, so one quad does, and there preserveAspect
        // applies, which Sliced does not consider.
        if (hasBorder()) Sliced(vh);
        else Simple(vh);
        break;
    case Type::Tiled: Tiled(vh); break;
    case Type::Filled: Filled(vh); break;
    }
}

// ---- [SECTION] RawImage ---------------------------------------------------------------------------

void RawImage::set_texture(Ref<Texture> texture) {
    if (_texture == texture) return;
    _texture = texture;
    SetAllDirty();
}

void RawImage::set_uvRect(Rect r) {
    _uvRect = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    auto* t = _texture.Get();
    if (!t) return;
    auto* rt = rectTransform();
    rt->set_anchorMax(rt->anchorMin());
    // Sized by the part of the texture that is shown: a uvRect width of 0.5 on a 256 pixel texture
    // gives 128.
    rt->set_sizeDelta({t->width * _uvRect.width, t->height * _uvRect.height});
    SetAllDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    // The uvRect goes straight into the corners, so it selects a part of the texture without
    // changing the size of the quad.
    AddQuad(vh, r.min(), r.max(), Color32(color), _uvRect.min(), _uvRect.max());
}

}  // namespace engine::ui
