#pragma once
// Graphics: the drawn UI elements and the vertex streams they build.
//
// Index: UIVertex and VertexHelper, modifiers and filters, Graphic, Image,
// RawImage.
//
// A graphic builds its mesh in a rebuild: the vertex helper is cleared, the
// graphic fills it (OnPopulateMesh), then each enabled mesh modifier
// component on its object rewrites it, in component order, and the result
// becomes the graphic's mesh. Rebuilds run in the UI step of each frame for
// graphics marked dirty (SetVerticesDirty, or a change of colour or rect
// size since the last build), and at once with Rebuild().
//
// Mesh forms: quads (4 vertices each, corners lower left, upper left, upper
// right, lower right, as triangles 0 1 2 and 2 3 0) or a triangle stream (6
// vertices per quad: corners 0 1 2 2 3 0).
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Canvas.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"

namespace engine::ui {

// ---- [SECTION] UIVertex, VertexHelper ------------------------------------------------

struct UIVertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0, uv1, uv2, uv3;
    static UIVertex simpleVert() { return {}; }
};

// A built mesh: vertices and triangles (three indices each).
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
};

class VertexHelper {
public:
    VertexHelper() = default;
    // A helper filled from a mesh.
    explicit VertexHelper(const UIMesh& mesh);
    void Clear();
    int currentVertCount() const { return static_cast<int>(_verts.size()); }
    int currentIndexCount() const { return static_cast<int>(_indices.size()); }
    // Vertex `i`; an index outside the vertices throws ArgumentOutOfRangeException.
    void PopulateUIVertex(UIVertex& vertex, int i) const;
    void SetUIVertex(const UIVertex& vertex, int i);
    void AddVert(Vector3 position, Color32 color, Vector4 uv0);
    void AddVert(const UIVertex& vertex) { _verts.push_back(vertex); }
    // Throws ArgumentOutOfRangeException for an index that is not a vertex.
    void AddTriangle(int idx0, int idx1, int idx2);
    // Four corners, as triangles 0 1 2 and 2 3 0 of them.
    void AddUIVertexQuad(const UIVertex verts[4]);
    void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
    // Replaces the content with a triangle stream (three vertices a triangle).
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& verts);
    // The content as a triangle stream: each index's vertex, in order.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    void FillMesh(UIMesh& mesh) const;

private:
    std::vector<UIVertex> _verts;
    std::vector<int> _indices;
};

// ---- [SECTION] modifiers and filters ----------------------------------------------------

class Graphic;

// A component that rewrites the mesh of the graphic on its object.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// The base of mesh effects: its graphic rebuilds when it is enabled or
// disabled.
class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
public:
    Graphic* graphic() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A component that changes the material a graphic draws with.
class IMaterialModifier {
public:
    virtual ~IMaterialModifier() = default;
    virtual Ref<Material> GetModifiedMaterial(Ref<Material> baseMaterial) = 0;
};

// A component on a graphic's object or its parents that can refuse a hit.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

// ---- [SECTION] Graphic ----------------------------------------------------------------------

class Graphic : public UIBehaviour {
public:
    Color color = Color::white();
    // Takes part in pointer raycasts.
    bool raycastTarget = true;

    RectTransform* rectTransform();
    const RectTransform* rectTransform() const;
    // The nearest canvas; null when there is none.
    Canvas* canvas() const;
    // The draw order in its root canvas as of the last UI layout; -1 when it
    // is not drawn.
    int depth() const { return _depth; }

    // The material set, or the default UI material when none is.
    Ref<Material> material() const;
    // Null resets it to the default.
    void set_material(Ref<Material> material);
    static Ref<Material> defaultGraphicMaterial();
    // The material after the material modifiers on its object.
    Ref<Material> materialForRendering();

    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual void SetLayoutDirty();
    void SetAllDirty();
    bool verticesDirty() const { return _verticesDirty; }
    bool materialDirty() const { return _materialDirty; }

    // Builds the mesh now (see above).
    void Rebuild();
    // Rebuilds when dirty (the UI step).
    void RebuildIfNeeded();
    const UIMesh& mesh() const { return _mesh; }
    int rebuildCount() const { return _rebuilds; }

    // The rectangle as drawn (pixel snapping is not applied headless).
    Rect GetPixelAdjustedRect() const;
    // True when the screen point, inside the graphic's rect, is accepted by
    // every raycast filter on its object and its parents (up to and
    // including the first canvas that sorts on its own). A graphic of
    // another hit shape implements ICanvasRaycastFilter.
    bool Raycast(Vector2 screenPoint, const Camera* eventCamera);

    // The tint a selectable's colour transition puts on it (applied at once;
    // the duration is not animated headless), multiplied with `color`.
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tint() const { return _tint; }

    // The default size of a new rectangle made for this graphic.
    virtual Vector2 defaultSize() const { return {100, 100}; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Fills the helper: by default one quad over the rect in `color`.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // True when what the graphic shows changed since it last said so (a
    // label's text): the UI step then rebuilds it.
    virtual bool ContentChanged() { return false; }

private:
    friend struct GraphicAccess;
    UIMesh _mesh;
    Ref<Material> _material;
    Color _tint = Color::white();
    bool _verticesDirty = true;
    bool _materialDirty = true;
    bool _layoutDirty = true;
    int _rebuilds = 0;
    int _depth = -1;
    Color _builtColor;
    Vector2 _builtSize;
};

// ---- [SECTION] Image, RawImage ------------------------------------------------------------

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    // Radial fills are not laid out; Horizontal and Vertical are.
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // The name of the designed sprite, for data templates and diagnostics;
    // follows set_sprite.
    std::string spriteName;

    Ref<Sprite> sprite() const { return _sprite; }
    void set_sprite(Ref<Sprite> sprite);
    // The sprite shown: the override when one is set, else the sprite.
    Ref<Sprite> overrideSprite() const { return _override ? _override : _sprite; }
    void set_overrideSprite(Ref<Sprite> sprite);
    // The name of the sprite shown ("" when none): the override's, the
    // sprite's, or the designed name.
    std::string shownSpriteName() const;

    Type type() const { return _type; }
    void set_type(Type t);
    bool preserveAspect() const { return _preserveAspect; }
    void set_preserveAspect(bool v);
    bool fillCenter() const { return _fillCenter; }
    void set_fillCenter(bool v);
    FillMethod fillMethod() const { return _fillMethod; }
    void set_fillMethod(FillMethod m);
    // 0 to 1.
    float fillAmount() const { return _fillAmount; }
    void set_fillAmount(float v);
    // 0: from the left (bottom), 1: from the right (top).
    int fillOrigin() const { return _fillOrigin; }
    void set_fillOrigin(int v);
    float pixelsPerUnitMultiplier() const { return _ppuMultiplier; }
    void set_pixelsPerUnitMultiplier(float v);
    // The shown sprite's pixels per unit over the canvas's reference pixels
    // per unit (100 each when there is none).
    float pixelsPerUnit() const;
    bool hasBorder() const;
    // Sizes the rect to the shown sprite's pixel size over pixelsPerUnit.
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Rect DrawingRect() const;
    void Simple(VertexHelper& vh) const;
    void Sliced(VertexHelper& vh) const;
    void Tiled(VertexHelper& vh) const;
    void Filled(VertexHelper& vh) const;

    Ref<Sprite> _sprite, _override;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1;
    int _fillOrigin = 0;
    float _ppuMultiplier = 1;
};

class RawImage : public Graphic {
public:
    Ref<Texture> texture() const { return _texture; }
    void set_texture(Ref<Texture> texture);
    // The part of the texture shown, in texture coordinates.
    Rect uvRect() const { return _uvRect; }
    void set_uvRect(Rect r);
    // Sizes the rect to the texture's pixels times the uv rect.
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

}  // namespace engine::ui
