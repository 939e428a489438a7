// The map and city cameras from C# (csharp/SurfaceTests/World.cs, Cameras).
#include "SurfaceFixture.h"

#include <cmath>
#include <cstdio>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "support/MapCameraScene.h"
#include "world/_CityTouchMovePer.h"
#include "world/_MapTouchMovePer.h"

namespace {

namespace InputFeed = engine::InputFeed;

// As the C# side writes a number: one decimal, 0.0 for what rounds to zero.
std::string OneDecimal(float v) {
    // Without this, a value such as -0.04 would print as "-0.0" and not match the C# text.
    if (std::fabs(v) < 0.05f) return "0.0";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The map camera scene of support/MapCameraScene.h, and a city camera.
class CameraSurfaceTest : public surfacetest::SurfaceFixture {
protected:
    CameraSurfaceTest() : SurfaceFixture("SurfaceWorldTests") {}

    void SetUp() override {
        SurfaceFixture::SetUp();
        bxtest::MakeGround();
        map = bxtest::MakeMapCamera();

        auto* cityObject = engine::GameObject::Create("CityCamera");
        // Kept inactive until the camera and bounds are set, so the controller does not wake with
        // its fields unset.
        cityObject->SetActive(false);
        cityObject->transform().set_eulerAngles({60, 0, 0});
        auto* city = cityObject->AddComponent<bx::_CityTouchMovePer>();
        city->camera = cityObject->AddComponent<engine::Camera>();
        city->MinX = 1, city->MaxX = 3;
        cityObject->SetActive(true);
    }

    bx::_MapTouchMovePer* map = nullptr;
};

TEST_F(CameraSurfaceTest, TheControllersBoundsAndDerivedValuesAreReached) {
    Run("Cameras", "Reach");
    EXPECT_FLOAT_EQ(map->MinX, -100);
    // No position is set when the camera is built, and 20 is the default lower height bound of
    // MakeMapCamera, so x and z stay 0 and the height sits on that bound.
    EXPECT_EQ(map->transform().position(), (engine::Vector3{0, 20, 0}));
}

TEST_F(CameraSurfaceTest, ScriptedMovesRaiseTheBoundEventsInOrder) {
    Run("Cameras", "Listen");
    Run("Cameras", "Moves");
    EXPECT_NEAR(map->transform().position().y, 20, 1e-4);
    EXPECT_EQ(map->MoveEvent.listenerCount(), 1u);  // the null listener was not added

    // The touch lock is held for as long as the move runs: it is set as soon as the move starts
    // and must be free again after the arrival.
    Run("Cameras", "StartTweenedMove");
    EXPECT_TRUE(map->_lockTouch);
    // Ten frames of 0.02 make 0.2 s, when the move must still be under way. The 30 below bring it
    // to 0.8 s, by when it must have ended.
    Frames(10, 0.02f);
    std::string during = Text("Cameras", "Events");
    EXPECT_EQ(during.find("arrived"), std::string::npos) << during;
    EXPECT_NE(during.find("move"), std::string::npos) << during;
    Frames(30, 0.02f);
    std::string after = Text("Cameras", "Events");
    // The last seven characters are the word "arrived", so no move event may follow the arrival.
    EXPECT_EQ(after.substr(after.size() - 7), "arrived") << after;
    EXPECT_FALSE(map->_lockTouch);
    EXPECT_NE(Text("Cameras", "Where").find(" over 30.0,0.0,-40.0"), std::string::npos) << Text("Cameras", "Where");
}

TEST_F(CameraSurfaceTest, ATapReachesTheClickListenerWithItsGroundPoint) {
    Run("Cameras", "Listen");
    // Read before the press, so the expected point belongs to the view the tap starts from.
    engine::Vector3 expected = map->GetPointInScreenCenter();
    engine::Vector2 centre = map->_screenCenterPos;
    InputFeed::PressMouseAt(centre);
    Frames(1);
    // Released 3 pixels to the side: so small a shift must still count as a click, and the point
    // reported is the one under the screen centre. Its height is 0.0 because the ground's top is
    // at y 0.
    InputFeed::ReleaseMouseAt(centre + engine::Vector2{3, 0});
    Frames(1);
    EXPECT_EQ(Text("Cameras", "Events"), "click " + OneDecimal(expected.x) + ",0.0," + OneDecimal(expected.z));
}

}  // namespace
