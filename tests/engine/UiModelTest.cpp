// The UI model: rect layout, canvases and the scaler, graphics and their
// vertex streams, raycast order, pointer events, widgets and UI events.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "support/UiScene.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Lays out small canvases and checks rects, built meshes, hit order and the events that pointer
// input causes. Rect and mesh values can often be read at once or after a direct Rebuild, while
// canvas scale and root placement need a frame first. Pointer tests go through Press, MoveTo,
// Release and Tap: the point is raycast, the nearest handler up the hierarchy takes the event, and
// probes or widget listeners log it in a list. Positions are screen pixels on a 1334 x 750 screen
// unless a test sets another, so its centre is (667, 375).
class UiModelTest : public bxtest::UiSceneFixture {};

// Raycasts at once, without a frame or fed input, and returns the object names in the order
// reported, topmost first. Where nothing is hit the list is empty.
std::vector<std::string> Hits(Vector2 at) {
    std::vector<RaycastResult> results;
    EventSystem::RaycastAll(at, results);
    std::vector<std::string> names;
    for (auto& r : results) names.push_back(r.gameObject->name());
    return names;
}

// ---- layout ----

TEST_F(UiModelTest, RectsFollowTheirAnchorsWhenTheParentResizes) {
    auto* canvas = MakeCanvas("canvas");
    auto* panel = RectTransform::Of(GameObject::Create("panel", canvas->gameObject()));
    panel->set_sizeDelta({400, 200});
    // A bar stretched along the panel's top edge, hanging below it.
    auto* bar = RectTransform::Of(GameObject::Create("bar", panel->gameObject()));
    bar->set_anchorMin({0, 1});
    bar->set_anchorMax({1, 1});
    bar->set_pivot({0.5f, 1});
    // On a stretched axis the size delta is added to the span of the anchors: 400 - 20 = 380 wide.
    // The y anchors coincide, so there 30 is the height itself.
    bar->set_sizeDelta({-20, 30});
    bar->set_anchoredPosition({0, -5});
    // The rect is measured from the pivot, here the middle of the bar's top edge: it runs 190 to
    // either side and 30 down.
    EXPECT_EQ(bar->rect(), Rect(-190, -30, 380, 30));
    // The panel's top edge is 100 above its centre, and the anchored position takes 5 off.
    EXPECT_EQ(Vector2(bar->transform().localPosition()), (Vector2{0, 95}));
    panel->set_sizeDelta({400, 600});
    EXPECT_EQ(bar->anchoredPosition(), (Vector2{0, -5}));  // kept; the bar moved with the top edge
    EXPECT_EQ(Vector2(bar->transform().localPosition()), (Vector2{0, 295}));
    // Moving the transform moves the anchored position with it.
    bar->transform().set_localPosition({10, 300, 0});
    // The local y of 300 is just the panel's top edge, 600 / 2, so no vertical offset is left.
    EXPECT_EQ(bar->anchoredPosition(), (Vector2{10, 0}));
    Vector2 local;
    Frames(1);  // the canvas places its root in screen pixels
    Vector3 corners[4];
    panel->GetWorldCorners(corners);
    // Corner 0 is the lower left one: the centre (667, 375) less half the size, (200, 300), gives
    // (467, 75).
    EXPECT_EQ(Vector2(corners[0]), (Vector2{1334 / 2.0f - 200, 375 - 300}));
    // The null camera fits an overlay canvas, whose world positions already are screen pixels. The
    // local point counts from the panel's pivot, so the screen centre gives zero.
    EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, {667, 375}, nullptr, local));
    EXPECT_EQ(local, Vector2::zero());
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*panel, {667 + 199, 375}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*panel, {667 + 201, 375}, nullptr));
    // A second rect transform on one object is refused.
    EXPECT_THROW(panel->gameObject()->AddComponent<RectTransform>(), InvalidOperationException);
}

TEST_F(UiModelTest, CanvasesCoverTheScreenOrTheirCamerasViewportAtTheScalersScale) {
    Screen::SetResolution(2048, 1536);
    auto* canvas = MakeCanvas("canvas");
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1334, 750};
    // 0 follows the width alone and 1 the height alone.
    scaler->matchWidthOrHeight = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 2048 / 1334.0f);
    auto* root = RectTransform::Of(canvas->gameObject());
    EXPECT_NEAR(root->rect().width, 1334, 1e-3f);
    // The root is measured in canvas units, pixels divided by the scale: 1536 / 1.535 is about
    // 1000.5, so the height does not come out as the reference 750.
    EXPECT_NEAR(root->rect().height, 1536 / (2048 / 1334.0f), 1e-3f);
    EXPECT_EQ(Vector2(canvas->transform().position()), (Vector2{1024, 768}));
    scaler->matchWidthOrHeight = 1;  // match the height
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1536 / 750.0f);
    scaler->matchWidthOrHeight = 0.5f;  // halfway in log space
    // ComputeScale can be asked directly, without a frame. Halfway in log space is the geometric
    // mean: the root of 1.535 * 2.048 is about 1.773, where a plain average would give 1.792.
    EXPECT_NEAR(scaler->ComputeScale({2048, 1536}, 160), std::sqrt((2048 / 1334.0f) * (1536 / 750.0f)), 1e-4f);
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    // Expand takes the smaller of the ratios 1.535 and 2.048, so that the whole reference area
    // still fits on the screen.
    EXPECT_FLOAT_EQ(scaler->ComputeScale({2048, 1536}, 160), 2048 / 1334.0f);
    // No pixels on a side, or no reference size: that side counts as matched.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 0;
    // The width ratio would be 0 / 1334 = 0, which has no logarithm and would make a scale that
    // cannot be divided by; the side counts as ratio 1 instead.
    EXPECT_FLOAT_EQ(scaler->ComputeScale({0, 1536}, 160), 1);

    // A camera canvas covers its camera's pixel rect, and takes hits only there.
    auto* camObject = GameObject::Create("cam");
    auto* cam = camObject->AddComponent<Camera>();
    // In pixels the viewport runs from y 0.25 * 1536 = 384 up to 1152.
    cam->rect = {0, 0.25f, 1, 0.5f};
    auto* viewCanvas = MakeCanvas("view");
    viewCanvas->renderMode = RenderMode::ScreenSpaceCamera;
    viewCanvas->worldCamera = Ref<Camera>(cam);
    auto* full = RectTransform::Of(GameObject::Create("full", viewCanvas->gameObject()));
    full->set_anchorMin({0, 0});
    full->set_anchorMax({1, 1});
    full->set_sizeDelta({0, 0});
    full->gameObject()->AddComponent<Image>();
    Frames(1);
    // This canvas has no scaler, so its units are the viewport's pixels: 2048 wide and 1536 / 2
    // high.
    EXPECT_EQ(full->rect().size(), (Vector2{2048, 768}));
    EXPECT_EQ(Hits({1024, 768}), (std::vector<std::string>{"full"}));
    EXPECT_TRUE(Hits({1024, 100}).empty());  // in the bar below the camera's viewport
}

// ---- graphics ----

class Squash : public BaseMeshEffect {
public:
    float k = 0.5f;
    // Reads each vertex into a local copy, changes it and writes it back. The count and order of
    // vertices stay as they were, so the triangle indices remain valid.
    void ModifyMesh(VertexHelper& vh) override {
        UIVertex v;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            vh.PopulateUIVertex(v, i);
            v.position.y *= k;
            vh.SetUIVertex(v, i);
        }
    }
};

// Works on the unrolled mesh, three vertices to a triangle, and hands the recoloured stream back.
// The stream takes the place of the old vertices: a quad of 4 ends up as 6, not as 10.
class Paint : public BaseMeshEffect {
public:
    void ModifyMesh(VertexHelper& vh) override {
        std::vector<UIVertex> stream;
        vh.GetUIVertexStream(stream);
        for (auto& v : stream) v.color = Color32{255, 0, 0, 255};
        vh.AddUIVertexTriangleStream(stream);
    }
};

TEST_F(UiModelTest, GraphicsBuildVertexStreamsThroughTheirModifiersInOrder) {
    auto* canvas = MakeCanvas("canvas");
    auto* image = MakeGraphic("image", canvas->gameObject(), {667, 375}, {100, 40});
    image->color = {0, 0, 1, 1};
    Frames(1);
    // An assertion that stops the test, since the lines below index into the vertices.
    ASSERT_EQ(image->mesh().vertices.size(), 4u);  // one quad
    EXPECT_EQ(image->mesh().indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    // Vertices are relative to the pivot in the middle, so a 100 x 40 image runs from (-50, -20)
    // at vertex 0 to (50, 20) at the opposite vertex 2.
    EXPECT_EQ(image->mesh().vertices[0].position, (Vector3{-50, -20, 0}));
    EXPECT_EQ(image->mesh().vertices[2].position, (Vector3{50, 20, 0}));
    EXPECT_EQ(image->mesh().vertices[1].color, (Color32{0, 0, 255, 255}));
    // Later checks compare against this count, so it does not matter how many builds the setup
    // took.
    int builds = image->rebuildCount();
    Frames(1);
    EXPECT_EQ(image->rebuildCount(), builds);  // nothing changed, no rebuild
    image->color = Color::white();
    Frames(1);
    EXPECT_EQ(image->rebuildCount(), builds + 1);

    // Modifiers in component order; a disabled one does nothing.
    auto* squash = image->gameObject()->AddComponent<Squash>();
    image->gameObject()->AddComponent<Paint>();
    // Builds at once instead of waiting for the next frame. Squash was added before Paint, so it
    // still sees the four shared vertices.
    image->Rebuild();
    ASSERT_EQ(image->mesh().vertices.size(), 6u);  // now a triangle stream
    // The quad's first triangle is 0, 1, 2, so stream entry 2 is still the upper right corner: 20
    // * 0.5 = 10.
    EXPECT_FLOAT_EQ(image->mesh().vertices[2].position.y, 10);
    EXPECT_EQ(image->mesh().vertices[0].color, (Color32{255, 0, 0, 255}));
    squash->set_enabled(false);
    // Switching a modifier off marks the graphic dirty by itself, and the next frame then rebuilds
    // without the squash.
    EXPECT_TRUE(image->verticesDirty());
    Frames(1);
    EXPECT_FLOAT_EQ(image->mesh().vertices[2].position.y, 20);

    // A sliced sprite with borders: nine quads, the middle one left out on request.
    auto sprite = std::make_shared<Sprite>();
    sprite->width = sprite->height = 30;
    sprite->border = {10, 10, 10, 10};
    auto* sliced = MakeGraphic("sliced", canvas->gameObject(), {200, 200}, {90, 60});
    sliced->set_sprite(Ref<Sprite>(sprite));
    sliced->set_type(Image::Type::Sliced);
    sliced->Rebuild();
    // Nine quads of four vertices each; without the centre, eight quads make the 32 below.
    EXPECT_EQ(sliced->mesh().vertices.size(), 36u);
    EXPECT_FLOAT_EQ(sliced->mesh().vertices[4].uv0.y, 1 / 3.0f);  // the second quad starts at the lower border
    sliced->set_fillCenter(false);
    sliced->Rebuild();
    EXPECT_EQ(sliced->mesh().vertices.size(), 32u);
    EXPECT_EQ(sliced->spriteName, sprite->name());
    sliced->set_type(Image::Type::Filled);
    sliced->set_fillAmount(0.25f);
    sliced->Rebuild();
    // A quarter of the 90 wide image is filled from the left edge: -45 + 22.5 = -22.5.
    EXPECT_FLOAT_EQ(sliced->mesh().vertices[2].position.x, -45 + 90 * 0.25f);
    sliced->SetNativeSize();
    EXPECT_EQ(sliced->rectTransform()->sizeDelta(), (Vector2{30, 30}));

    auto* raw = MakeGraphic<RawImage>("raw", canvas->gameObject(), {300, 300}, {10, 10});
    raw->set_uvRect({0.5f, 0, 0.5f, 1});
    raw->Rebuild();
    EXPECT_FLOAT_EQ(raw->mesh().vertices[0].uv0.x, 0.5f);
    // A fresh helper holds no vertices, so the triangle names ones that do not exist.
    EXPECT_THROW(VertexHelper().AddTriangle(0, 1, 2), ArgumentOutOfRangeException);
}

// ---- raycasts ----

TEST_F(UiModelTest, RaycastsListGraphicsTopmostFirstAcrossCanvases) {
    auto* low = MakeCanvas("low", 0);
    auto* high = MakeCanvas("high", 5);
    MakeGraphic("low.back", low->gameObject(), {500, 400}, {200, 200});
    auto* front = MakeGraphic("low.front", low->gameObject(), {500, 400}, {200, 200});
    // Covers x 475 to 525, so the hit at x 420 further down passes beside it. The high item starts
    // at 450 and is missed there too.
    MakeGraphic("low.front.child", front->gameObject(), {500, 400}, {50, 50});
    MakeGraphic("high.item", high->gameObject(), {550, 400}, {200, 200});
    auto* hidden = MakeGraphic("low.hidden", low->gameObject(), {500, 400}, {200, 200});
    // It is the last sibling and would be the topmost hit of its canvas if it still took raycasts.
    hidden->raycastTarget = false;
    // A canvas without a raycaster takes no hits.
    auto* silent = GameObject::Create("silent");
    // Given the highest order, so its item would head the list if the canvas were counted.
    silent->AddComponent<Canvas>()->sortingOrder = 9;
    MakeGraphic("silent.item", silent, {500, 400}, {200, 200});
    EXPECT_EQ(Hits({500, 400}), (std::vector<std::string>{"high.item", "low.front.child", "low.front", "low.back"}));
    EXPECT_EQ(Hits({420, 400}), (std::vector<std::string>{"low.front", "low.back"}));
    high->sortingOrder = -1;  // a change of order is seen without any frame
    EXPECT_EQ(Hits({500, 400}).front(), "low.front.child");
    front->gameObject()->SetActive(false);
    // Deactivating the front graphic takes its child out of the hits as well. The other canvas now
    // has order -1 and is listed after the low one.
    EXPECT_EQ(Hits({500, 400}), (std::vector<std::string>{"low.back", "high.item"}));
    EXPECT_TRUE(Hits({10, 10}).empty());
    // A turned graphic is hit where it is drawn; one turned away is not hit.
    auto* turned = MakeGraphic("turned", high->gameObject(), {900, 400}, {200, 20});
    // The 200 x 20 strip now stands upright, covering x 890 to 910 and y 300 to 500. (900, 480) is
    // therefore a hit, while (980, 400), inside the unturned strip, is not.
    turned->transform().set_localEulerAngles({0, 0, 90});
    EXPECT_EQ(Hits({900, 480}), (std::vector<std::string>{"turned"}));
    EXPECT_TRUE(Hits({980, 400}).empty());
    // Half a turn about y covers the same pixels but shows the viewer the back, which takes no
    // hits.
    turned->transform().set_localEulerAngles({0, 180, 0});
    EXPECT_TRUE(Hits({900, 400}).empty());
}

class RoundHole : public Component, public ICanvasRaycastFilter {
public:
    // Refuses points up to and including 20 pixels from (500, 400). The centre is fixed, so the
    // filter suits just a graphic placed there.
    bool IsRaycastLocationValid(Vector2 p, const Camera*) override { return (p - Vector2{500, 400}).magnitude() > 20; }
};

TEST_F(UiModelTest, RaycastFiltersAndThreeDimensionalHits) {
    auto* canvas = MakeCanvas("canvas");
    auto* panel = MakeGraphic("panel", canvas->gameObject(), {500, 400}, {200, 200});
    panel->gameObject()->AddComponent<RoundHole>();
    EXPECT_TRUE(Hits({500, 400}).empty());
    EXPECT_EQ(Hits({550, 400}), (std::vector<std::string>{"panel"}));

    // A camera with a physics raycaster adds the colliders it sees, below the overlay.
    auto* camObject = GameObject::Create("cam");
    camObject->transform().set_position({0, 0, -10});
    camObject->AddComponent<Camera>();
    camObject->AddComponent<PhysicsRaycaster>();
    auto* model = GameObject::Create("model");
    model->AddComponent<BoxCollider>()->size = {4, 4, 4};
    // The screen's centre lies on the camera's axis, which runs through the model, and outside the
    // panel, which ends at x 600.
    EXPECT_EQ(Hits({667, 375}), (std::vector<std::string>{"model"}));
    // 117 pixels left of the centre the ray still meets the 4 unit box. The point is also about 56
    // pixels from the hole's centre, so the panel's filter lets it through.
    EXPECT_EQ(Hits({550, 375}), (std::vector<std::string>{"panel", "model"}));
}

// ---- pointer events ----

TEST_F(UiModelTest, APressAndReleaseClickTheFirstHandlerUpTheHierarchy) {
    std::vector<std::string> calls;
    auto* canvas = MakeCanvas("canvas");
    auto* button = MakeGraphic("button", canvas->gameObject(), {300, 300}, {100, 100});
    button->gameObject()->AddComponent<bxtest::EventProbe>()->calls = &calls;
    auto* label = MakeGraphic("label", button->gameObject(), {300, 300}, {50, 50});
    Tap({300, 300});  // on the label, which handles nothing: the button takes it
    EXPECT_EQ(calls, (std::vector<std::string>{"button down", "button up", "button click"}));
    // The raycast record keeps the object that was really hit, even though a parent handled the
    // press.
    EXPECT_EQ(module->GetPointerData(StandaloneInputModule::kMouseLeftId)->pointerPressRaycast.gameObject,
              label->gameObject());
    calls.clear();
    // Released elsewhere: pointer up still goes to the pressed object, no click.
    Press({300, 300});
    // A click needs the release to lead to the same handler as the press; (600, 600) is outside
    // the button, which ends at 350.
    Release({600, 600});
    EXPECT_EQ(calls, (std::vector<std::string>{"button down", "button up"}));
    calls.clear();
    // The right button: its own pointer, its own click.
    Press({300, 300}, 1);
    Release({300, 300}, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"button down", "button up", "button click"}));
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    calls.clear();
    // A disabled handler is passed over.
    button->gameObject()->GetComponent<bxtest::EventProbe>()->set_enabled(false);
    Tap({300, 300});
    EXPECT_TRUE(calls.empty());
}

class SelfDestroyer : public Component, public IPointerDownHandler {
public:
    // The parent goes at once and takes this component's own object with it, so nothing here may
    // run after the call. The event code that called it must also cope with the pressed object
    // being gone.
    void OnPointerDown(PointerEventData&) override { Object::DestroyImmediate(gameObject()->parent()); }
};

TEST_F(UiModelTest, AHandlerMayDestroyWhatThePointerIsOverAtOnce) {
    std::vector<std::string> calls;
    auto* canvas = MakeCanvas("canvas");
    auto* panel = MakeGraphic("panel", canvas->gameObject(), {300, 300}, {200, 200});
    panel->gameObject()->AddComponent<bxtest::EventProbe>()->calls = &calls;
    auto* item = MakeGraphic("item", panel->gameObject(), {300, 300}, {50, 50});
    item->gameObject()->AddComponent<SelfDestroyer>();
    Press({300, 300});  // the item takes the press and destroys its panel with itself
    // 40 pixels is enough to start a drag, so the drag path meets the destroyed objects too, and
    // the release after it does the same.
    MoveTo({340, 300});
    Release({340, 300});
    // The panel's probe heard nothing: the item was the first handler for the press, and the panel
    // was gone before the release.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Hits({300, 300}).empty());
    // No result is checked here; the pointer just has to remain usable after its objects were
    // destroyed.
    Tap({300, 300});
}

TEST_F(UiModelTest, DragsStartAtTheThresholdAndEndWithoutAClick) {
    std::vector<std::string> calls;
    auto* canvas = MakeCanvas("canvas");
    auto* area = MakeGraphic("area", canvas->gameObject(), {300, 300}, {400, 400});
    area->gameObject()->AddComponent<bxtest::EventProbe>()->calls = &calls;
    auto* target = MakeGraphic("target", canvas->gameObject(), {700, 300}, {100, 100});
    target->gameObject()->AddComponent<bxtest::EventProbe>()->calls = &calls;
    Press({300, 300});
    MoveTo({309, 300});  // 9 pixels: under the threshold of 10
    EXPECT_EQ(calls, (std::vector<std::string>{"area down"}));
    // Exactly 10 pixels from the press counts as reaching the threshold, and the begin and the
    // first drag come in the same move.
    MoveTo({310, 300});
    EXPECT_EQ(calls, (std::vector<std::string>{"area down", "area begin", "area drag"}));
    MoveTo({310, 300});  // no movement, no drag event
    MoveTo({700, 300});
    Release({700, 300});
    // The pressed object gets its up first, then the object under the pointer gets the drop, and
    // the end comes last. No click is sent.
    EXPECT_EQ(calls, (std::vector<std::string>{"area down", "area begin", "area drag", "area drag", "area up",
                                               "target drop", "area end"}));
}

TEST_F(UiModelTest, APressSelectsASelectableAndMovesSelectionOff) {
    auto* canvas = MakeCanvas("canvas");
    auto* a = MakeGraphic("a", canvas->gameObject(), {100, 100}, {100, 100})->gameObject()->AddComponent<Button>();
    auto* b = MakeGraphic("b", canvas->gameObject(), {400, 100}, {100, 100})->gameObject()->AddComponent<Button>();
    Tap({100, 100});
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), a->gameObject());
    EXPECT_TRUE(a->hasSelection());
    Tap({400, 100});
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), b->gameObject());
    EXPECT_FALSE(a->hasSelection());
    Tap({700, 700});  // on nothing: selection is dropped
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    // The press state shows on the target graphic.
    b->transition = Selectable::Transition::ColorTint;
    // Pressed and not yet released, so that the state and its tint can be read in between.
    Press({400, 100});
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    // The colour state goes into the graphic's tint, which is read apart from its own color. The
    // test never sets targetGraphic, so the button has to have one by itself.
    EXPECT_EQ(b->targetGraphic->tint(), b->colors.pressedColor);
    Release({400, 100});
    // The press also selected the button, so after the release it falls back to Selected and not
    // to its normal state.
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
}

// ---- widgets ----

TEST_F(UiModelTest, ButtonsClickOnlyWhileActiveAndInteractable) {
    auto* canvas = MakeCanvas("canvas");
    auto* button = MakeGraphic("b", canvas->gameObject(), {100, 100}, {100, 100})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    Press({100, 100}, 1);  // the right button does not click a button
    Release({100, 100}, 1);
    EXPECT_EQ(clicks, 1);
    button->set_interactable(false);
    Tap({100, 100});
    // The direct call obeys the interactable switch just as the pointer does, so the count stays
    // at 1.
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
}

TEST_F(UiModelTest, SlidersFollowThePointerAlongTheirContainer) {
    auto* canvas = MakeCanvas("canvas");
    auto* track = MakeGraphic("track", canvas->gameObject(), {300, 300}, {200, 20});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    // The fill's parent is the container along which the pointer is measured. Stretched over the
    // track with no size delta, it spans x 200 to 400.
    auto* fillArea = RectTransform::Of(GameObject::Create("fill area", track->gameObject()));
    fillArea->set_anchorMin({0, 0});
    fillArea->set_anchorMax({1, 1});
    fillArea->set_sizeDelta({0, 0});
    auto* fill = RectTransform::Of(GameObject::Create("fill", fillArea->gameObject()));
    slider->fillRect = Ref<RectTransform>(fill);
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    Press({250, 300});
    // (250 - 200) / 200 = 0.25 of the way, over the range 0 to 10. The same fraction becomes the
    // fill's right anchor.
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    EXPECT_EQ(fill->anchorMax(), (Vector2{0.25f, 1}));
    MoveTo({500, 300});  // past the end: clamped
    Release({500, 300});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // Sets the value silently, so 4 is missing from the list of seen values.
    slider->SetValueWithoutNotify(4);
    slider->wholeNumbers = true;
    // Whole numbers round 6.4 to 6, and the listener receives the rounded value.
    slider->set_value(6.4f);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10, 6}));
}

TEST_F(UiModelTest, DropdownsOpenChooseAndNotify) {
    auto* canvas = MakeCanvas("canvas");
    auto* box = MakeGraphic("box", canvas->gameObject(), {300, 600}, {200, 40});
    auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
    auto* caption = GameObject::Create("caption", box->gameObject())->AddComponent<Text>();
    dropdown->captionText = Ref<Text>(caption);
    dropdown->AddOptions({"one", "two", "three"});
    // Adding options shows the current one, index 0, in the caption without a choice having been
    // made.
    EXPECT_EQ(caption->text, "one");
    std::vector<int> chosen;
    dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    Tap({300, 600});
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->list()->transform().childCount(), 3);
    // From the box's centre it is 20 down to its lower edge, 40 past the first item and 20 to the
    // middle of the second: y 520.
    Tap({300, 600 - 20 - 40 - 20});  // the second item, below the box
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(caption->text, "two");
    dropdown->SetValueWithoutNotify(2);
    EXPECT_EQ(caption->text, "three");
    dropdown->set_value(9);  // clamped to the last option
    EXPECT_EQ(dropdown->value(), 2);
    // The silent set to 2 is not reported. Neither is the 9, because it clamps to 2 and so changes
    // nothing.
    EXPECT_EQ(chosen, (std::vector<int>{1}));
}

TEST_F(UiModelTest, InputFieldsTakeTypingWhileFocusedAndEndTheEditWhenLeft) {
    auto* canvas = MakeCanvas("canvas");
    auto* box = MakeGraphic("field", canvas->gameObject(), {300, 300}, {200, 40});
    auto* field = box->gameObject()->AddComponent<InputField>();
    auto* label = GameObject::Create("label", box->gameObject())->AddComponent<Text>();
    field->textComponent = Ref<Text>(label);
    field->characterLimit = 5;
    field->isPassword = true;
    // Returning the null character drops the typed one. Other characters pass unchanged.
    field->onValidateInput = [](const std::string&, int, char c) { return c == '!' ? '\0' : c; };
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    field->Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Tap({300, 300});
    EXPECT_TRUE(field->isFocused());
    field->Type("ab!cdefg");
    // The refused '!' does not use up the limit: a, b, c, d and e fill the 5 places, and f and g
    // are cut off.
    EXPECT_EQ(field->text(), "abcde");
    // The label shows one star for each character, while text() and the end of the edit give the
    // real text.
    EXPECT_EQ(label->text, "*****");
    Tap({900, 600});  // elsewhere: deselected, the edit ends
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abcde"}));
}

TEST_F(UiModelTest, ScrollViewsDragTheirContentAndGlide) {
    auto* canvas = MakeCanvas("canvas");
    auto* view = MakeGraphic("view", canvas->gameObject(), {400, 400}, {200, 200});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->vertical = false;
    auto* content = RectTransform::Of(GameObject::Create("content", view->gameObject()));
    content->set_sizeDelta({1000, 200});
    content->set_pivot({0, 0.5f});
    // With the pivot on the content's left edge, -100 puts that edge on the left edge of the 200
    // wide view, which is scroll position 0.
    content->set_anchoredPosition({-100, 0});
    scroll->content = Ref<RectTransform>(content);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    Press({400, 400});
    // 20 pixels passes the threshold and starts the drag here. The next move then shifts the
    // content by 300 - 380 = -80, from -100 to -180.
    MoveTo({380, 400});
    MoveTo({300, 400});
    // The drag runs from where it began (380, past the threshold), not from the press.
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -180);
    Release({300, 400});
    float released = content->anchoredPosition().x;
    // Stops the test if the release left no leftward speed, as the glide below depends on it.
    ASSERT_LT(scroll->velocity().x, 0);
    Frames(10);
    EXPECT_LT(content->anchoredPosition().x, released);  // gliding on
    Frames(600, 0);  // frames of no time change nothing and make no NaN
    EXPECT_FALSE(std::isnan(scroll->velocity().x));
    // Ends the remaining glide before the position is set by hand.
    scroll->StopMovement();
    scroll->set_horizontalNormalizedPosition(1);
    // The 1000 wide content hides 800 in a 200 wide view, so position 1 lies 800 further left than
    // the start.
    EXPECT_NEAR(content->anchoredPosition().x, -100 - 800, 1e-2f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4f);
}

TEST_F(UiModelTest, EventTriggersRunTheirEntriesOfTheEventsType) {
    auto* canvas = MakeCanvas("canvas");
    auto* area = MakeGraphic("area", canvas->gameObject(), {300, 300}, {100, 100});
    auto* trigger = area->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> calls;
    // Two click entries with a down entry between them: both clicks must run, and the order of
    // event types comes from the pointer, not from this list.
    for (auto type : {EventTriggerType::PointerClick, EventTriggerType::PointerDown, EventTriggerType::PointerClick}) {
        EventTrigger::Entry e;
        e.eventID = type;
        // The type is captured by value because the loop variable is gone by the time the callback
        // runs; the list outlives the loop and is captured by reference.
        e.callback.AddListener([&calls, type](BaseEventData& data) {
            calls.push_back(type == EventTriggerType::PointerDown ? "down" : "click");
            // Pointer events arrive through the base class reference, so a callback that needs
            // pointer data has to cast.
            EXPECT_NE(dynamic_cast<PointerEventData*>(&data), nullptr);
        });
        trigger->triggers.push_back(e);
    }
    Tap({300, 300});
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "click", "click"}));
}

TEST(UIEvent, ListenersRunInOrderOverASnapshot) {
    UIEvent<int, const std::string&, float, bool> four;
    std::vector<std::string> calls;
    // Kept in a named variable so that the same listener can be added twice and later be named for
    // removal.
    UIEvent<int, const std::string&, float, bool>::Listener a = [&](int i, const std::string& s, float f, bool b) {
        // For the call below this gives "a1xt2": the int, the string, t for true, and 2.5 cut to
        // 2.
        calls.push_back("a" + std::to_string(i) + s + (b ? "t" : "f") + std::to_string(static_cast<int>(f)));
    };
    four.AddListener(a);
    four.AddListener([&](int, const std::string&, float, bool) {
        calls.push_back("b");
        // Adds to the event while it is being invoked. The running call goes over a snapshot, so
        // the new listener is neither run now nor able to disturb the loop.
        four.AddListener([&](int, const std::string&, float, bool) { calls.push_back("late"); });
    });
    four.AddListener(a);
    four.Invoke(1, "x", 2.5f, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1xt2", "b", "a1xt2"}));  // the late one waits
    four.RemoveListener(a);  // every occurrence
    // What remains is the listener that logs "b" and the late one it added; both copies of a are
    // gone.
    EXPECT_EQ(four.listenerCount(), 2);
    four.RemoveAllListeners();
    four.Invoke(0, "", 0, false);
    EXPECT_EQ(calls.size(), 3u);
    UIEvent<> none;
    // An event without arguments or listeners can be invoked and does nothing.
    none.Invoke();
}

}  // namespace
