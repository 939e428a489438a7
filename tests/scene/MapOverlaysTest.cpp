/*
 * Checks the map overlays: the colour table, the tilt stretch, billboards and flag text labels.
 * Two plain tests check static arithmetic first; the rest run inside an engine fixture, where
 * objects are built, fields filled, and Frames(n) steps the engine so that start, late update and
 * end-of-frame work happen. Cells and flags are built inactive and then activated, so their
 * components wake with their fields already set. Textures are read back through the renderer's
 * property block, and an engine Ref turning false is how a test sees that an object was destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/IndexColor.h"
#include "world/MapRoate.h"

using namespace bx;

// The texel is x = index % 32, y = index / 32: 33 gives (1, 1) and 1023 gives (31, 31), the last
// cell of the 32 by 32 table.
TEST(IndexColorTable, CellIndicesRunRowByRowAndIndicesOffTheTableAreRefused) {
    struct Case {
        int32_t index;
        IndexColor::Texel texel;
    } cases[] = {{0, {0, 0}}, {31, {31, 0}}, {32, {0, 1}}, {33, {1, 1}}, {1023, {31, 31}}};
    for (auto& c : cases) EXPECT_EQ(IndexColor::TexelOf(c.index), c.texel) << c.index;
    for (int32_t bad : {-1, 1024, INT32_MIN, INT32_MAX}) {
        // Caught by hand because the message is checked too. ADD_FAILURE does not end the test, so
        // the remaining bad values still run.
        try {
            IndexColor::TexelOf(bad);
            ADD_FAILURE() << bad << " accepted";
        } catch (const engine::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find("colour index " + std::to_string(bad)), std::string::npos) << e.what();
        }
    }
}

// The expected values fit 0.5 / sin(30 - tilt) in degrees: tilt 0 gives 0.5 / sin 30 = 1, -30
// gives 0.5 / sin 60 = 0.57735, -60 gives 0.5 / sin 90 = 0.5. The second argument is the last
// stretch; the 7 passed here must not show up in a usable result.
TEST(MapRoateStretch, StretchFollowsTheTiltAndKeepsTheLastUsableOne) {
    EXPECT_FLOAT_EQ(MapRoate::Stretch(0, 7), 1.0f);
    EXPECT_NEAR(MapRoate::Stretch(-30, 7), 0.57735f, 1e-5f);
    EXPECT_NEAR(MapRoate::Stretch(-60, 7), 0.5f, 1e-5f);
    EXPECT_NEAR(MapRoate::Stretch(20, 7), 0.5f / std::sin(10 * 3.1415927f / 180), 1e-5f);
    // For these tilts 30 - tilt is 0, -180, 180 and -360, where the sine is zero and no stretch
    // exists. The last stretch must come back exactly, even where a float sine of 180 degrees is
    // only close to zero.
    for (int32_t flat : {30, 210, -150, 390}) {
        SCOPED_TRACE(flat);
        EXPECT_EQ(MapRoate::Stretch(flat, 0.8f), 0.8f);
    }
    // Here 30 - tilt does not fit in an int32_t, so the angle has to be formed without
    // overflowing.
    EXPECT_TRUE(std::isfinite(MapRoate::Stretch(INT32_MIN, 1)));
}

// ---- the components ----

#include <memory>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MaterialPropertyBlock.h"
#include "engine/Renderer.h"
#include "scene/SceneExpect.h"
#include "support/TestEngine.h"
#include "world/BillBoard.h"

namespace {
using engine::GameObject;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) { scenetest::ExpectNear(a, b, tolerance); }

// Cell fills material and renderer, and a further call replaces both, so a test reads the ones of
// its latest cell.
class MapOverlays : public bxtest::EngineFixture {
protected:
    // A map cell whose renderer's material declares `property`, with the
    // colour table woken on it.
    IndexColor* Cell(const std::string& property, bool withRenderer = true) {
        auto* obj = GameObject::Create("cell");
        obj->SetActive(false);  // filled before it wakes, as a template is
        material = std::make_shared<engine::Material>();
        material->Declare(property);
        renderer = obj->AddComponent<engine::MeshRenderer>();
        renderer->set_sharedMaterial(engine::Ref<engine::Material>(material));
        auto* c = obj->AddComponent<IndexColor>();
        // Without this assignment the MeshRenderer still sits on the object; only the component's
        // field is empty.
        if (withRenderer) c->Renderer = renderer;
        obj->SetActive(true);
        return c;
    }
    std::shared_ptr<engine::Material> material;
    engine::MeshRenderer* renderer = nullptr;
};

// Reads the texture from a copy of the renderer's block. The result is a Ref, so a caller can hold
// it and see it turn false once the texture is destroyed.
engine::Ref<engine::Texture> BlockTexture(engine::Renderer& r, const std::string& name) {
    engine::MaterialPropertyBlock block;
    r.GetPropertyBlock(block);
    return block.GetTexture(name);
}
}  // namespace

TEST_F(MapOverlays, TheColourTableGoesToTheRendererThroughItsBlockAndUploadsOncePerFrame) {
    auto* cell = Cell("_IndexTex");
    engine::Texture2D* table = cell->table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->width, 32);
    EXPECT_EQ(table->height, 32);
    EXPECT_EQ(table->filterMode, engine::FilterMode::Point);
    EXPECT_EQ(table->mipmapCount, 1);
    // The first upload belongs to waking, before any frame has run.
    EXPECT_EQ(table->uploadCount(), 1);
    EXPECT_EQ(engine::Color32(table->GetPixel(31, 31)), engine::Color32(128, 128, 128, 0));
    EXPECT_EQ(BlockTexture(*renderer, "_IndexTex").Get(), table);
    // The material stays shared and untouched.
    EXPECT_FALSE(renderer->hasInstancedMaterials());
    EXPECT_FALSE(material->GetTexture("_IndexTex"));

    // Indices 33, 34 and 1023 land on texels (1, 1), (2, 1) and (31, 31). The three changes must
    // share a single upload, taking the count from 1 to 2.
    cell->SetColor(33, engine::Color::red());
    cell->SetColor(34, engine::Color::green());
    cell->SetColor(1023, engine::Color::blue());
    EXPECT_EQ(table->uploadCount(), 1);  // not before the frame's end
    Frames(1);
    EXPECT_EQ(table->uploadCount(), 2);
    EXPECT_EQ(engine::Color32(table->GetPixel(1, 1)), engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(engine::Color32(table->GetPixel(2, 1)), engine::Color32(0, 255, 0, 255));
    EXPECT_EQ(engine::Color32(table->GetPixel(31, 31)), engine::Color32(0, 0, 255, 255));
    Frames(2);
    EXPECT_EQ(table->uploadCount(), 2);  // nothing changed since

    // An index off the table is refused and changes nothing.
    EXPECT_THROW(cell->SetColor(1024, engine::Color::white()), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(cell->SetColor(-1, engine::Color::white()), engine::ArgumentOutOfRangeException);
    // A frame has to pass here: a refused index that still marked the table as changed would only
    // show as a third upload at the frame's end.
    Frames(1);
    EXPECT_EQ(table->uploadCount(), 2);
    EXPECT_EQ(engine::Color32(table->GetPixel(0, 0)), engine::Color32(128, 128, 128, 0));

    // The table goes with the component.
    engine::Ref<engine::Texture> held = BlockTexture(*renderer, "_IndexTex");
    engine::Object::DestroyImmediate(cell);
    Frames(1);
    EXPECT_FALSE(held);
}

TEST_F(MapOverlays, WithoutTheTablePropertyOrARendererThereIsNoTableAndSetColorIsSilent) {
    // Each pass breaks one condition only: first a renderer whose material lacks _IndexTex, then
    // the right property with no renderer assigned.
    for (bool withRenderer : {true, false}) {
        SCOPED_TRACE(withRenderer);
        auto* cell = Cell(withRenderer ? "_MainTex" : "_IndexTex", withRenderer);
        EXPECT_EQ(cell->table(), nullptr);
        EXPECT_NO_THROW(cell->SetColor(5, engine::Color::red()));
        Frames(1);
        EXPECT_FALSE(renderer->HasPropertyBlock());
    }
}

TEST_F(MapOverlays, MapRoateTiltsTheRendererParentsAndStretchesTheirHeight) {
    auto* root = GameObject::Create("city");
    root->AddComponent<engine::MeshRenderer>();  // on the scene root: no parent to tilt
    auto* a = GameObject::Create("a", root);
    a->transform().set_localScale({1, 2, 1});
    GameObject::Create("a1", a)->AddComponent<engine::MeshRenderer>();
    GameObject::Create("a2", a)->AddComponent<engine::MeshRenderer>();
    auto* b = GameObject::Create("b", root);
    b->transform().set_localScale({2, 1, 3});
    GameObject::Create("b1", b)->AddComponent<engine::MeshRenderer>();
    auto* hidden = GameObject::Create("hidden", root);
    GameObject::Create("h1", hidden)->AddComponent<engine::MeshRenderer>();
    hidden->SetActive(false);
    auto* tilt = root->AddComponent<MapRoate>();
    EXPECT_FALSE(tilt->enabled());

    tilt->Create();  // at a tilt of 0 the base is the scale itself
    ASSERT_EQ(tilt->objList.size(), 3u);  // one entry per renderer, the hidden and the root's left out
    EXPECT_EQ(tilt->objList[0].Get(), a);
    EXPECT_EQ(tilt->objList[1].Get(), a);
    // Object a is listed twice, once for each of its two child renderers, so Refresh visits it
    // twice.
    EXPECT_EQ(tilt->objList[2].Get(), b);
    ExpectNear(tilt->scaleList[0], {1, 2, 1});

    tilt->_roate = -30;
    tilt->Refresh();
    // The height is set from the stored base, not multiplied onto the current scale: 2 * 0.57735 =
    // 1.1547 even though a is visited twice. Only y changes.
    ExpectNear(a->transform().localScale(), {1, 2 * 0.57735f, 1});
    ExpectNear(b->transform().localScale(), {2, 0.57735f, 3});
    // Euler angles read back from 0 to 360, so a tilt of -30 appears as 330.
    ExpectNear(a->transform().localEulerAngles(), {330, 0, 0}, 1e-3f);
    ExpectNear(a->transform().up(), {0, std::cos(-30 * 3.1415927f / 180), std::sin(-30 * 3.1415927f / 180)});

    // Read again at that tilt, the base is the untilted scale; Refresh gives back what it read.
    tilt->Create();
    ExpectNear(tilt->scaleList[0], {1, 2, 1});
    tilt->Refresh();
    ExpectNear(a->transform().localScale(), {1, 2 * 0.57735f, 1});

    // A tilt with no usable stretch keeps the last one.
    tilt->_roate = 30;
    tilt->Refresh();
    ExpectNear(a->transform().localScale(), {1, 2 * 0.57735f, 1});
    ExpectNear(a->transform().localEulerAngles(), {30, 0, 0}, 1e-3f);
    tilt->_roate = 0;
    tilt->Refresh();
    ExpectNear(a->transform().localScale(), {1, 2, 1});
}

TEST_F(MapOverlays, BillboardsTurnTowardTheMainCameraByTheirMode) {
    using Mode = _BillBoard::BillBoardType;
    auto* cam = GameObject::Create("camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->transform().set_position({0, 10, -10});
    cam->transform().set_rotation(engine::Quaternion::Euler(45, 30, 0));
    const Vector3 at{2, 0, 0};
    const auto& c = cam->transform();
    // The camera's yaw is 30, and facing back toward it adds 180. With the pitch dropped, the
    // forward is (sin 210, 0, cos 210), about (-0.5, 0, -0.87).
    const float r210 = 210 * 3.1415927f / 180;
    struct Case {
        Mode mode;
        Vector3 forward, up;  // up (0, 0, 0): not checked
    } cases[] = {
        {Mode::ByRotation, c.forward() * -1.0f, c.up()},
        {Mode::ByMove, (c.position() - at).normalized(), {}},
        {Mode::ByMoveIgnoreY, Vector3(-2, 0, -10).normalized(), {0, 1, 0}},
        {Mode::ByMoveIgnoreX, Vector3(0, 10, -10).normalized(), {}},
        {Mode::ByRotationIgnoreX, {std::sin(r210), 0, std::cos(r210)}, {0, 1, 0}},
    };
    // The camera offset from the billboard is (-2, 10, -10). The move modes normalise it whole,
    // without its y, or without its x.
    for (auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        auto* late = GameObject::Create("flag");
        late->transform().set_position(at);
        // The mode is set after the component was added to an active object, so it has to be read
        // when the frame runs, not on waking.
        late->AddComponent<_BillBoard>()->Type = k.mode;
        auto* each = GameObject::Create("label");
        each->transform().set_position(at);
        each->AddComponent<_BillBoard_UpdatePerFrame>()->Type = k.mode;
        Frames(1);
        ExpectNear(late->transform().forward(), k.forward);
        if (k.up != Vector3()) ExpectNear(late->transform().up(), k.up);
        // The per-frame one knows modes 0 to 3 only.
        ExpectNear(each->transform().forward(), k.mode == Mode::ByRotationIgnoreX ? Vector3::forward() : k.forward);
    }
}

TEST_F(MapOverlays, ABillboardRightBelowItsCameraKeepsItsRotationInTheVerticalModes) {
    auto* cam = GameObject::Create("camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->transform().set_position({0, 10, 0});  // no horizontal offset: mode 2 has no forward
    auto* flag = GameObject::Create("flag");
    // A yaw of 40 differs from the default rotation, so keeping it can be told apart from a reset
    // to identity. The comparison is exact because nothing should write the rotation.
    flag->transform().set_rotation(engine::Quaternion::Euler(0, 40, 0));
    flag->AddComponent<_BillBoard>()->Type = _BillBoard::BillBoardType::ByMoveIgnoreY;
    Frames(1);
    EXPECT_EQ(flag->transform().rotation(), engine::Quaternion::Euler(0, 40, 0));
}

TEST_F(MapOverlays, ABillboardWithoutAMainCameraAtStartStaysStill) {
    auto* flag = GameObject::Create("flag");
    flag->AddComponent<_BillBoard>()->Type = _BillBoard::BillBoardType::ByMove;
    // This frame starts the billboard while no camera exists. The one added later is not picked
    // up; if it were, ByMove would turn the flag's forward to -z.
    Frames(1);
    auto* cam = GameObject::Create("camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->transform().set_position({0, 0, -10});
    Frames(2);
    ExpectNear(flag->transform().forward(), Vector3::forward());
    EXPECT_EQ(flag->transform().rotation(), engine::Quaternion::identity());
}

// ---- flag labels ----

#include <filesystem>

#include "res/BxResUnit.h"
#include "world/FlagText.h"

namespace {
class FlagLabels : public bxtest::EngineFixture {
protected:
    // The resource runtime's caches outlive an engine: each test starts from
    // the process's first state.
    void SetUp() override {
        EngineFixture::SetUp();
        // Comes after the base set-up, and clears what bundles and assets an earlier test left
        // cached.
        bx::BxResUnit::Reset();
    }
    // A flag with its mesh and label, hidden until shown.
    FlagText* Flag(const std::string& text) {
        auto* flag = GameObject::Create("flag");
        flag->SetActive(false);
        flag->AddComponent<engine::MeshRenderer>();
        auto* label = flag->AddComponent<FlagText>();
        label->set_TextStr(text);
        return label;
    }
    // Shows or hides the flag from inside a frame, as gameplay code does.
    void SetShownInAFrame(FlagText* label, bool shown) {
        // The system runs in each frame until removed; done limits it to one switch. It captures
        // locals by reference, so it must be removed before this function returns.
        bool done = false;
        int id = eng->AddFrameSystem([&] {
            if (!done) label->gameObject()->SetActive(shown);
            done = true;
        });
        Frames(1);
        eng->RemoveFrameSystem(id);
    }
    engine::Ref<engine::Texture> Shown(FlagText* label) {
        return BlockTexture(*label->GetComponent<engine::MeshRenderer>(), "_Texture_text");
    }
};
}  // namespace

TEST_F(FlagLabels, ALabelRendersItsTextOnceIntoItsOwnTextureAndDropsTheRenderingObjects) {
    auto* label = Flag("Rome");
    SetShownInAFrame(label, true);
    engine::RenderTexture* image = label->texture();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 64);
    EXPECT_EQ(image->depth, 0);
    EXPECT_EQ(image->format, engine::RenderTextureFormat::ARGB4444);
    EXPECT_EQ(Shown(label).Get(), image);
    ASSERT_NE(label->instance(), nullptr);
    auto* camera = label->instance()->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->targetTexture.Get(), image);
    EXPECT_EQ(camera->renderCount(), 1);  // at the end of the frame it was shown in
    auto* text = label->instance()->transform().GetChild(0)->GetChild(0)->gameObject()->GetComponent<engine::ui::Text>();
    EXPECT_EQ(text->text, "Rome");
    label->set_TextStr("Paris");  // reaches the instance while it lives
    EXPECT_EQ(text->text, "Paris");

    // The raw camera pointer is not usable after the next frame destroys the instance; the Ref can
    // still be asked.
    engine::Ref<engine::Camera> cameraRef(camera);
    Frames(1);
    EXPECT_EQ(label->instance(), nullptr);
    EXPECT_FALSE(cameraRef);
    EXPECT_TRUE(engine::Camera::allCameras().empty());
    EXPECT_EQ(Shown(label).Get(), image);  // the image stays
    Frames(3);
    EXPECT_EQ(label->texture(), image);

    // Hidden, the label lets its texture go; shown again it renders the text
    // it has now into a new one.
    engine::Ref<engine::Texture> old = Shown(label);
    SetShownInAFrame(label, false);
    EXPECT_EQ(label->texture(), nullptr);
    EXPECT_FALSE(old);
    // The new instance must take the label's stored text, Paris, although the first image was
    // rendered while it was still Rome.
    SetShownInAFrame(label, true);
    ASSERT_NE(label->texture(), nullptr);
    EXPECT_EQ(Shown(label).Get(), label->texture());
    ASSERT_NE(label->instance(), nullptr);
    EXPECT_EQ(label->instance()->transform().GetChild(0)->GetChild(0)->gameObject()->GetComponent<engine::ui::Text>()->text,
              "Paris");
}

TEST_F(FlagLabels, WithoutItsTemplateALabelHasNoTextureAndTheNextLabelTriesAgain) {
    namespace fs = std::filesystem;
    const fs::path bundle = fs::path(readOnly) / "AssetBundle/p/pfb_flag_text.abundle";
    const fs::path aside = fs::path(writable) / "pfb_flag_text.abundle";
    // Moving the bundle away makes the template's load fail. The checks up to the move back are
    // EXPECTs, since a fatal ASSERT would leave the test with the bundle still aside.
    fs::rename(bundle, aside);
    auto* first = Flag("Rome");
    SetShownInAFrame(first, true);
    EXPECT_EQ(first->texture(), nullptr);
    EXPECT_EQ(first->instance(), nullptr);
    EXPECT_FALSE(Shown(first));
    EXPECT_TRUE(log->Contains("PFB_flag_text"));

    fs::rename(aside, bundle);
    // The failed load must not be remembered: with the bundle back, a second label in the same run
    // gets its texture.
    auto* second = Flag("Oslo");
    SetShownInAFrame(second, true);
    EXPECT_NE(second->texture(), nullptr);
}
