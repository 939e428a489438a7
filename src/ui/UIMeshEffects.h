#pragma once
// Components that change how a UI graphic is drawn or hit:
//   EffectTextGradient  "UI/Effects/Gradient": two colours, top and bottom of
//                       every quad
//   UIMirror            "UI/Effects/UIMirror": a simple image drawn twice or
//                       four times, mirrored about its centre
//   TextSpace           "UI/Effects/TextSpacing": extra room between the
//                       characters of each laid-out line, by the alignment
//   ShaderOutLine       "UI/Effects/ShaderOutLine": an outline drawn by its
//                       material from data packed into the vertices
//   UIPolygon           an invisible hit area shaped by a 2D polygon collider
//   EmptyImage          "UI/Empty Image": an invisible rectangular hit area
//   UIDepth             sets the sorting order of its renderers or canvas
// The mesh modifiers do nothing while inactive. Main thread only.
#include <vector>

#include "engine/Asset.h"
#include "engine/MeshEffects.h"
#include "engine/Physics.h"
#include "engine/UI.h"

namespace bx {

class EffectTextGradient : public engine::ui::BaseMeshEffect {
public:
    engine::Color colorTop{1, 0, 0, 1};
    engine::Color colorBottom{0, 1, 0, 1};

    void ModifyMesh(engine::ui::VertexHelper& vh) override;
    static void setColor(std::vector<engine::ui::UIVertex>& verts, int index, engine::Color32 c);
    // Colours a triangle stream: stream vertices 0, 1, 5 of every quad at
    // the top, 2, 3, 4 at the bottom.
    void ModifyVertices(std::vector<engine::ui::UIVertex>& verts) const;
};

class UIMirror : public engine::ui::BaseMeshEffect {
public:
    enum class MirrorType { Horizontal = 0, Vertical = 1, Quarter = 2 };
    MirrorType _mirrorType = MirrorType::Horizontal;

    void ModifyMesh(engine::ui::VertexHelper& vh) override;
    void DrawSimple(std::vector<engine::ui::UIVertex>& output, int count);
    void SimpleScale(engine::Rect rect, std::vector<engine::ui::UIVertex>& verts, int count) const;
    static void MirrorVerts(engine::Rect rect, std::vector<engine::ui::UIVertex>& verts, int count, bool isHorizontal);
    static void ExtendCapacity(std::vector<engine::ui::UIVertex>& verts, int addCount);
    // Sizes the object for its image's sprite and the mirroring.
    void SetNativeSize();
};

class TextSpace : public engine::ui::BaseMeshEffect {
public:
    enum class HorizontalAligmentType { Left = 0, Center = 1, Right = 2 };
    // One laid-out line: its stream vertices (six per character).
    class Line {
    public:
        Line(int startVertexIndex, int length)
            : _startVertexIndex(startVertexIndex), _endVertexIndex(startVertexIndex + 6 * length - 1),
              _vertexCount(6 * length) {}
        int StartVertexIndex() const { return _startVertexIndex; }
        int EndVertexIndex() const { return _endVertexIndex; }
        int VertexCount() const { return _vertexCount; }

    private:
        int _startVertexIndex, _endVertexIndex, _vertexCount;
    };

    float textSpacing() const { return _textSpacing; }
    // A new spacing lays the text out again.
    void set_textSpacing(float spacing);

    void ModifyMesh(engine::ui::VertexHelper& vh) override;

private:
    float _textSpacing = 1;
};

class ShaderOutLine : public engine::ui::Shadow, public engine::ui::IMaterialModifier {
public:
    // The canvas's extra channels texture coordinates 1, 2 and 3.
    static constexpr int SHADER_CHANNELS = 7;

    void SetShaderChannels();
    engine::Ref<engine::Material> GetModifiedMaterial(engine::Ref<engine::Material> baseMaterial) override;
    void ModifyMesh(engine::ui::VertexHelper& vh) override;
    void Outline1(engine::ui::VertexHelper& vh, engine::Color effectColor, engine::Vector2 effectDistance) const;
    static engine::Vector2 GetMinUv1(const engine::ui::UIVertex& a, const engine::ui::UIVertex& b,
                                     const engine::ui::UIVertex& c);
    static engine::Vector2 GetMaxUv1(const engine::ui::UIVertex& a, const engine::ui::UIVertex& b,
                                     const engine::ui::UIVertex& c);
    static engine::Vector3 GetCenter(const engine::ui::UIVertex& a, const engine::ui::UIVertex& b,
                                     const engine::ui::UIVertex& c);
    static float _Min(float a, float b, float c) { return std::min(a, std::min(b, c)); }
    static float _Max(float a, float b, float c) { return std::max(a, std::max(b, c)); }
    // The parent changed: the new canvas gets the channels too.
    void OnTransformParentChanged();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

class UIPolygon : public engine::ui::Image, public engine::ui::ICanvasRaycastFilter {
public:
    engine::PolygonCollider2D* polygon();
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;
    // The even-odd crossing rule.
    static bool ContainsPoint(const std::vector<engine::Vector2>& polyPoints, engine::Vector2 p);

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override { vh.Clear(); }

private:
    engine::Ref<engine::PolygonCollider2D> _polygon;
};

class EmptyImage : public engine::ui::Graphic {
public:
    EmptyImage() { raycastTarget = true; }
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override { vh.Clear(); }
};

class UIDepth : public engine::Component {
public:
    int order = 8;
    bool isUI = false;

protected:
    void Start() override;
};

}  // namespace bx
