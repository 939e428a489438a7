#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/CameraMath.h"

namespace {

using engine::Vector3;
namespace cm = bx::CameraMath;

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(MapCameraMath, ZoomClassesAtTheirBoundaries) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float aboveMin;  // height above MinY, of a range of 100
        int expected;
    };
    // 0.33f and 0.66f are a little above 0.33 and 0.66: their own class is the higher one.
    for (Row row : {Row{0, 0}, {32.99f, 0}, {33, 1}, {50, 1}, {65.99f, 1}, {66, 2}, {100, 2}, {-50, 0}, {150, 2}})
        EXPECT_EQ(cm::ZoomClass(-20 + row.aboveMin, -20, 100, 7), row.expected) << row.aboveMin;
    EXPECT_EQ(cm::ZoomClass(nan, -20, 100, 1), 1);  // no class change
    EXPECT_EQ(cm::ZoomClass(30, 10, 0, 2), 2);      // no range: no class change
}

TEST(MapCameraMath, ViewSlopesOfAPitchedCamera) {
    auto s = cm::ViewSlopeOf(50, 60);
    EXPECT_NEAR(s.sita, 40.0 / 180 * 3.1416, 1e-6);
    EXPECT_NEAR(s.tan, std::tan(10 * M_PI / 180), 1e-6);
    EXPECT_NEAR(s.tan2, std::tan(70 * M_PI / 180), 1e-5);
    // Looking straight down, the two edges are symmetric about the vertical.
    auto down = cm::ViewSlopeOf(90, 40);
    EXPECT_NEAR(down.sita, 0, 1e-7);
    EXPECT_NEAR(down.tan, -down.tan2, 1e-6);
}

TEST(MapCameraMath, ClampBoxFollowsTheHeight) {
    // Bounds x 258..790, z -1050..610, MinY 20; top-edge ground width 40 at MinY.
    const float w = 40;
    cm::BoxBasis basis{20, -1050, 610, 258 - w / 2, 790 + w / 2, w, 0.5f, 2};
    auto first = cm::FirstBox(258, 790, -1050, 610, w);
    float t = (cm::DefaultCameraToGroundW - w) / 2;
    EXPECT_FLOAT_EQ(first.minX, 258 - t);
    EXPECT_FLOAT_EQ(first.maxX, 790 + t);
    EXPECT_FLOAT_EQ(first.minZ, -1050);
    EXPECT_FLOAT_EQ(first.maxZ, 610);
    struct Row {
        float y, minX, maxX, minZ, maxZ;
    };
    for (Row row : {Row{20, 258, 790, -1050, 610},      // at MinY: the bounds themselves
                    Row{40, 258 + 20, 790 - 20, -1060, 570},   // higher: less room in x, z shifted
                    Row{60, 258 + 40, 790 - 40, -1070, 530}}) {
        auto box = cm::BoxAtHeight(basis, row.y, first);
        EXPECT_FLOAT_EQ(box.minX, row.minX) << row.y;
        EXPECT_FLOAT_EQ(box.maxX, row.maxX) << row.y;
        EXPECT_FLOAT_EQ(box.minZ, row.minZ) << row.y;
        EXPECT_FLOAT_EQ(box.maxZ, row.maxZ) << row.y;
    }
    // With MinY 0 the x bounds cannot be scaled: they stay as they were.
    basis.minY = 0;
    auto zero = cm::BoxAtHeight(basis, 30, first);
    EXPECT_FLOAT_EQ(zero.minX, first.minX);
    EXPECT_FLOAT_EQ(zero.maxX, first.maxX);
    EXPECT_TRUE(std::isfinite(zero.minZ));
}

TEST(MapCameraMath, ClampingHoldsTheBoxAndTheHeight) {
    cm::ClampBox box{0, 10, -5, 5};
    ExpectNear(cm::ClampToBox({20, 30, -9}, box, 10, 50), {10, 30, -5});
    ExpectNear(cm::ClampToBox({5, 5, 0}, box, 10, 50), {5, 10, 0});   // below the lowest height
    ExpectNear(cm::ClampToBox({5, 70, 0}, box, 10, 50), {5, 50, 0});  // above the highest
    cm::ClampBox inverted{10, 0, 5, -5};  // the upper limit wins
    ExpectNear(cm::ClampToBox({5, 20, 0}, inverted, 10, 50), {0, 20, -5});
}

TEST(MapCameraMath, DragMovesAcrossAndAlongTheGroundAtTheSameHeight) {
    // A camera pitched down by 60 degrees: up axis (0, cos 60, sin 60).
    auto slope = cm::ViewSlopeOf(60, 60);
    float e = 60 * static_cast<float>(M_PI) / 180;
    Vector3 up{0, std::cos(e), std::sin(e)};
    Vector3 p = cm::DragStep({100, 30, 50}, {1, 0, 0}, up, 10, 20, 0.16f, 1.5f, 2, slope.sita);
    EXPECT_FLOAT_EQ(p.y, 30);
    EXPECT_NEAR(p.x, 100 - 1.5f * (10 * 0.16f * 0.1f), 1e-4);
    double c = std::cos(static_cast<double>(slope.sita));
    double k = 20 * 0.16 * 0.1 * 2 / c;
    EXPECT_NEAR(p.z, 50 - (up.z * k) / c, 1e-3);
    EXPECT_LT(p.z, 50);  // a drag upward moves the camera toward -z
}

TEST(MapCameraMath, PinchUnits) {
    struct Row {
        float before, after;  // finger distances in pixels
        int units;
    };
    for (Row row : {Row{100, 101, -1}, {100, 109.9f, -1}, {100, 120, -2},   // opening zooms in, at least one unit
                    {100, 95, 0}, {100, 90.5f, 0}, {100, 90, 1}, {100, 100, 0}})  // closing under 10 px does not zoom out
        EXPECT_EQ(cm::PinchUnits(row.before * 0.1f, row.after), row.units) << row.before << " -> " << row.after;
    EXPECT_EQ(cm::PinchUnits(std::numeric_limits<float>::quiet_NaN(), 10), 0);
}

TEST(MapCameraMath, ZoomAlongTheViewThenTowardThePinchPoint) {
    Vector3 down{0, -1, 0};
    // Straight down onto the point below: one unit nearer.
    ExpectNear(*cm::ZoomTarget({0, 10, 0}, down, -1, {0, 0, 0}, 5, 50), {0, 9, 0});
    // Stopped on MinY.
    ExpectNear(*cm::ZoomTarget({0, 10, 0}, down, -8, {0, 0, 0}, 5, 50), {0, 5, 0});
    // Along a slanted view the stop corrects y and z only.
    Vector3 f = Vector3{0, -1, 1}.normalized();
    auto r = cm::ZoomTarget({0, 10, 0}, f, -20, {0, 0, 10}, 5, 50);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->y, 5, 1e-4);
    EXPECT_NEAR(r->z, 5, 1e-4);
    // Projected toward a pinch point off the view axis, the height would pass MinY: it is held there.
    auto held = cm::ZoomTarget({0, 10, 0}, Vector3{1, -0.1f, 0}.normalized(), -5, {10, 0, 0}, 9, 50);
    ASSERT_TRUE(held);
    EXPECT_FLOAT_EQ(held->y, 9);
    EXPECT_FALSE(cm::ZoomTarget({0, 10, 0}, down, 0, {0, 0, 0}, 5, 50));   // no units
    EXPECT_FALSE(cm::ZoomTarget({3, 10, 4}, down, 2, {3, 10, 4}, 5, 50));  // pinch point at the camera
}

TEST(MapCameraMath, InertiaDecaysOverOneSecond) {
    Vector3 v{200, 0, -100}, p{0, 0, 0};
    double travelled = 0;
    for (int i = 0; i < 60; ++i) {
        float before = v.x;
        cm::Glide(v, p, 0.05f, 1.0f / 60);
        travelled += before * std::pow(0.05, 1.0 / 60) / 60;
    }
    EXPECT_NEAR(v.x, 10, 1e-3);  // 5 % left after one second
    EXPECT_NEAR(v.z, -5, 1e-3);
    EXPECT_NEAR(p.x, travelled, 1e-2);
    // Below 1 unit per second a component stops at once.
    Vector3 slow{1.01f, 0, 0}, q{};
    cm::Glide(slow, q, 0.05f, 1.0f / 60);
    EXPECT_EQ(slow.x, 0);
    EXPECT_EQ(q.x, 0);
}

TEST(MapCameraMath, VelocityIgnoresAFrameOfNoTime) {
    Vector3 v{3, 0, 4};
    EXPECT_EQ(cm::FollowVelocity(v, {10, 0, 0}, {0, 0, 0}, 0), v);
    auto followed = cm::FollowVelocity(v, {10, 0, 0}, {0, 0, 0}, 0.05f);
    ExpectNear(followed, Vector3::Lerp(v, {200, 0, 0}, 0.5f));
    EXPECT_EQ(cm::FollowVelocity(v, {10, 0, 0}, {0, 0, 0}, 0.2f), (Vector3{50, 0, 0}));  // factor clamped to 1
}

TEST(ShowcaseCameraMath, WheelTable) {
    struct Row {
        float wheel, distance, zoomAmount;
    };
    for (Row row : {Row{1, 10, 1}, {6, 40, 6}, {11, 0, 10}, {10, 0, 10}, {-6, -40, -6}, {0.5f, 5, 0.5f}}) {
        float zoom = 99;
        EXPECT_FLOAT_EQ(cm::WheelDistance(row.wheel, 10, 10, zoom), row.distance) << row.wheel;
        EXPECT_FLOAT_EQ(zoom, row.zoomAmount) << row.wheel;
    }
    float zoom = 3;
    EXPECT_EQ(cm::WheelDistance(0, 10, 10, zoom), 0);
    EXPECT_EQ(zoom, 3);  // no wheel: nothing changes
}

}  // namespace
