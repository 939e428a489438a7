/*
 * Plays mouse, touch and scripted moves against the map camera and checks where it ends and which
 * events it raises. Make() builds the camera over a ground object and attaches listeners that
 * record moves, touches, clicks and zoom classes. Input is queued through InputFeed and takes
 * effect when a frame runs, so the tests alternate the two. Expected positions come from the
 * CameraMath functions or from casting a screen point onto the ground plane. The height drives
 * both the zoom class and the box that holds the camera, so many tests first choose a height.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "support/MapCameraScene.h"
#include "support/UiScene.h"
#include "ui/ScreenAdapt.h"
#include "world/CameraMath.h"
#include "world/_MapTouchMovePer.h"

namespace {

using bx::_MapTouchMovePer;
namespace InputFeed = engine::InputFeed;
using engine::Vector2;
using engine::Vector3;
namespace cm = bx::CameraMath;

// The map camera scene of support/MapCameraScene.h, the whole 1334 x 750
// screen its game area.
class MapCameraTest : public bxtest::UiSceneFixture {
protected:
    // The game area must be set before Make(), because the controller derives its screen centre
    // and ground width from it when it wakes.
    void SetUp() override {
        UiSceneFixture::SetUp();
        bx::ScreenAdapt::set_RealOrigin({0, 0});
        bx::ScreenAdapt::set_RealWidth(1334);
        bx::ScreenAdapt::set_RealHeight(750);
        ground = bxtest::MakeGround();
    }
    void TearDown() override {
        // ScreenAdapt keeps its values for the whole process, so they are reset here to keep them
        // out of later tests.
        bx::ScreenAdapt::ResetProcessState();
        UiSceneFixture::TearDown();
    }
    _MapTouchMovePer* Make(float minY = 20, float maxY = 120) {
        turned = engine::GameObject::Create("Turned");
        // These settings are applied before the controller wakes, so the listeners already hear
        // the move event of the first placement.
        map = bxtest::MakeMapCamera(minY, maxY, [this](_MapTouchMovePer& m) {
            m._roateTransform = turned;
            m._sen = 0.2f;
            m.MoveEvent.AddListener([this] { ++moves; });
            m.MapTouchEvent.AddListener([this] { ++touches; });
            m.MapClickEvent.AddListener([this](Vector3 p) { clicks.push_back(p); });
            m.MapScaleEvent.AddListener([this](int c) { classes.push_back(c); });
        });
        return map;
    }
    Vector3 Position() const { return map->transform().position(); }
    // Where the ray through a screen point meets the ground plane.
    Vector3 Ground(Vector2 screen) const {
        auto ray = map->Camera()->ScreenPointToRay(screen);
        // The ray is followed until its height reaches 0: from 20 up with a direction y of -0.5
        // that is 40 units. A level ray has no such point and would divide by zero.
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }
    void MoveTo(Vector2 at, float dt = 1.0f / 60) {
        InputFeed::MoveMouse(at);
        Frames(1, dt);
    }
    static void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
    // A UI image covering the screen rectangle round `centre`.
    void UiAt(Vector2 centre, Vector2 size) { MakeGraphic("Panel", MakeCanvas("Ui")->gameObject(), centre, size); }

    engine::GameObject* ground = nullptr;
    engine::GameObject* turned = nullptr;
    _MapTouchMovePer* map = nullptr;
    int moves = 0, touches = 0;
    std::vector<Vector3> clicks;
    std::vector<int> classes;
};

TEST_F(MapCameraTest, WakeComputesTheDerivedValuesAndCentresTheCamera) {
    Make();
    EXPECT_EQ(_MapTouchMovePer::Instance(), map);
    // The middle of the bounds -100..100 and -200..200, at the lowest height.
    ExpectNear(Position(), {0, 20, 0});
    EXPECT_EQ(moves, 1);
    EXPECT_FLOAT_EQ(map->_screenH, 1080.0f / 750);
    EXPECT_FLOAT_EQ(map->_screenW, 1920.0f / 1334);
    EXPECT_FLOAT_EQ(map->_screenCenterPos.x, 667);
    EXPECT_FLOAT_EQ(map->_screenCenterPos.y, 375);
    // With a pitch of 50 and a field of view of 40 degrees, sita is 90 - 50 = 40 degrees and the
    // lower view edge lies 40 - 20 = 20 degrees from the vertical.
    auto slope = cm::ViewSlopeOf(50, 40);
    EXPECT_NEAR(map->_sita, slope.sita, 1e-6);
    EXPECT_NEAR(map->_tan, slope.tan, 1e-5);
    // The ground width is measured along the top edge of the screen, where y is 750.
    float w = Vector3::Distance(Ground({0, 750}), Ground({1334, 750}));
    EXPECT_NEAR(map->_cameraToGroundW, w, 1e-2);
    auto box = cm::FirstBox(-100, 100, -200, 200, map->_cameraToGroundW);
    EXPECT_FLOAT_EQ(map->_tmpMinX, box.minX);
    EXPECT_FLOAT_EQ(map->_tmpMaxX, box.maxX);
    EXPECT_FLOAT_EQ(map->_tmpMinZ, -200);
    EXPECT_FLOAT_EQ(map->_tmpMaxZ, 200);
    EXPECT_FLOAT_EQ(map->_rangeY, 100);
    EXPECT_EQ(map->_scaleCalss, 0);
    // The view axis meets the ground under the centre of the game area.
    ExpectNear(map->GetPointInScreenCenter(), {0, 0, 20 * std::tan(map->_sita)}, 1e-2f);
    // A recomputation places the camera again and leaves the zoom class.
    map->MoveToMapWithMaxY({0, 0, 0});
    EXPECT_EQ(map->_scaleCalss, 2);
    map->CaculParam();
    ExpectNear(Position(), {0, 20, 0});
    EXPECT_EQ(map->_scaleCalss, 2);
    engine::Object::DestroyImmediate(map->gameObject());
    EXPECT_EQ(_MapTouchMovePer::Instance(), nullptr);
}

TEST_F(MapCameraTest, ATapIsAReleaseWithinTenPixelsOfThePress) {
    Make();
    struct Row {
        Vector2 release;  // from the press at (600, 300)
        bool clicks;
    };
    // The limit is strict: (6, 8) is exactly 10 pixels long and is no tap, while 9.949874 squared
    // is about 99 and is one.
    for (Row row : {Row{{9.949874f, 0}, true}, {{6, 8}, false}, {{10, 0}, false}, {{0, 0}, true}}) {
        clicks.clear();
        InputFeed::PressMouseAt({600, 300});
        Frames(1);
        // A tap reports the ground under the press, not under the release. The point is taken anew
        // for each row from where the camera stands now.
        Vector3 expected = Ground({600, 300});
        InputFeed::ReleaseMouseAt(Vector2{600, 300} + row.release);
        Frames(1);
        ASSERT_EQ(clicks.size(), row.clicks ? 1u : 0u) << row.release.x << ", " << row.release.y;
        if (row.clicks) ExpectNear(clicks[0], expected, 1e-2f);
    }
    // One touch event for each of the four presses, whether or not it became a click.
    EXPECT_EQ(touches, 4);
}

TEST_F(MapCameraTest, AClickReportsTheLastAppliedDragPosition) {
    Make();
    InputFeed::PressMouseAt({600, 300});
    Frames(1);
    MoveTo({603, 302});  // a drag step: the camera moves a little
    // The release is 5 pixels from the press and so still a tap. The click uses the last applied
    // pointer position, (603, 302), seen from the camera after that drag step.
    Vector3 expected = Ground({603, 302});
    InputFeed::ReleaseMouseAt({604, 303});
    Frames(1);
    ASSERT_EQ(clicks.size(), 1u);
    ExpectNear(clicks[0], expected, 1e-2f);
}

TEST_F(MapCameraTest, PointerStepsBelowTheThresholdWaitUntilTheyAddUp) {
    Make();
    InputFeed::PressMouseAt({600, 300});
    Frames(1);
    Vector3 start = Position();
    MoveTo({600.02f, 300});  // squared step 0.0004
    EXPECT_EQ(Position(), start);
    EXPECT_FLOAT_EQ(map->_lastTouchPosition.x, 600);
    // The reference stayed at 600 because the first step was not applied. Had it advanced to
    // 600.02, this step would again be 0.0004 and a slow drag would never move the camera.
    MoveTo({600.04f, 300});  // 0.0016 from the last applied position
    EXPECT_NE(Position().x, start.x);
    EXPECT_FLOAT_EQ(map->_lastTouchPosition.x, 600.04f);
}

TEST_F(MapCameraTest, ADragPansAtTheSameHeightInsideTheBox) {
    Make();
    InputFeed::PressMouseAt({600, 300});
    Frames(1);
    for (int i = 1; i <= 10; ++i) MoveTo({600.0f - 20 * i, 300});
    Vector3 p = Position();
    EXPECT_FLOAT_EQ(p.y, 20);
    EXPECT_GT(p.x, 0);  // dragging left moves the camera right
    EXPECT_TRUE(map->_isDragging);
    // Far beyond the bounds the camera stops on the box.
    for (int i = 1; i <= 200; ++i) MoveTo({400, 300 - 30.0f * i});
    EXPECT_LE(Position().z, map->_tmpMaxZ + 1e-3f);
    EXPECT_GE(Position().z, map->_tmpMinZ - 1e-3f);
    EXPECT_LE(Position().x, map->_tmpMaxX + 1e-3f);
}

TEST_F(MapCameraTest, APressOverTheUiStartsNothingAndItsReleaseClicksNothing) {
    Make();
    UiAt({650, 500}, {100, 100});  // x 600..700, y 450..550
    InputFeed::PressMouseAt({705, 500});  // a tap on the map beside the panel
    Frames(1);
    InputFeed::ReleaseMouseAt({705, 500});
    Frames(1);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(touches, 1);
    // A press on the panel within 10 pixels of the last map press.
    InputFeed::PressMouseAt({698, 500});
    Frames(1);
    EXPECT_EQ(touches, 1);
    EXPECT_FALSE(map->_touching);
    MoveTo({690, 500});
    Vector3 at = Position();
    InputFeed::ReleaseMouseAt({698, 500});
    Frames(1);
    EXPECT_EQ(clicks.size(), 1u);  // no click at the stale point
    EXPECT_EQ(Position(), at);
}

TEST_F(MapCameraTest, ADragThatComesBackIsNoTap) {
    Make();
    InputFeed::PressMouseAt({600, 300});
    Frames(1);
    MoveTo({650, 300});
    MoveTo({602, 300});
    // The release is 2 pixels from the press, but the pointer was 50 away in between, and that
    // rules out a tap.
    InputFeed::ReleaseMouseAt({602, 300});
    Frames(1);
    EXPECT_TRUE(clicks.empty());
}

// Two fingers at (600, 375) and (700, 375), the camera 50 above MinY.
class PinchTest : public MapCameraTest {
protected:
    void SetUp() override {
        MapCameraTest::SetUp();
        Make();
        // At 70 in a range of 20 to 120 there is room to zoom both ways.
        map->MoveToMapWithY({0, 70, 0});
        InputFeed::BeginTouch(0, {600, 375});
        InputFeed::BeginTouch(1, {700, 375});
        Frames(1);
        mid = Ground({650, 375});
    }
    Vector3 mid;
};

TEST_F(PinchTest, OpeningZoomsInByAtLeastOneUnitClosingUnderTenPixelsDoesNot) {
    EXPECT_EQ(touches, 1);
    ExpectNear(map->_midTouchPosition, mid, 1e-2f);
    // The finger distance is kept as a tenth of its pixels, so one unit of zoom is 10 pixels: 100
    // pixels are stored as 10.
    EXPECT_FLOAT_EQ(map->_distance, 10);
    Vector3 before = Position();
    // Opening from 100 to 105 pixels is only half a unit, yet it counts as one whole unit in,
    // hence the -1.
    auto expected = cm::ZoomTarget(before, map->transform().forward(), -1, map->_midTouchPosition, 20, 120);
    InputFeed::MoveTouch(1, {705, 375});  // opening by 5 pixels
    Frames(1);
    ExpectNear(Position(), *expected, 1e-3f);
    EXPECT_LT(Vector3::Distance(Position(), mid), Vector3::Distance(before, mid));
    EXPECT_FLOAT_EQ(map->_distance, 10.5f);
    before = Position();
    // From 105 to 96 pixels is 0.9 of a unit, which gives no zoom. The stored distance still
    // becomes 9.6, so these 9 pixels are not carried into the next step.
    InputFeed::MoveTouch(1, {696, 375});  // closing by 9: no zoom out, the reference follows
    Frames(1);
    EXPECT_EQ(Position(), before);
    EXPECT_FLOAT_EQ(map->_distance, 9.6f);
    InputFeed::MoveTouch(1, {686, 375});  // closing by 10: one unit out
    Frames(1);
    EXPECT_GT(Vector3::Distance(Position(), mid), Vector3::Distance(before, mid));
}

TEST_F(PinchTest, TheHeightStaysInItsRangeWhileZooming) {
    for (int i = 1; i <= 40; ++i) {
        // 100 pixels a frame ask for ten units, far more in total than the 50 above the lowest
        // height. The surplus must be cut off in each frame, not just at the end.
        InputFeed::MoveTouch(1, {700.0f + 100 * i, 375});  // ten units in per frame
        Frames(1);
        ASSERT_GE(Position().y, 20 - 1e-3f);
    }
    EXPECT_NEAR(Position().y, 20, 1e-3);
    EXPECT_EQ(map->_scaleCalss, 0);
    for (int i = 1; i <= 20; ++i) {
        InputFeed::MoveTouch(1, {4700.0f - 200 * i, 375});  // twenty units out per frame
        Frames(1);
        ASSERT_LE(Position().y, 120 + 1e-3f);
    }
    EXPECT_NEAR(Position().y, 120, 1e-3);
    EXPECT_EQ(classes.back(), 2);
}

TEST_F(MapCameraTest, APinchDropsTheDragsVelocityAndItsReleaseIsNoTap) {
    Make();
    InputFeed::BeginTouch(0, {600, 300});
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
        InputFeed::MoveTouch(0, {600.0f - 30 * i, 300});
        Frames(1);
    }
    EXPECT_GT(map->_velocity.sqrMagnitude(), 1);
    InputFeed::BeginTouch(1, {800, 300});  // a second finger: the pinch starts
    Frames(1);
    // Both the speed and the inertia flag from the drag must go when the pinch starts, or the
    // camera would glide on after the fingers lift.
    EXPECT_EQ(map->_velocity, Vector3{});
    EXPECT_FALSE(map->_enableInertia);
    InputFeed::EndTouch(1);
    Frames(1);
    // Only 4 pixels from the first press, so distance alone would make the coming release a tap;
    // the pinch in between has to prevent it.
    InputFeed::MoveTouch(0, {596, 300});  // back near where the first finger came down
    Frames(1);
    InputFeed::EndTouch(0);
    Frames(1);
    EXPECT_TRUE(clicks.empty());
    Vector3 at = Position();
    Frames(60);
    EXPECT_EQ(Position(), at);  // nothing glides on
}

TEST_F(MapCameraTest, APinchPointAtTheCameraLeavesItWhereItIs) {
    engine::Object::DestroyImmediate(ground);  // every ground ray misses: (0, 0, 0)
    Make(-10, 10);
    // The range -10..10 allows height 0, which puts the camera exactly on the pinch point (0, 0,
    // 0). There is then no direction to zoom in, and normalising a zero vector must not leak NaN
    // into the position.
    map->MoveToMapWithY({0, 0, 0});
    ExpectNear(Position(), {0, 0, 0});
    InputFeed::BeginTouch(0, {600, 375});
    InputFeed::BeginTouch(1, {700, 375});
    Frames(1);
    InputFeed::MoveTouch(1, {720, 375});
    Frames(1);
    Vector3 p = Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    ExpectNear(p, {0, 0, 0});
}

TEST_F(MapCameraTest, ZoomClassesFollowScriptedHeightsAndAreRaisedOnChange) {
    Make();
    struct Row {
        float y;
        int zoomClass;
    };
    // Heights above MinY (20) of a range of 100: 66 is class 2 (0.66f > 0.66), 33 class 1.
    for (Row row : {Row{86, 2}, {85.9f, 1}, {53, 1}, {52.9f, 0}, {20, 0}, {120, 2}}) {
        map->MoveToMapWithY({0, row.y, 0});
        EXPECT_EQ(map->_scaleCalss, row.zoomClass) << row.y;
    }
    // Six moves raise four events: the classes run 2, 1, 1, 0, 0, 2 from a start of 0, and a
    // repeated class is not raised again.
    EXPECT_EQ(classes, (std::vector<int>{2, 1, 0, 2}));
}

TEST_F(MapCameraTest, TheBoxFollowsTheHeightOfAScriptedMove) {
    Make();
    const cm::BoxBasis basis{20, -200, 200, map->_offsetMinX, map->_offsetMaxX, map->_cameraToGroundW, map->_tan,
                             map->_tan2};
    for (float y : {20.0f, 45.0f, 70.0f}) {
        map->MoveToMapWithY({10000, y, 10000});  // far outside: held on the box
        // The empty last argument is the previous box, whose x bounds matter just when MinY is 0;
        // here it is 20.
        auto box = cm::BoxAtHeight(basis, y, {});
        EXPECT_FLOAT_EQ(map->_tmpMaxX, box.maxX) << y;
        EXPECT_FLOAT_EQ(map->_tmpMinZ, box.minZ) << y;
        ExpectNear(Position(), {box.maxX, y, box.maxZ});
        map->MoveToMapWithY({-10000, y, -10000});
        ExpectNear(Position(), {box.minX, y, box.minZ});
    }
    // At the top the x bounds have crossed: the camera stands on the upper one.
    map->MoveToMapWithY({-10000, 120, -10000});
    // Each x bound moves in by half the ground width for every further 20 units of height. At 120
    // that is five halves of it, so a width above 40 carries the bounds past each other.
    ASSERT_GT(map->_tmpMinX, map->_tmpMaxX);
    EXPECT_NEAR(Position().x, map->_tmpMaxX, 1e-3);
    EXPECT_NEAR(Position().z, map->_tmpMinZ, 1e-3);
}

TEST_F(MapCameraTest, InertiaGlidesAndDecaysOverOneSecond) {
    Make();
    InputFeed::PressMouseAt({1000, 300});
    Frames(1);
    for (int i = 1; i <= 20; ++i) MoveTo({1000.0f - 40 * i, 300});
    // Speed is distance over frame time, so a frame of length 0 must be skipped when the velocity
    // is followed.
    MoveTo({190, 300}, 0);  // a frame of no time: no NaN
    ASSERT_TRUE(std::isfinite(map->_velocity.x));
    InputFeed::ReleaseMouseAt({190, 300});
    Frames(1);
    Vector3 v0 = map->_velocity;
    ASSERT_GT(std::fabs(v0.x), 40);
    Vector3 start = Position();
    Frames(60);  // one second
    EXPECT_NEAR(map->_velocity.x, v0.x * 0.05f, std::fabs(v0.x) * 1e-3f);
    EXPECT_GT(Position().x, start.x);
    // Three seconds have now passed since v0. At 5 % left per second the factor is 0.05 cubed, or
    // 0.000125, so the speed is below the cut-off and set to exactly 0.
    Frames(120);
    EXPECT_EQ(map->_velocity.x, 0);  // below 1 unit per second it stops
    Vector3 stopped = Position();
    Frames(10);
    EXPECT_EQ(Position(), stopped);
}

TEST_F(MapCameraTest, ScriptedMovesEndWhereTheyLook) {
    Make();
    bool called = false;
    map->MoveToMapWithY({10, 70, 30}, 0, [&] { called = true; });
    EXPECT_TRUE(called);  // before returning
    // The camera stands back from its target by height times tan(sita): 70 * tan(40 degrees) is
    // about 58.7, so z becomes about -28.7.
    ExpectNear(Position(), {10, 70, 30 - 70 * std::tan(map->_sita)});
    ExpectNear(map->GetPointInScreenCenter(), {10, 0, 30}, 1e-2f);
    // The target's own y of 999 is ignored, since this call keeps the camera's height.
    map->MoveToMap({-20, 999, 5});  // the present height
    EXPECT_NEAR(Position().y, 70, 1e-4);
    ExpectNear(map->GetPointInScreenCenter(), {-20, 0, 5}, 1e-2f);
    map->MoveToMapWithMinY({0, 0, 0});
    EXPECT_NEAR(Position().y, 20, 1e-4);
    map->MoveToMapWithMaxY({0, 0, 0});
    EXPECT_NEAR(Position().y, 120, 1e-4);
    map->MoveToMapWithY({0, -500, 0});  // below MinY: held on it
    EXPECT_NEAR(Position().y, 20, 1e-4);
    // The view still centres on the target, so the set-back must be computed from the held height
    // of 20, not from the requested -500.
    ExpectNear(map->GetPointInScreenCenter(), {0, 0, 0}, 1e-2f);
}

TEST_F(MapCameraTest, ATweenedMoveLocksInputUntilItCompletes) {
    Make();
    moves = 0;
    bool finished = false;
    map->MoveToMapWithY({10, 70, 30}, 0.5f, [&] {
        finished = true;
        // The lock is already released when this callback runs, unlike in MoveToCity, where the
        // callback still finds it held.
        EXPECT_FALSE(map->_lockTouch);
    });
    EXPECT_TRUE(map->_lockTouch);
    EXPECT_EQ(map->_scaleCalss, 1);  // at once, before the move
    InputFeed::PressMouseAt({600, 300});
    Frames(10);
    EXPECT_EQ(touches, 0);  // locked
    EXPECT_EQ(moves, 10);   // one move event per step
    EXPECT_FALSE(finished);
    // The button is let go during the lock so that the press after the move counts as a new one.
    InputFeed::ReleaseMouseAt({600, 300});
    // 10 + 25 frames exceed the 30 that half a second takes.
    Frames(25);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(map->_lockTouch);
    ExpectNear(Position(), {10, 70, 30 - 70 * std::tan(map->_sita)});
    InputFeed::PressMouseAt({600, 300});
    Frames(1);
    EXPECT_EQ(touches, 1);
}

TEST_F(MapCameraTest, MoveToCityTweensAndTurnsWithoutMoveEvents) {
    Make();
    moves = 0;
    std::vector<std::string> order;
    map->MoveToCity({10, 0, 40}, {2, 60, 3}, 0.6f, [&] { order.push_back(map->_lockTouch ? "locked" : "free"); },
                    true, 90);
    Frames(40);
    EXPECT_EQ(order, (std::vector<std::string>{"locked"}));  // the callback runs before the lock is released
    EXPECT_FALSE(map->_lockTouch);
    EXPECT_EQ(moves, 0);
    // Target and offset are added before the camera is set back: x = 10 + 2, y = 60 and z = 40 + 3
    // less 60 * tan(sita).
    ExpectNear(map->transform().localPosition(), {12, 60, 43 - 60 * std::tan(map->_sita)});
    EXPECT_NEAR(turned->transform().eulerAngles().y, 90, 1e-3);
    // From at or below MinY the move is not held in the box, but its height
    // stays at MinY.
    ASSERT_GT(map->MinY, 10);
    map->MoveToCity({5000, 0, 0}, {0, 10, 0}, 0.1f);
    Frames(10);
    EXPECT_NEAR(map->transform().localPosition().x, 5000, 1e-2);
    EXPECT_NEAR(map->transform().localPosition().y, map->MinY, 1e-4);
    // Above it, held in the box.
    map->MoveToCity({5000, 0, 0}, {0, 30, 0}, 0.1f);
    Frames(10);
    EXPECT_LE(map->transform().localPosition().x, map->_tmpMaxX + 1e-3f);
    // A turn was requested but there is no object to turn, which must end in an exception rather
    // than a silent skip.
    map->_roateTransform = nullptr;
    EXPECT_THROW(map->MoveToCity({}, {}, 0.1f, nullptr, true, 0), engine::NullReferenceException);
}

}  // namespace
