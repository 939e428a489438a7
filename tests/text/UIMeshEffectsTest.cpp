/*
 * Applies mesh effects, hit-only graphics and the depth component to real graphics on a canvas and
 * checks the vertices, raycast hits or sorting orders that come out. Meshes appear in two forms
 * here: quads of four vertices, and triangle lists of six per quad after the gradient, the mirror
 * or the engine's outline. Vertex counts and indices in each test depend on which form it reads.
 * Effects are added after the graphic was first built, so a canvas update or a frame has to run
 * before the mesh is read.
 */
#include <gtest/gtest.h>

#include "engine/MeshEffects.h"
#include "engine/Renderer.h"
#include "text/TextScene.h"
#include "ui/UIMeshEffects.h"

using namespace bx;
using engine::Color32;
using engine::Vector2;
using engine::ui::UIVertex;

namespace {

class UIMeshEffectsTest : public bxtest::TextScene {
protected:
    engine::ui::Text* TextWith(const std::string& text, engine::TextAnchor anchor, Vector2 size = {200, 100}) {
        return Label<engine::ui::Text>(size, [&](engine::ui::Text& t) {
            t.text = text;
            t.alignment = anchor;
        });
    }
    // The left x of each glyph of a mesh in quad form.
    static std::vector<float> Lefts(const engine::ui::Graphic& g) {
        std::vector<float> out;
        for (auto& q : Quads(g)) out.push_back(q.left());
        return out;
    }
    static std::vector<float> Moves(const std::vector<float>& after, const std::vector<float>& before) {
        std::vector<float> out;
        // Runs over the length of the first list, so the second must be at least as long.
        for (size_t i = 0; i < after.size(); ++i) out.push_back(after[i] - before[i]);
        return out;
    }
};

}  // namespace

TEST_F(UIMeshEffectsTest, TextSpaceSpacesEachLaidOutLineByItsAlignment) {
    using A = engine::TextAnchor;
    struct Case {
        A anchor;
        float spacing;
        std::vector<float> moves;
    };
    // Glyph i moves by i x spacing, less a share of the whole growth of 3 x spacing: nothing for
    // left, half for centre, all for right. With spacing 2 the growth is 6, so centred text starts
    // at -3 and right-aligned text at -6. A negative spacing pulls the glyphs together.
    const Case cases[] = {
        {A::UpperLeft, 2, {0, 2, 4, 6}},     {A::MiddleCenter, 2, {-3, -1, 1, 3}},
        {A::LowerRight, 2, {-6, -4, -2, 0}}, {A::UpperLeft, -2, {0, -2, -4, -6}},
        {A::UpperCenter, 3, {-4.5f, -1.5f, 1.5f, 4.5f}},
    };
    for (auto& c : cases) {
        // An identical label without the effect is the baseline, so glyph widths and alignment
        // cancel out.
        auto* plain = TextWith("abcd", c.anchor);
        auto* spaced = TextWith("abcd", c.anchor);
        spaced->gameObject()->AddComponent<TextSpace>()->set_textSpacing(c.spacing);
        engine::ui::Canvas::ForceUpdateCanvases();
        EXPECT_EQ(Moves(Lefts(*spaced), Lefts(*plain)), c.moves) << static_cast<int>(c.anchor);
    }
    // A line the generator wrapped starts again at its own first character.
    auto* plain = TextWith("aaaa bbbb", A::UpperLeft, {30, 100});
    auto* spaced = TextWith("aaaa bbbb", A::UpperLeft, {30, 100});
    spaced->gameObject()->AddComponent<TextSpace>()->set_textSpacing(2);
    engine::ui::Canvas::ForceUpdateCanvases();
    auto moves = Moves(Lefts(*spaced), Lefts(*plain));
    // Six glyphs of 5 fit in 30, so "bbbb" wraps. Index 5 is its first letter, after four letters
    // and the blank; it moves by 0, where counting on from the first line would give 10.
    EXPECT_EQ(std::vector<float>(moves.begin() + 5, moves.end()), (std::vector<float>{0, 2, 4, 6}));
}

TEST_F(UIMeshEffectsTest, TextSpaceLeavesAnOutlineAsItIs) {
    auto* t = TextWith("ab", engine::TextAnchor::UpperLeft);
    auto* outline = t->gameObject()->AddComponent<engine::ui::Outline>();
    // Switched off before TextSpace is added, so a spacing effect that turned it back on or kept
    // marking the label dirty would show in the checks below.
    outline->set_enabled(false);
    t->gameObject()->AddComponent<TextSpace>()->set_textSpacing(2);
    engine::ui::Canvas::ForceUpdateCanvases();
    int rebuilds = t->rebuildCount();
    Frames(3);
    EXPECT_FALSE(outline->enabled());
    EXPECT_EQ(t->rebuildCount(), rebuilds);  // nothing changed, nothing rebuilt
    // An outline drawn first: its four copies are spaced like the text.
    outline->set_enabled(true);
    engine::ui::Canvas::ForceUpdateCanvases();
    const auto& v = t->mesh().vertices;
    // The text and its four copies make five blocks, each two glyphs of six vertices. Vertices 0
    // and 6 of a block are the upper left corners of its two glyphs, 5 apart plus the spacing of
    // 2.
    ASSERT_EQ(v.size(), 5u * 12u);
    for (int block = 0; block < 5; ++block)
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(block * 12 + 6)].position.x - v[static_cast<size_t>(block * 12)].position.x,
                        5 + 2)
            << block;
}

TEST_F(UIMeshEffectsTest, TextSpaceWithoutATextLogs) {
    auto* image = MakeGraphic("image", canvas->gameObject(), {400, 300}, {10, 10});
    image->gameObject()->AddComponent<TextSpace>();
    engine::ui::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(log->Count(engine::LogType::Error, "Missing Text component"), 1u);
    // The image still has its one quad: without a text the mesh passes through unchanged.
    EXPECT_EQ(image->mesh().vertices.size(), 4u);
}

TEST_F(UIMeshEffectsTest, GradientColoursTopAndBottom) {
    auto* t = Label<engine::ui::Text>({200, 100}, [](engine::ui::Text& l) {
        l.text = "ab";
        l.color = {0, 0, 1, 1};
    });
    t->gameObject()->AddComponent<EffectTextGradient>();
    engine::ui::Canvas::ForceUpdateCanvases();
    const auto& v = t->mesh().vertices;
    ASSERT_EQ(v.size(), 12u);
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
    for (size_t q = 0; q < 12; q += 6) {
        // The six vertices run upper left, upper right, lower right, lower right, lower left,
        // upper left, so 0, 1 and 5 are the top corners. The label's blue is replaced, not blended
        // in.
        for (size_t k : {0, 1, 5}) EXPECT_EQ(v[q + k].color, red);
        for (size_t k : {2, 3, 4}) EXPECT_EQ(v[q + k].color, green);
    }
}

TEST_F(UIMeshEffectsTest, MirrorDrawsTheImageTwiceOrFourTimes) {
    auto* image = MakeGraphic("image", canvas->gameObject(), {400, 300}, {100, 50});
    auto* mirror = image->gameObject()->AddComponent<UIMirror>();
    engine::ui::Canvas::ForceUpdateCanvases();
    const auto& v = image->mesh().vertices;
    ASSERT_EQ(v.size(), 12u);
    // The left half drawn, then mirrored into the right half.
    EXPECT_FLOAT_EQ(v[0].position.x, -50);
    EXPECT_FLOAT_EQ(v[2].position.x, 0);
    // Vertex 6 is the copy of vertex 0, reflected about the centre from -50 to 50.
    EXPECT_FLOAT_EQ(v[6].position.x, 50);
    mirror->_mirrorType = UIMirror::MirrorType::Quarter;
    // Writing _mirrorType marks nothing dirty by itself, so the rebuild has to be asked for. Four
    // quads of six vertices then make 24.
    image->SetVerticesDirty();
    engine::ui::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(image->mesh().vertices.size(), 24u);
    // A sliced image stays as it is.
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->width = 100;
    sprite->height = 50;
    sprite->border = {10, 10, 10, 10};
    image->set_sprite(engine::Ref<engine::Sprite>(sprite));
    image->set_type(engine::ui::Image::Type::Sliced);
    engine::ui::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(image->mesh().vertices.size(), 9u * 4u);  // nine quads, as the image made them
    // Native size: a 100 x 50 sprite at 100 pixels per unit, mirrored sideways.
    image->set_type(engine::ui::Image::Type::Simple);
    mirror->_mirrorType = UIMirror::MirrorType::Horizontal;
    mirror->SetNativeSize();
    // 100 / 100 = 1 is doubled to 2 across, while 50 / 100 = 0.5 stays as it is.
    EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{2, 0.5f}));
}

TEST_F(UIMeshEffectsTest, OutlinePacksItsColourAndGrowsEachQuad) {
    auto* image = MakeGraphic("image", canvas->gameObject(), {400, 300}, {10, 10});
    auto* outline = image->gameObject()->AddComponent<ShaderOutLine>();
    outline->effectColor = {1, 0, 0.5f, 1};
    outline->effectDistance = {10, 0};
    Frames(1);
    // Masked, so the canvas may have other channels switched on as well.
    EXPECT_EQ(canvas->additionalShaderChannels & ShaderOutLine::SHADER_CHANNELS, ShaderOutLine::SHADER_CHANNELS);
    const auto& v = image->mesh().vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].uv3.x, 255.45f);
    EXPECT_FLOAT_EQ(v[0].uv3.y, 0.9f);
    // Twice its size about its centre; the sampling bounds from before.
    EXPECT_FLOAT_EQ(v[0].position.x, -10);
    EXPECT_FLOAT_EQ(v[2].position.x, 10);
    EXPECT_EQ(v[0].uv1, (engine::Vector4{0, 0, 0, 0}));
    EXPECT_EQ(v[0].uv2, (engine::Vector4{1, 1, 0, 0}));
    // Not a whole number of quads: left alone.
    engine::ui::VertexHelper odd;
    for (int i = 0; i < 3; ++i) odd.AddVert({1, 1, 0}, Color32{255, 255, 255, 255}, {});
    // Called directly on three vertices, one short of a quad; neither the position nor uv3 may
    // change.
    outline->Outline1(odd, outline->effectColor, {10, 10});
    UIVertex u;
    odd.PopulateUIVertex(u, 0);
    EXPECT_EQ(u.position, (engine::Vector3{1, 1, 0}));
    EXPECT_EQ(u.uv3, (engine::Vector4{}));
    // Without the outline material the graphic keeps its own.
    auto base = engine::ui::Graphic::defaultGraphicMaterial();
    EXPECT_EQ(outline->GetModifiedMaterial(base).Get(), base.Get());
}

TEST_F(UIMeshEffectsTest, PolygonAndEmptyImagesTakeHitsWithoutDrawing) {
    EXPECT_TRUE(UIPolygon::ContainsPoint({{0, 0}, {10, 0}, {0, 10}}, {1, 1}));
    // The slanted side is x + y = 10. The point (6, 6) adds up to 12 and is outside, though it
    // lies within the triangle's bounding box.
    EXPECT_FALSE(UIPolygon::ContainsPoint({{0, 0}, {10, 0}, {0, 10}}, {6, 6}));
    auto* polygon = MakeGraphic<UIPolygon>("polygon", canvas->gameObject(), {400, 300}, {20, 20});
    polygon->gameObject()->AddComponent<engine::PolygonCollider2D>()->points = {{0, 0}, {10, 0}, {0, 10}};
    auto* empty = MakeGraphic<EmptyImage>("empty", canvas->gameObject(), {100, 100}, {20, 20});
    Frames(1);
    EXPECT_TRUE(polygon->mesh().vertices.empty());
    EXPECT_TRUE(empty->mesh().vertices.empty());
    auto hitAt = [&](Vector2 p) {
        std::vector<engine::RaycastResult> hits;
        engine::EventSystem::RaycastAll(p, hits);
        // The first hit is the one that counts; an empty string stands for no hit.
        return hits.empty() ? std::string() : hits[0].gameObject->name();
    };
    EXPECT_EQ(hitAt({401, 301}), "polygon");
    // Polygon points are relative to the graphic's centre, so this is (6, 6): inside the 20 x 20
    // rectangle but outside the triangle. The rectangle alone must not take the hit.
    EXPECT_EQ(hitAt({406, 306}), "");
    EXPECT_EQ(hitAt({95, 95}), "empty");
}

TEST_F(UIMeshEffectsTest, DepthSetsTheSortingOrder) {
    auto* ui = engine::GameObject::Create("panel");
    auto* depth = ui->AddComponent<UIDepth>();
    depth->isUI = true;
    auto* world = engine::GameObject::Create("model");
    // The order is set after the component was added and is expected to apply once a frame has
    // run.
    world->AddComponent<UIDepth>()->order = 3;
    auto* hidden = engine::GameObject::Create("part", world);
    auto* renderer = hidden->AddComponent<engine::MeshRenderer>();
    // An inactive child must get the order too, or it would sort wrongly when it is shown later.
    hidden->SetActive(false);
    Frames(1);
    auto* c = ui->GetComponent<engine::ui::Canvas>();
    // The panel was made without a canvas or raycaster, so both must have been added by UIDepth
    // because isUI is set.
    ASSERT_NE(c, nullptr);
    EXPECT_NE(ui->GetComponent<engine::ui::GraphicRaycaster>(), nullptr);
    EXPECT_TRUE(c->overrideSorting);
    EXPECT_EQ(c->sortingOrder, 8);
    EXPECT_EQ(renderer->sortingOrder, 3);
}
