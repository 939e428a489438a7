// Screen adaptation: the aspect classes, the camera viewport, the canvas
// scaler, the conversions and the letterbox bars of the service.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Template.h"
#include "engine/UI.h"
#include "res/VersionManager.h"
#include "support/Templates.h"
#include "engine/AssetBundle.h"
#include "res/BxResData.h"
#include "ui/AppRunFixture.h"
#include "ui/BXCanvasScaler.h"
#include "ui/CameraAdapt.h"
#include "ui/ScreenAdapt.h"

using bx::AdaptResolution;
using bx::ScreenAdapt;
using engine::Vector2;

namespace {

// Comparing the bits catches a difference in the last place, which EXPECT_FLOAT_EQ would let pass.
// The copy through memcpy is the defined way to read a float's bits.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The aspect class is decided once and then held for the process, so the state is reset on both
// sides of each test. Otherwise the first screen size used would decide the class for all later
// tests.
class ScreenAdaptTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ScreenAdapt::ResetProcessState();
    }
    void TearDown() override {
        ScreenAdapt::ResetProcessState();
        EngineFixture::TearDown();
    }
    // A new process on a screen of w x h: the class, then a camera and a
    // canvas adapted to it.
    void Start(int w, int h) {
        // The reset comes before the new size, so that the class is decided afresh for w x h and
        // not kept from an earlier call.
        ScreenAdapt::ResetProcessState();
        engine::Screen::SetResolution(w, h);
        auto* camObject = engine::GameObject::Create("cam");
        camera = camObject->AddComponent<engine::Camera>();
        // The camera's adapter publishes the game area that RealOrigin, RealWidth and the
        // conversions work from. It sits on the same object as the camera whose viewport it sets.
        camObject->AddComponent<bx::CameraAdapt>();
        auto* canvasObject = engine::GameObject::Create("canvas");
        canvasObject->AddComponent<engine::ui::Canvas>();
        scaler = canvasObject->AddComponent<bx::BXCanvasScaler>();
    }
    engine::Camera* camera = nullptr;
    bx::BXCanvasScaler* scaler = nullptr;
};

TEST_F(ScreenAdaptTest, ClassesSplitStrictlyAtTheWidenedLimitsInSinglePrecision) {
    // The two design limits are about 2.1653 and 1.7787. The classes split 0.01 further out, at
    // about 2.1753 and 1.7687, so screens slightly beyond a design limit still count as Expected.
    EXPECT_EQ(Bits(ScreenAdapt::MaxAspect), 0x400A94D2u);
    EXPECT_EQ(Bits(ScreenAdapt::MinAspect), 0x3FE3AB59u);
    // A screen exactly on a widened limit is still Expected; one pixel more or less changes the
    // class. 3264 / 1500 = 2.176 is Horizontal and 2652 / 1500 = 1.768 is Vertical. A zero width
    // or height counts as Expected.
    struct Case {
        int w, h;
        AdaptResolution want;
    };
    // 3263 / 1500 and 2653 / 1500 are the widened limits to the last bit.
    const Case cases[] = {
        {3263, 1500, AdaptResolution::Expected}, {3264, 1500, AdaptResolution::Horizontal},
        {2653, 1500, AdaptResolution::Expected}, {2652, 1500, AdaptResolution::Vertical},
        {0, 1500, AdaptResolution::Expected},    {1500, 0, AdaptResolution::Expected},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // Without this reset every case after the first would report the first one's class.
        ScreenAdapt::ResetProcessState();
        engine::Screen::SetResolution(c.w, c.h);
        EXPECT_EQ(ScreenAdapt::Resolution(), c.want);
    }
    engine::Screen::SetResolution(3263, 1500);
    // ScreenAspect follows the current screen size on each call: the two sizes here are read
    // without a reset between them and give different values, unlike the class.
    EXPECT_EQ(Bits(ScreenAdapt::ScreenAspect()), 0x400B38A9u);
    engine::Screen::SetResolution(2653, 1500);
    EXPECT_EQ(Bits(ScreenAdapt::ScreenAspect()), 0x3FE263ABu);
    // No pixels wide: the widest design.
    ScreenAdapt::ResetProcessState();
    engine::Screen::SetResolution(0, 1500);
    ScreenAdapt::Resolution();
    // An Expected screen normally uses its own aspect as the design aspect. Here that would be 0,
    // which is useless as a ratio, so the limit takes its place.
    EXPECT_EQ(ScreenAdapt::DesignAspect(), ScreenAdapt::MaxAspect);
}

TEST_F(ScreenAdaptTest, EveryWorkedScreenGetsItsViewportAreaAndReferenceResolution) {
    // The viewport is in fractions of the screen, while origin, realWidth and realHeight describe
    // the same game area in pixels. A match of 0 means scaling by width, 1 scaling by height.
    struct Case {
        int w, h;
        AdaptResolution cls;
        float design;
        engine::Rect viewport;
        Vector2 origin;
        float realWidth, realHeight;
        float match;
    };
    const float wide = ScreenAdapt::MaxAspect, narrow = ScreenAdapt::MinAspect;
    // The share of the width that each side bar takes on 3200 x 1440: 1 - 2.1653 / 2.2222 =
    // 0.0256, halved. That is about 41 pixels a side and leaves 3118 x 1440, which has the design
    // aspect again.
    const float m = (1 - wide / (3200.0f / 1440.0f)) * 0.5f;  // about 0.0128
    // The share of the height that the game keeps on 2048 x 1536: 1.3333 / 1.7787. That is about
    // 1151 of 1536 pixels, so the bars above and below take about 192 each.
    const float h = (2048.0f / 1536.0f) / narrow;              // about 0.7496
    const Case cases[] = {
        {2436, 1125, AdaptResolution::Expected, 2436.0f / 1125.0f, {0, 0, 1, 1}, {0, 0}, 2436, 1125, 0},
        {2688, 1242, AdaptResolution::Expected, 2688.0f / 1242.0f, {0, 0, 1, 1}, {0, 0}, 2688, 1242, 0},
        {2340, 1080, AdaptResolution::Expected, 2340.0f / 1080.0f, {0, 0, 1, 1}, {0, 0}, 2340, 1080, 0},
        {3200, 1440, AdaptResolution::Horizontal, wide, {m, 0, 1 - 2 * m, 1}, {m * 3200, 0}, (1 - 2 * m) * 3200, 1440, 1},
        {2048, 1536, AdaptResolution::Vertical, narrow, {0, (1 - h) / 2, 1, h}, {0, (1 - h) / 2 * 1536}, 2048, h * 1536, 0},
        {1920, 1080, AdaptResolution::Expected, 1920.0f / 1080.0f, {0, 0, 1, 1}, {0, 0}, 1920, 1080, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Start(c.w, c.h);
        EXPECT_EQ(ScreenAdapt::Resolution(), c.cls);
        EXPECT_FLOAT_EQ(ScreenAdapt::DesignAspect(), c.design);
        EXPECT_NEAR(camera->rect.x, c.viewport.x, 1e-6f);
        EXPECT_NEAR(camera->rect.y, c.viewport.y, 1e-6f);
        EXPECT_NEAR(camera->rect.width, c.viewport.width, 1e-6f);
        EXPECT_NEAR(camera->rect.height, c.viewport.height, 1e-6f);
        // The viewport is cut so that the camera's own aspect comes out as the design aspect, also
        // on the screens with bars.
        EXPECT_FLOAT_EQ(camera->aspect(), c.design);
        EXPECT_NEAR(ScreenAdapt::RealOrigin().x, c.origin.x, 1e-3f);
        EXPECT_NEAR(ScreenAdapt::RealOrigin().y, c.origin.y, 1e-3f);
        EXPECT_NEAR(ScreenAdapt::RealWidth(), c.realWidth, 1e-3f);
        EXPECT_NEAR(ScreenAdapt::RealHeight(), c.realHeight, 1e-3f);
        EXPECT_EQ(scaler->uiScaleMode, engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        // Scaling goes by the side that the game area fills completely: the height on Horizontal
        // screens, which lose width to the bars, and the width on the others.
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
        // The reference height is fixed at 750 and the width follows the design aspect: 1920 x
        // 1080 gives about 1333.3 x 750, and 3200 x 1440 gives 1624 x 750.
        EXPECT_FLOAT_EQ(scaler->referenceResolution.x, c.design * 750);
        EXPECT_FLOAT_EQ(scaler->referenceResolution.y, 750);
        // The screen's centre is the design space's centre, for every class.
        Vector2 centre = ScreenAdapt::ScreenPixPosToAnchorPos({c.w / 2.0f, c.h / 2.0f});
        // Half of the design width and half of 750. On a screen with bars this holds only if the
        // area's origin is subtracted before scaling.
        EXPECT_NEAR(centre.x, c.design * 375, 1e-2f);
        EXPECT_NEAR(centre.y, 375, 1e-2f);
        // Design offsets scale to the game area without its origin.
        Vector2 pixels = ScreenAdapt::AnchorPosToScreenPixPos({c.design * 750, 375});
        // On 3200 x 1440 the offset (1624, 375) becomes about (3118, 720). Adding the origin would
        // shift x by 41 pixels.
        EXPECT_NEAR(pixels.x, c.realWidth, 1e-2f);
        EXPECT_NEAR(pixels.y, c.realHeight / 2, 1e-2f);
    }
    // Checks the table's own formula against the worked figure, so a slip in m cannot hide behind
    // the same slip in the expected values.
    EXPECT_NEAR(m, 0.0128f, 1e-4f);
}

TEST_F(ScreenAdaptTest, TheClassOutlivesARotationAndTheConversionsNeedAnArea) {
    // Before any camera published the game area the conversions give 0.
    EXPECT_EQ(ScreenAdapt::ScreenPixPosToAnchorPos({100, 100}), Vector2::zero());
    EXPECT_EQ(ScreenAdapt::AnchorPosToScreenPixPos({100, 100}), Vector2::zero());
    Start(2048, 1536);
    EXPECT_EQ(ScreenAdapt::Resolution(), AdaptResolution::Vertical);
    engine::Screen::SetResolution(1536, 2048);  // rotated
    EXPECT_EQ(ScreenAdapt::Resolution(), AdaptResolution::Vertical);
    EXPECT_FLOAT_EQ(ScreenAdapt::DesignAspect(), ScreenAdapt::MinAspect);
}

TEST_F(ScreenAdaptTest, BlackBarTemplatesArePlacedOncePerProcess) {
    engine::Screen::SetResolution(2048, 1536);
    ScreenAdapt::HandleBlackBar();
    // The second call must find the work done and place nothing more.
    ScreenAdapt::HandleBlackBar();
    auto* bar = engine::GameObject::Find("pfb_BlackBarVertical(Clone)");
    ASSERT_NE(bar, nullptr);
    // The bar has to outlive scene changes, since it is placed only once per process.
    EXPECT_TRUE(bar->dontDestroyOnLoad());
    auto* camera = bar->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor);
    int clones = 0;
    // Find returns a single object and would hide a duplicate, so the clones are counted over all
    // cameras; each matching name adds 1.
    for (auto* c : engine::Camera::allCameras()) clones += c->gameObject()->name() == "pfb_BlackBarVertical(Clone)";
    EXPECT_EQ(clones, 1);
    // Expected places nothing.
    ScreenAdapt::ResetProcessState();
    engine::Screen::SetResolution(1920, 1080);
    ScreenAdapt::HandleBlackBar();
    EXPECT_EQ(engine::GameObject::Find("pfb_BlackBarHorizontal(Clone)"), nullptr);
}

// ---- the service -------------------------------------------------------------------------

class ScreenAdapterServiceTest : public bxtest::AppRunFixture {
protected:
    // StartApp is left to the tests, because the screen size has to be set before the start
    // decides the class and the bars.
    void SetUp() override {
        AppRunFixture::SetUp();
    }
    // The update flag is static. It is cleared here as well, in case a test stops before it
    // reaches its own clearing line.
    void TearDown() override {
        bx::VersionManager::SetUpdateVersion(false);
        AppRunFixture::TearDown();
    }
    engine::GameObject* Adapter() { return engine::GameObject::Find("ScreenAdapter"); }
    // Finds hidden bars too, so tests can check that they are inactive. The adapter must exist
    // before this is called; an unknown name gives null. The names are matched as written: Top and
    // Bottom, but left and right.
    engine::RectTransform* Bar(const char* name) {
        auto* t = Adapter()->transform().Find(name);
        return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    }
    // The bar's extent on the screen along one axis, in pixels.
    std::pair<float, float> Span(const char* name, int axis) {
        // Corner 0 is the lower left one and corner 2 the upper right one, so the pair is (low,
        // high) on either axis: 0 for x, 1 for y.
        engine::Vector3 c[4];
        Bar(name)->GetWorldCorners(c);
        return {c[0][axis], c[2][axis]};
    }
};

TEST_F(ScreenAdapterServiceTest, VerticalScreensGetBarsAtTopAndBottom) {
    engine::Screen::SetResolution(2048, 1536);
    StartApp();
    auto* adapter = Adapter();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->parent(), bx::BXApplication::Instance().gameObject());
    float scale = adapter->GetComponent<engine::ui::Canvas>()->scaleFactor;
    // Matched by width: 2048 / 1334 is about 1.535 pixels per design unit.
    EXPECT_FLOAT_EQ(scale, 2048 / (ScreenAdapt::MinAspect * 750));
    // Each bar's share of the height: (1 - 1.3333 / 1.7787) / 2 is about 0.125, or 192 pixels.
    // Divided by the scale that is about 125 design units, downwards for Top and upwards for
    // Bottom.
    float d = (1 - ScreenAdapt::ScreenAspect() / ScreenAdapt::DesignAspect()) * 0.5f;
    EXPECT_NEAR(Bar("Top")->anchoredPosition().y, -(d * 1536) / scale, 1e-3f);
    EXPECT_NEAR(Bar("Bottom")->anchoredPosition().y, d * 1536 / scale, 1e-3f);
    EXPECT_FALSE(Bar("left")->gameObject()->activeSelf());
    EXPECT_FALSE(Bar("right")->gameObject()->activeSelf());
    // The bars meet the game area the UI camera draws.
    Frames(1);
    engine::Rect area = bx::BXApplication::Instance().uiAdapterCamera()->pixelRect();
    // The lower edge of Top touches the upper edge of the game area, and the upper edge of Bottom
    // touches its lower edge, with neither a gap nor an overlap.
    EXPECT_NEAR(Span("Top", 1).first, area.y + area.height, 1e-2f);
    EXPECT_NEAR(Span("Bottom", 1).second, area.y, 1e-2f);
    EXPECT_NEAR(Span("Bottom", 1).second, ScreenAdapt::RealOrigin().y, 1e-2f);
}

TEST_F(ScreenAdapterServiceTest, HorizontalScreensGetBarsLeftAndRightFromTheUiCamerasArea) {
    engine::Screen::SetResolution(3200, 1440);
    StartApp();
    ASSERT_NE(Adapter(), nullptr);
    float scale = Adapter()->GetComponent<engine::ui::Canvas>()->scaleFactor;
    EXPECT_FLOAT_EQ(scale, 1440 / 750.0f);  // matched by height
    float x = ScreenAdapt::RealOrigin().x;
    // Makes sure that there is a bar to check at all: with x = 0 the comparisons below would hold
    // for bars that never moved.
    EXPECT_GT(x, 40);
    // About 41 pixels / 1.92 = 21.3 design units, inwards from each side.
    EXPECT_NEAR(Bar("left")->anchoredPosition().x, x / scale, 1e-3f);
    EXPECT_NEAR(Bar("right")->anchoredPosition().x, -x / scale, 1e-3f);
    EXPECT_FALSE(Bar("Top")->gameObject()->activeSelf());
    EXPECT_FALSE(Bar("Bottom")->gameObject()->activeSelf());
    Frames(1);
    EXPECT_NEAR(Span("left", 0).second, x, 1e-2f);
    EXPECT_NEAR(Span("right", 0).first, 3200 - x, 1e-2f);
}

TEST_F(ScreenAdapterServiceTest, ExpectedScreensGetNoBars) {
    engine::Screen::SetResolution(1920, 1080);
    StartApp();
    // 1920 / 1080 = 1.7778 lies just under the design minimum of 1.7787 but above the widened
    // limit of 1.7687, so this common screen gets no bars.
    EXPECT_EQ(Adapter(), nullptr);
    EXPECT_EQ(ScreenAdapt::Resolution(), AdaptResolution::Expected);
}

TEST_F(ScreenAdapterServiceTest, BarsComeBackAfterARestartWithTheFirstClass) {
    engine::Screen::SetResolution(2048, 1536);
    bx::VersionManager::SetUpdateVersion(true);  // the check ends with an update: a restart
    StartApp();
    // Cleared before the frames that carry out the restart, so that the second start does not end
    // in another one.
    bx::VersionManager::SetUpdateVersion(false);
    engine::Screen::SetResolution(1920, 1080);  // the class stays Vertical all the same
    Frames(2);
    // The restart may have replaced the application object, so it is fetched again and checked for
    // null.
    auto* app = bx::BXApplication::TryInstance();
    ASSERT_NE(app, nullptr);
    // Shows that the restart really happened; otherwise the bars below could be those of the first
    // start.
    EXPECT_GE(engine::SceneManager::sceneLoadCount(), 2);
    ASSERT_NE(Adapter(), nullptr);
    EXPECT_EQ(Adapter()->parent(), app->gameObject());
    EXPECT_TRUE(Bar("Top")->gameObject()->activeSelf());
    EXPECT_FALSE(Bar("left")->gameObject()->activeSelf());
    int adapters = 0;
    // Counted over the children, since Find would not reveal a second adapter left by the restart.
    for (auto& child : app->gameObject()->children()) adapters += child->name() == "ScreenAdapter";
    EXPECT_EQ(adapters, 1);
}

TEST_F(ScreenAdapterServiceTest, ABarTemplateWithoutItsBarsFailsTheStart) {
    // The template has no child named left. A vertical screen would only hide that bar, yet the
    // start needs it.
    engine::BundleWriter broken;
    broken.Add("bxscreenadapter", "GameObject", R"({"name": "BXScreenAdapter", "components": [{"type": "Canvas"}],
                               "children": [{"name": "Top"}, {"name": "Bottom"}, {"name": "right"}]})");
    broken.Write(readOnly + "/AssetBundle/p/bxscreenadapter.abundle", bx::BxResData::GetHeadOffset("p/bxscreenadapter") + 8,
                 "p/bxscreenadapter.abundle");
    engine::Screen::SetResolution(2048, 1536);
    StartApp();
    // The missing bar surfaces as a null reference reported in the log; StartApp itself does not
    // throw to the test.
    EXPECT_TRUE(log->Contains("Object reference not set to an instance of an object"));
}

}  // namespace
