/*
 * Runs camera helpers and a projected shadow frame by frame and checks the transforms, textures
 * and render counts they leave. The showcase tests feed wheel and pointer input to a camera under
 * a pivot. The auxiliary tests build their own objects, advance a fixed number of frames and
 * compare the result with geometry worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Projector.h"
#include "engine/Tween.h"
#include "support/UiScene.h"
#include "world/CameraDepth.h"
#include "world/CameraRotateRound.h"
#include "world/_CameraMove.h"
#include "world/_shadow.h"

namespace {

using engine::Vector3;
namespace InputFeed = engine::InputFeed;

// Places the camera 10 up and 10 back from its pivot, pitched 45 degrees, so that panning and
// zooming give different directions. The two listeners append to one list, which lets a test check
// the order of the press events as well as their number.
class ShowcaseCameraTest : public bxtest::UiSceneFixture {
protected:
    void SetUp() override {
        UiSceneFixture::SetUp();
        parent = engine::GameObject::Create("Pivot");
        auto* object = engine::GameObject::Create("Showcase", parent);
        object->transform().set_position({0, 10, -10});
        object->transform().set_eulerAngles({45, 0, 0});
        move = object->AddComponent<bx::_CameraMove>();
        move->_parent = parent;
        move->TouchDown.AddListener([this] { events.push_back("down"); });
        move->TouchUp.AddListener([this] { events.push_back("up"); });
        Frames(1);  // start: the event system and the own transform
    }
    Vector3 Position() const { return move->transform().position(); }
    engine::GameObject* parent = nullptr;
    bx::_CameraMove* move = nullptr;
    std::vector<std::string> events;
};

TEST_F(ShowcaseCameraTest, TheWheelTable) {
    struct Row {
        float wheel, moved;  // along the view axis, with MaxToClamp 10 and ROTSpeed 10
    };
    // The rows fit a step of 10 times the smaller of |wheel| and 10 - |wheel|, with the wheel
    // clamped to 10. So 6 gives min(6, 4) x 10 = 40, and 11 is clamped to 10, which leaves 0. Rows
    // do not add up: each starts from the position the last one left.
    for (Row row : {Row{1, 10}, {6, 40}, {11, 0}, {-1, -10}, {0, 0}}) {
        Vector3 before = Position();
        InputFeed::Scroll({0, row.wheel});
        Frames(1);
        EXPECT_NEAR(Vector3::Dot(Position() - before, move->transform().forward()), row.moved, 1e-3) << row.wheel;
    }
    // The last row scrolls by 0 and leaves the -1 of the row before it in place.
    EXPECT_FLOAT_EQ(move->ZoomAmount, -1);
}

TEST_F(ShowcaseCameraTest, ADragPansAtTheSameHeightAndRaisesThePressEvents) {
    Press({500, 300});
    MoveTo({510, 320});
    Vector3 p = Position();
    EXPECT_NEAR(p.x, -2, 1e-4);   // 10 pixels / Sen 5
    EXPECT_NEAR(p.y, 10, 1e-4);
    // 20 pixels / 5 = 4 units, times cos 45 (0.707) = 2.83, so z ends near -12.83.
    EXPECT_NEAR(p.z, -10 - 4 * std::cos(45 * engine::Mathf::Deg2Rad), 1e-4);
    Release({510, 320});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    move->Sen = 0;  // no pixels per unit: no pan, no division by zero
    Press({500, 300});
    MoveTo({600, 300});
    EXPECT_EQ(Position(), p);
}

TEST_F(ShowcaseCameraTest, ARotatingDragTurnsTheParentAndTheUiEndsIt) {
    move->_mode = bx::_CameraMove::CameraMode::Rotate;
    Press({500, 300});
    MoveTo({600, 300});  // 100 pixels x 10 / 100 = 10 degrees
    EXPECT_NEAR(parent->transform().eulerAngles().y, 10, 1e-3);
    // The panel is made while the press is still held, so the next move carries a live drag onto
    // it.
    MakeGraphic("Panel", MakeCanvas("Ui")->gameObject(), {700, 300}, {100, 100});
    MoveTo({700, 300});  // onto the UI: the press ends there
    EXPECT_FALSE(move->_touching);
    // A resumed press would add 200 x 10 / 100 = 20 degrees here.
    MoveTo({900, 300});  // off it again: it does not resume
    EXPECT_NEAR(parent->transform().eulerAngles().y, 10, 1e-3);
    move->ResetRotate();
    // Half a second stops the reset midway. The bounds of 0.5 and 9.5 show that it had started and
    // had not finished.
    Frames(30, 1.0f / 60);
    move->StopRotate();
    float stopped = parent->transform().eulerAngles().y;
    EXPECT_GT(stopped, 0.5f);
    EXPECT_LT(stopped, 9.5f);
    Frames(60);
    EXPECT_FLOAT_EQ(parent->transform().eulerAngles().y, stopped);
    move->ResetRotate();
    Frames(70);
    float y = parent->transform().eulerAngles().y;
    // Euler angles wrap at 360, so a rest just below zero reads as almost 360 and must pass too.
    EXPECT_TRUE(y < 1e-3f || y > 360 - 1e-3f) << y;
}

class AuxiliaryCameraTest : public bxtest::EngineFixture {};

TEST_F(AuxiliaryCameraTest, AnOrbitOfTwelveSecondsAtThirtyDegrees) {
    auto* target = engine::GameObject::Create("Target");
    target->transform().set_position({3, 1, 4});
    target->transform().set_eulerAngles({0, 20, 0});
    auto* orbiter = engine::GameObject::Create("Orbiter");
    // The offset from the target is (0, 1, 6), so the orbit has radius 6 at a constant height of
    // 2.
    orbiter->transform().set_position({3, 2, 10});
    orbiter->transform().set_eulerAngles({10, 0, 0});
    auto* round = orbiter->AddComponent<bx::CameraRotateRound>();
    round->Target = target;
    Vector3 start = orbiter->transform().position();
    // 300 x 0.01 s x 30 degrees = 90, which swings the offset from +z to +x and gives (9, 2, 4).
    Frames(300, 0.01f);  // 3 s: a quarter turn
    Vector3 quarter = orbiter->transform().position();
    EXPECT_NEAR(Vector3::Distance(quarter, {3, 1, 4}), Vector3::Distance(start, {3, 1, 4}), 1e-3);
    EXPECT_NEAR(quarter.x, 3 + 6, 1e-2);
    EXPECT_NEAR(quarter.z, 4, 1e-2);
    EXPECT_NEAR(quarter.y, 2, 1e-4);
    Frames(900, 0.01f);  // 12 s in all: back at the start
    Vector3 end = orbiter->transform().position();
    EXPECT_NEAR(end.x, start.x, 1e-2);
    EXPECT_NEAR(end.z, start.z, 1e-2);
    EXPECT_NEAR(orbiter->transform().eulerAngles().x, 10, 1e-3);  // its own rotation is kept
    // The target has a yaw of its own to show that orbiting it does not turn it.
    EXPECT_NEAR(target->transform().eulerAngles().y, 20, 1e-2);
}

TEST_F(AuxiliaryCameraTest, CameraDepthAsksForADepthTexture) {
    auto* object = engine::GameObject::Create("Depth");
    auto* cam = object->AddComponent<engine::Camera>();
    object->AddComponent<bx::CameraDepth>();
    // Adding the component changes nothing yet; the mode is set during the first frame.
    EXPECT_EQ(cam->depthTextureMode, engine::DepthTextureMode::None);
    Frames(1);
    EXPECT_EQ(cam->depthTextureMode, engine::DepthTextureMode::Depth);
    engine::GameObject::Create("NoCamera")->AddComponent<bx::CameraDepth>();
    Frames(1);  // nothing to set, nothing fails
    EXPECT_FALSE(log->Contains(engine::LogType::Exception, "CameraDepth"));
}

TEST_F(AuxiliaryCameraTest, AShadowRendersOnceAFrameWithTheReplacementShader) {
    auto shader = std::make_shared<engine::Shader>();
    shader->set_name("Hidden/ShadowCaster");
    auto castShader = std::make_shared<engine::Shader>();
    auto material = std::make_shared<engine::Material>(*castShader);
    auto target = std::make_shared<engine::RenderTexture>();
    target->width = target->height = 256;

    auto* projObject = engine::GameObject::Create("Projector");
    auto* projector = projObject->AddComponent<engine::Projector>();
    projector->aspectRatio = 1.5f;
    projector->material = material;
    auto* camObject = engine::GameObject::Create("ShadowCamera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->targetTexture = target;
    auto* object = engine::GameObject::Create("Shadow");
    // The object stays inactive until the projector, camera and shader are assigned, so the
    // component does not come alive with empty fields.
    object->SetActive(false);
    auto* shadow = object->AddComponent<bx::_shadow>();
    shadow->proj = projector;
    shadow->projCam = cam;
    shadow->shadowShader = shader;
    object->SetActive(true);
    Frames(3);
    EXPECT_FALSE(cam->enabled());
    EXPECT_EQ(material->GetTexture("_ShadowTex").Get(), target.get());
    EXPECT_EQ(cam->renderCount(), 3);  // by the shadow only, once a frame
    EXPECT_EQ(cam->lastReplacementShader(), shader.get());
    EXPECT_EQ(cam->lastReplacementTag(), "");
    // The aspect comes from the projector; the square 256 x 256 target alone would give 1.
    EXPECT_FLOAT_EQ(cam->aspect(), 1.5f);
}

}  // namespace
