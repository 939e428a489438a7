// Transforms, cameras, physics rays, input records and the render step.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "support/Expect.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

using bxtest::ExpectNear;

// Builds small scenes and checks what the engine makes of them: converted points and directions,
// screen rays, the order of render hooks, raycast hits and the input seen in a frame. Transform
// and physics checks read their result straight after the call. Input checks queue records through
// InputFeed, step with Frames and then read Input, because fed input is not visible before a frame
// has run. Probe components write strings into lists, so one comparison covers both which hooks
// ran and in what order.
class SceneSpaceTest : public bxtest::EngineFixture {
protected:
    // The order of calls matters to the tests: a camera made earlier is enabled earlier, which
    // decides ties in depth and which tagged camera is the main one.
    Camera* MakeCamera(const char* name, Vector3 at, Vector3 euler) {
        auto* o = GameObject::Create(name);
        o->transform().set_position(at);
        o->transform().set_eulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

// ---- transforms ----

TEST_F(SceneSpaceTest, TransformsInWorldAndLocalSpace) {
    auto* parent = GameObject::Create("p");
    parent->transform().set_position({10, 0, 0});
    parent->transform().set_eulerAngles({0, 90, 0});
    parent->transform().set_localScale({2, 2, 2});
    auto* child = GameObject::Create("c", parent);
    // Scale, rotation and position apply in that order: (0, 0, 1) doubles to (0, 0, 2), the 90
    // degree turn makes it (2, 0, 0), and the parent's position brings it to (12, 0, 0).
    child->transform().set_localPosition({0, 0, 1});
    ExpectNear(child->transform().position(), {12, 0, 0});  // forward of a parent turned right, scaled
    ExpectNear(child->transform().forward(), Vector3::right());
    // The point form undoes position, turn and scale: (12, 0, 0) less (10, 0, 0) is (2, 0, 0),
    // turned back (0, 0, 2), halved (0, 0, 1).
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // The direction form undoes the turn alone, so the length stays 1 in spite of the parent's
    // scale.
    ExpectNear(parent->transform().InverseTransformDirection(Vector3::right()), Vector3::forward());
    // The vector form undoes turn and scale but not position: 4 along x becomes 4 along z, then 2.
    ExpectNear(parent->transform().InverseTransformVector({4, 0, 0}), {0, 0, 2});

    // Self axes turn with the object; world axes do not.
    auto* o = GameObject::Create("o");
    o->transform().set_eulerAngles({0, 90, 0});
    // After the 90 degree turn the object's own x axis points along world -z, so pitching about it
    // tips the forward from +x to down.
    o->transform().Rotate(Vector3::right(), 90, Space::Self);
    ExpectNear(o->transform().forward(), Vector3::down());
    o->transform().set_eulerAngles({0, 90, 0});
    o->transform().Rotate(Vector3::right(), 90, Space::World);
    ExpectNear(o->transform().forward(), Vector3::right());  // turning about the world x leaves a forward along x
    o->transform().set_position({5, 0, 0});
    o->transform().RotateAround(Vector3::zero(), Vector3::up(), 90);
    ExpectNear(o->transform().position(), {0, 0, -5});
    o->transform().Translate({0, 0, 1}, Space::Self);
    // The expected point uses the object's forward as it now is, so the check also holds for the
    // turn that RotateAround gave the object.
    ExpectNear(o->transform().position(), Vector3{0, 0, -5} + o->transform().forward());
    o->transform().LookAt({0, 0, 0});
    ExpectNear(o->transform().forward(), (Vector3{0, 0, 0} - o->transform().position()).normalized());
}

// ---- cameras ----

TEST_F(SceneSpaceTest, ScreenRaysHonourTheViewport) {
    Screen::SetResolution(2000, 1000);
    auto* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90;
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    cam->rect = {0.25f, 0, 0.5f, 1};  // a narrowed viewport: 1000 x 1000 pixels from x 500
    EXPECT_EQ(cam->pixelRect(), Rect(500, 0, 1000, 1000));
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    // Screen points are measured over the whole screen, not from the viewport's corner. Pixel 1000
    // is the middle of the viewport's 500 to 1500.
    Ray centre = cam->ScreenPointToRay({1000, 500, 0});
    ExpectNear(centre.direction, Vector3::forward());
    // Rays start on the near plane rather than at the camera's position.
    ExpectNear(centre.origin, {0, 0, cam->nearClipPlane});
    Ray edge = cam->ScreenPointToRay({1500, 500, 0});  // the right edge of the viewport: 45 degrees
    // With a 90 degree field of view and aspect 1, the half width at distance 1 is tan 45 = 1,
    // which gives (1, 0, 1) before normalizing.
    ExpectNear(edge.direction, Vector3{1, 0, 1}.normalized());
    // World to screen and back.
    Vector3 world{3, -2, 10};
    // At depth 10 the view reaches 10 units to each side, so x 3 lands at 500 + 1000 * 0.65 = 1150
    // and y -2 at 1000 * 0.4 = 400. The z keeps the depth in world units, which is what lets
    // ScreenToWorldPoint go back.
    Vector3 screen = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, 10, 1e-4f);
    ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {1000, 500, 5});
    // A point in the camera's own plane stays finite.
    Vector3 flat = cam->WorldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(std::isfinite(flat.x));
    // A set aspect overrides the one worked out from the viewport until ResetAspect brings back
    // 1000 / 1000.
    cam->set_aspect(1.5f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.5f);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    cam->orthographic = true;
    // The size is half the view's height. The viewport's top right pixel is therefore 5 up and, at
    // aspect 1, 5 to the right; the rays run parallel, so the offset shows in the origin and not
    // in the direction.
    cam->orthographicSize = 5;
    Ray ortho = cam->ScreenPointToRay({1500, 1000, 0});
    ExpectNear(ortho.direction, Vector3::forward());
    ExpectNear(ortho.origin, {5, 5, cam->nearClipPlane});
}

TEST_F(SceneSpaceTest, CameraSettingsTargetsAndTheMainCamera) {
    auto* a = MakeCamera("a", {1, 2, 3}, {30, 40, 0});
    a->fieldOfView = 33;
    a->cullingMask = 1 << 9;
    a->clearFlags = CameraClearFlags::SolidColor;
    a->depthTextureMode = DepthTextureMode::Depth;
    // Chosen to differ from the target's 320 / 200 = 1.6, so that finding 1.25 on the copy proves
    // the override itself was carried over.
    a->set_aspect(1.25f);
    auto target = std::make_shared<RenderTexture>();
    target->width = 320;
    target->height = 200;
    a->targetTexture = Ref<RenderTexture>(target);
    // With a target texture the pixel rect comes from the texture's size and no longer from the
    // screen.
    EXPECT_EQ(a->pixelRect(), Rect(0, 0, 320, 200));
    auto* b = MakeCamera("b", {}, {});
    b->CopyFrom(*a);
    EXPECT_FLOAT_EQ(b->fieldOfView, 33);
    EXPECT_EQ(b->cullingMask, 1 << 9);
    EXPECT_EQ(b->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(b->depthTextureMode, DepthTextureMode::Depth);
    EXPECT_FLOAT_EQ(b->aspect(), 1.25f);
    // Both cameras refer to the same texture; CopyFrom does not make a second one.
    EXPECT_EQ(b->targetTexture.Get(), target.get());
    ExpectNear(b->transform().position(), {1, 2, 3});

    EXPECT_EQ(Camera::main(), nullptr);
    // Tagged in the reverse of the enabling order, so that the result cannot come from the order
    // of tagging.
    b->gameObject()->tag = "MainCamera";
    a->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), a);  // enabled first
    a->set_enabled(false);
    EXPECT_EQ(Camera::main(), b);
}

// Logs the render hooks under its object's name. The list belongs to the test and may be shared by
// several probes; calls must be set before the camera renders, since the hooks use it without a
// null check.
class RenderProbe : public Component, public ICameraRenderHandler {
public:
    std::vector<std::string>* calls = nullptr;
    void OnPreRender() override { calls->push_back(gameObject()->name() + " pre"); }
    // The source's size shows the viewport the camera rendered, and a null destination stands for
    // the screen.
    void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
        calls->push_back(gameObject()->name() + " image " + std::to_string(source->width) + "x" +
                         std::to_string(source->height) + (destination ? " to texture" : " to screen"));
    }
    void OnPostRender() override { calls->push_back(gameObject()->name() + " post"); }
};

TEST_F(SceneSpaceTest, TheRenderStepRendersEnabledCamerasByDepthWithTheirHooks) {
    Screen::SetResolution(800, 600);
    std::vector<std::string> calls;
    auto* high = MakeCamera("high", {}, {});
    // Created first but with the greater depth, so rendering in creation order would fail the
    // comparison below.
    high->depth = 5;
    high->gameObject()->AddComponent<RenderProbe>()->calls = &calls;
    auto* low = MakeCamera("low", {}, {});
    low->depth = -1;
    low->rect = {0, 0, 0.5f, 1};
    low->gameObject()->AddComponent<RenderProbe>()->calls = &calls;
    auto* off = MakeCamera("off", {}, {});
    // The disabled camera gets a probe too, so a hook run for it by mistake would show up in the
    // list.
    off->gameObject()->AddComponent<RenderProbe>()->calls = &calls;
    off->set_enabled(false);
    Frames(1);
    std::vector<std::string> expected{"low pre", "low image 400x600 to screen", "low post",
                                      "high pre", "high image 800x600 to screen", "high post"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(off->renderCount(), 0);
    calls.clear();
    // Renders at once, without a frame and although the camera is disabled. The hooks run as in a
    // normal render, which gives the three calls counted below.
    off->RenderWithShader(nullptr, "RenderType");
    EXPECT_EQ(off->renderCount(), 1);
    EXPECT_EQ(off->lastReplacementTag(), "RenderType");
    EXPECT_EQ(calls.size(), 3u);
}

// A render hook that renders its camera again from inside its image step,
// as an effect drawing the picture a second time does.
class RenderAgain : public Component, public ICameraRenderHandler {
public:
    std::vector<std::string>* calls = nullptr;
    // Renders still to be started from inside the image step. The first image step sees 1 and
    // renders again; the nested one sees 0 and stops. The count drops before the nested call,
    // without which the recursion would not end.
    int again = 1;
    void OnPreRender() override { calls->push_back("pre"); }
    void OnRenderImage(RenderTexture*, RenderTexture*) override {
        calls->push_back("image");
        if (again-- > 0) GetComponent<Camera>()->RenderWithShader(nullptr, "Outline");
    }
    void OnPostRender() override { calls->push_back("post"); }
};

TEST_F(SceneSpaceTest, EqualDepthsRenderInEnablingOrderAndAHookMayRenderItsCameraAgain) {
    std::vector<std::string> calls;
    auto* first = MakeCamera("first", {}, {});
    auto* second = MakeCamera("second", {}, {});
    auto* again = MakeCamera("again", {}, {});
    for (auto* c : {first, second, again}) c->depth = 2;
    again->depth = 1;
    again->gameObject()->AddComponent<RenderAgain>()->calls = &calls;
    Frames(1);
    // The nested render runs whole inside the outer image step, so its post comes before the outer
    // one.
    EXPECT_EQ(calls, (std::vector<std::string>{"pre", "image", "pre", "image", "post", "post"}));
    EXPECT_EQ(again->renderCount(), 2);
    // The render nested in the first camera neither skips nor repeats the cameras that follow it.
    EXPECT_EQ(first->renderCount(), 1);
    EXPECT_EQ(second->renderCount(), 1);
    // Cameras of one depth render in the order they were enabled.
    calls.clear();
    // Probes are added in the reverse of the enabling order, so the order of adding them cannot
    // explain the result.
    second->gameObject()->AddComponent<RenderProbe>()->calls = &calls;
    first->gameObject()->AddComponent<RenderProbe>()->calls = &calls;
    again->set_enabled(false);
    Frames(1);
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], "first pre");
    // A camera logs three entries, so index 3 is the first entry of the second camera.
    EXPECT_EQ(calls[3], "second pre");
}

// ---- physics ----

TEST_F(SceneSpaceTest, RaysHitTheNearestColliderOnTheAskedLayers) {
    LayerMask::SetLayerName(8, "GROUND");
    auto* ground = GameObject::Create("ground");
    ground->set_layer(8);
    ground->transform().set_localScale({100, 1, 100});
    auto* box = ground->AddComponent<BoxCollider>();
    // Collider size multiplies with the object's scale: 0.1 * 1 is the height, so the top face
    // lies at y 0.05.
    box->size = {1, 0.1f, 1};
    auto* ball = GameObject::Create("ball");
    ball->transform().set_position({0, 5, 0});
    ball->AddComponent<SphereCollider>()->radius = 1;

    RaycastHit hit;
    Ray down({0, 20, 0}, Vector3::down());
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.collider->gameObject(), ball);
    // The ball's top is at 5 + 1 = 6, and 20 - 6 = 14.
    EXPECT_NEAR(hit.distance, 14, 1e-4f);
    ExpectNear(hit.normal, Vector3::up());
    // The mask leaves the ball out, so the ray passes through it to the ground.
    ASSERT_TRUE(Physics::Raycast(down, hit, 1000, LayerMask::GetMask({"GROUND"})));
    EXPECT_EQ(hit.transform(), &ground->transform());
    ExpectNear(hit.point, {0, 0.05f, 0});
    // Too short, off the shapes, or on no asked layer: no hit, the point (0, 0, 0).
    EXPECT_FALSE(Physics::Raycast(down, hit, 10, LayerMask::GetMask({"GROUND"})));
    // The record still held the ground hit from above, so a failed cast must clear it and not just
    // return false.
    ExpectNear(hit.point, Vector3::zero());
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 20, 0}, Vector3::up()), hit));
    EXPECT_FALSE(Physics::Raycast(down, hit, 1000, 1 << 12));
    // A turned and scaled box is hit where its surface is.
    auto* wall = GameObject::Create("wall");
    wall->transform().set_position({0, 0, 10});
    wall->transform().set_eulerAngles({0, 45, 0});
    wall->AddComponent<BoxCollider>()->size = {2, 2, 2};
    // The ray starts inside the ground box, which spans y -0.05 to 0.05, and that box must not be
    // reported ahead of the wall. Turned by 45 degrees, the wall shows an edge half a diagonal
    // nearer than its centre: 10 - 1.414 = 8.586.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, Vector3::forward()), hit));
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-3f);
    // Triggers by the switch; disabled colliders never.
    box->isTrigger = true;
    Physics::set_queriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast(down, hit, 1000, LayerMask::GetMask({"GROUND"})));
    // The switch is shared by later queries. Turning it on again also means that the next miss is
    // down to the disabled collider alone.
    Physics::set_queriesHitTriggers(true);
    box->set_enabled(false);
    EXPECT_FALSE(Physics::Raycast(down, hit, 1000, LayerMask::GetMask({"GROUND"})));
    // The ball is left: the ground is disabled and the wall stands 10 units off the ray.
    EXPECT_EQ(Physics::RaycastAll(down).size(), 1u);
}

// ---- input ----

TEST_F(SceneSpaceTest, MouseRecordsHoldForTheFrameTheyAreLatchedIn) {
    InputFeed::PressMouseAt({10, 20});
    EXPECT_FALSE(Input::GetMouseButton(0));  // fed input waits for the next frame
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    ExpectNear(Input::mousePosition(), {10, 20, 0});
    InputFeed::Scroll({0, 2});
    Frames(1);
    // Down holds for the one frame in which the press was latched, while the held state stays
    // until the release.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 2}));
    InputFeed::ReleaseMouse(0);
    // Both records wait for the same frame, so one button's up and the other's down are seen
    // together.
    InputFeed::PressMouse(1);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero());
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // Asking for an unknown button is answered with false, but feeding one throws.
    EXPECT_FALSE(Input::GetMouseButton(5));
    EXPECT_THROW(InputFeed::PressMouse(3), ArgumentOutOfRangeException);
}

TEST_F(SceneSpaceTest, TouchesRunThroughTheirPhasesAndStandInForTheMouse) {
    // 7 is the finger's id. GetTouch takes an index into the current touches, so this finger is
    // read at 0.
    InputFeed::BeginTouch(7, {100, 100});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    InputFeed::MoveTouch(7, {110, 100});
    InputFeed::BeginTouch(8, {300, 100});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 0}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));  // the second finger is the secondary button
    // The pointer follows the first finger; the average of both would be x 205.
    ExpectNear(Input::mousePosition(), {110, 100, 0});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    InputFeed::EndTouch(7);
    InputFeed::CancelTouch(8);
    Frames(1);
    // Lifted touches stay listed for one more frame so that their last phase can be read, and are
    // gone in the next.
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_THROW(Input::GetTouch(0), ArgumentException);
    // A move of a finger that is not down is refused with a warning.
    InputFeed::MoveTouch(3, {0, 0});
    Frames(1);
    EXPECT_TRUE(log->Contains(LogType::Warning, "input: finger 3 is not down"));
    EXPECT_EQ(Input::touchCount(), 0);
}

class MouseProbe : public Component, public IMouseHandler {
public:
    std::vector<std::string> calls;
    void OnMouseDown() override { calls.push_back("down"); }
    void OnMouseDrag() override { calls.push_back("drag"); }
    void OnMouseUp() override { calls.push_back("up"); }
    void OnMouseUpAsButton() override { calls.push_back("button"); }
};

TEST_F(SceneSpaceTest, MouseReportsFollowThePressOfACollider) {
    Screen::SetResolution(1000, 1000);
    MakeCamera("cam", {0, 0, -10}, {0, 0, 0});
    auto* model = GameObject::Create("model");
    model->AddComponent<BoxCollider>();
    auto* probe = model->AddComponent<MouseProbe>();
    InputFeed::PressMouseAt({500, 500});
    // The first frame reports the press. The second reports a drag because the button is still
    // held, though the pointer has not moved.
    Frames(2);
    InputFeed::ReleaseMouseAt({500, 500});
    Frames(1);
    // The button report comes before the up report.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down", "drag", "button", "up"}));
    probe->calls.clear();
    InputFeed::PressMouseAt({500, 500});
    Frames(1);
    InputFeed::ReleaseMouseAt({10, 10});  // released off the model
    Frames(1);
    // The up report goes to the collider that took the press, wherever the pointer is; the button
    // report also needs the release to be over it.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down", "up"}));
    probe->calls.clear();
    InputFeed::PressMouseAt({10, 10});  // pressed beside it
    Frames(1);
    InputFeed::ReleaseMouseAt({500, 500});
    Frames(1);
    // A press that hit no collider has no owner, so releasing over the model later reports
    // nothing.
    EXPECT_TRUE(probe->calls.empty());
}

}  // namespace
