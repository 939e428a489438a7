/*
 * Sets up a city camera with its touch controller and checks the values taken on waking, the
 * limits on scripted moves, the handling of presses and the delayed turn. The controller reads its
 * camera when its object becomes active, so the camera has to be assigned while the object is
 * still inactive. Presses reach it through the simulated input and are counted by a listener,
 * while moves are judged by where the camera ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Template.h"
#include "support/UiScene.h"
#include "world/_CityTouchMovePer.h"

namespace {

using bx::_CityTouchMovePer;
using engine::Vector3;
namespace InputFeed = engine::InputFeed;

// A city camera pitched down by 45 degrees at (10, 8, 20).
class CityCameraTest : public bxtest::UiSceneFixture {
protected:
    void SetUp() override {
        UiSceneFixture::SetUp();
        auto* camObject = engine::GameObject::Create("CityCamera");
        camObject->transform().set_position({10, 8, 20});
        camObject->transform().set_eulerAngles({45, 0, 0});
        auto* cam = camObject->AddComponent<engine::Camera>();
        holder = engine::GameObject::Create("City");
        // Activating the holder wakes the controller, which derives sita from the camera's pitch.
        // That is why the holder was made inactive and both camera and listener were set first.
        holder->SetActive(false);
        city = holder->AddComponent<_CityTouchMovePer>();
        city->camera = cam;
        city->MapTouchEvent.AddListener([this] { ++presses; });
        holder->SetActive(true);
    }
    Vector3 CameraPosition() const { return city->Camera()->transform().position(); }
    engine::GameObject* holder = nullptr;
    _CityTouchMovePer* city = nullptr;
    int presses = 0;
};

TEST_F(CityCameraTest, WakeTakesTheViewAngleTheScreenAndTheCentre) {
    EXPECT_EQ(_CityTouchMovePer::Instance(), city);
    EXPECT_NEAR(city->sita, 45.0 / 180 * 3.1416, 1e-5);
    EXPECT_FLOAT_EQ(city->ScreenH, 1080.0f / 750);
    EXPECT_FLOAT_EQ(city->ScreenW, 1920.0f / 1334);
    EXPECT_EQ(city->_centerPos, (Vector3{10, 8, 20}));
    // The offset is half of Max minus Min on x and z, with Y between them. The bounds set next
    // give (6 - 2) / 2 = 2 and (1 - 3) / 2 = -1, so a reversed pair yields a negative offset.
    EXPECT_EQ(city->GetPosOffset(), (Vector3{0, 5.72f, 0}));
    city->MaxX = 6, city->MinX = 2, city->MaxZ = 1, city->MinZ = 3;
    EXPECT_EQ(city->GetPosOffset(), (Vector3{2, 5.72f, -1}));
    engine::Object::DestroyImmediate(holder);
    EXPECT_EQ(_CityTouchMovePer::Instance(), nullptr);
}

TEST_F(CityCameraTest, AScreenOfNoSizeGivesNoScreenFactors) {
    engine::Screen::SetResolution(0, 0);
    auto* other = engine::GameObject::Create("OtherCity");
    other->SetActive(false);
    auto* c = other->AddComponent<_CityTouchMovePer>();
    c->camera = city->camera;
    other->SetActive(true);
    // Zero stands in for a factor that would otherwise need a division by the screen size.
    EXPECT_EQ(c->ScreenH, 0);
    EXPECT_EQ(c->ScreenW, 0);
    EXPECT_EQ(_CityTouchMovePer::Instance(), c);  // the last one woken
}

TEST_F(CityCameraTest, ATemplateStoredAsDataMakesTheControllerWithItsCamera) {
    auto t = engine::ObjectTemplate::FromJson("pfb_City", R"({"name": "pfb_City", "children": [
        {"name": "Eye", "rotation": [60, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Control", "components": [{"type": "_CityTouchMovePer",
            "fields": {"Y": 7.5, "MaxX": 3, "MinX": 1, "camera": {"ref": "Eye"}}}]}]})");
    auto* made = t->Instantiate();
    auto* c = _CityTouchMovePer::Instance();
    ASSERT_NE(c, city);
    EXPECT_EQ(c->gameObject()->parent(), made);
    ASSERT_TRUE(c->Camera());
    EXPECT_EQ(c->Camera()->gameObject()->name(), "Eye");
    // sita is measured from the vertical: a pitch of 60 degrees leaves 90 - 60 = 30.
    EXPECT_NEAR(c->sita, 30.0 / 180 * 3.1416, 1e-5);
    EXPECT_EQ(c->GetPosOffset(), (Vector3{1, 7.5f, 0}));
}

TEST_F(CityCameraTest, ScriptedMovesStayWithinFourOfTheCentre) {
    struct Row {
        Vector3 target;   // the ground point to look at
        Vector3 camera;   // where the camera ends
    };
    // A camera 8 high and tilted 45 degrees looks at a point about 8 further along z, so it must
    // stand that far behind its target. The second row wants z = 20 - 8 = 12, which is held at 20
    // - 4 = 16, and x = 100 is held at 10 + 4 = 14.
    float back = static_cast<float>(8 * std::tan(static_cast<double>(city->sita)));
    for (Row row : {Row{{11, 0, 21 + back}, {11, 8, 21}}, {{100, 0, 20}, {14, 8, 16}}, {{-100, 0, 500}, {6, 8, 24}}}) {
        city->MoveToMap(row.target);
        EXPECT_NEAR(CameraPosition().x, row.camera.x, 1e-3) << row.target.x;
        EXPECT_FLOAT_EQ(CameraPosition().y, 8);
        EXPECT_NEAR(CameraPosition().z, row.camera.z, 1e-3) << row.target.x;
    }
    // The centre is taken again when the component is enabled.
    city->set_enabled(false);
    // Enabling makes this the new centre, so a target at x = 0 is held at 50 - 4 = 46.
    city->Camera()->transform().set_position({50, 8, 50});
    city->set_enabled(true);
    city->MoveToMap({0, 0, 0});
    EXPECT_NEAR(CameraPosition().x, 46, 1e-3);
}

TEST_F(CityCameraTest, PressesOverTheUiOnlyLogAndTwoFingersDoNothing) {
    // The panel spans 50 to 150 on both axes, so (600, 300) lies beside it and (100, 100) on it.
    MakeGraphic("Panel", MakeCanvas("Ui")->gameObject(), {100, 100}, {100, 100});
    Press({600, 300});
    Release({600, 300});
    EXPECT_EQ(presses, 1);
    Press({100, 100});
    Release({100, 100});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(log->Count(engine::LogType::Log, "on ui"), 1u);
    InputFeed::BeginTouch(0, {600, 300});
    InputFeed::BeginTouch(1, {700, 300});
    Frames(1);
    EXPECT_EQ(presses, 1);
}

TEST_F(CityCameraTest, DoAroundCityWaitsTwoSecondsThenTurnsByTheAngle) {
    holder->transform().set_position({5, 0, 0});
    city->DoAroundCity({0, 0, 0}, {0, 1, 0}, 90, 1);
    Frames(100, 0.02f);  // 2 s
    EXPECT_NEAR(holder->transform().position().x, 5, 1e-4);
    Frames(25, 0.02f);
    Vector3 midway = holder->transform().position();
    EXPECT_GT(std::fabs(midway.z), 0.1f);
    // The turn takes one second after the wait: 25 + 30 frames of 0.02 s make 1.1 s, enough to
    // complete it.
    Frames(30, 0.02f);
    Vector3 p = holder->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.z, -5, 1e-3);  // a quarter turn about the up axis
}

}  // namespace
