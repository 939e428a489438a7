#include <gtest/gtest.h>

#include <cstring>

#include "engine/Exceptions.h"
#include "engine/Layers.h"
#include "engine/Math.h"
#include "support/Expect.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

using bxtest::ExpectNear;

TEST(Math, EqualityIsWithinTheEnginesTolerance) {
    EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3.000001f}));   // squared difference 1e-12
    EXPECT_FALSE((Vector3{1, 2, 3} == Vector3{1, 2, 3.0001f}));    // 1e-8, above 1e-10
    EXPECT_TRUE((Vector2{0, 0} == Vector2{9e-6f, 0}));             // a "zero" vector
    EXPECT_FALSE((Vector2{0, 0} == Vector2{1.1e-5f, 0}));
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(q == Quaternion(q.x, q.y, q.z, q.w));
    EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));  // the same rotation, not equal by the rule
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
}

TEST(Math, EulerAnglesReadBackInZxyOrderWithinAFullTurn) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{45, 180, 0}, {45, 180, 0}},
        {{135, 0, 0}, {45, 180, 180}},  // the same rotation, x read back within [-90, 90]
        {{90, 30, 0}, {90, 30, 0}},     // straight down: all of the turn reads as y
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        ExpectNear(e, c.out, 5e-2f);
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // The readings rebuild the rotation.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(e), Quaternion::Euler(c.in)), 0, 0.1f);
    }
    // z first, then x, then y: the forward axis turned by x then y.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::right(), Vector3::up());
}

TEST(Math, LookRotationIsSafeForDegenerateDirections) {
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
    Quaternion q = Quaternion::LookRotation({1, 0, 1});
    ExpectNear(q * Vector3::forward(), Vector3{1, 0, 1}.normalized());
    ExpectNear(q * Vector3::up(), Vector3::up());
    for (Vector3 d : {Vector3::up(), Vector3::down(), Vector3{0, 5, 0}}) {
        Quaternion look = Quaternion::LookRotation(d);
        ExpectNear(look * Vector3::forward(), d.normalized());
        EXPECT_FALSE(std::isnan(look.w));
        EXPECT_NEAR(Vector3::Dot(look * Vector3::up(), d.normalized()), 0, 1e-4f);  // an up at right angles
    }
}

// Looking along a direction gives that forward and a level right for any
// direction off the vertical, including those a hair away from it.
TEST(Math, LookRotationFacesTheDirectionWithALevelRight) {
    const Vector3 directions[] = {
        {0, 0, 1},  {0, 0, -1}, {1, 0, 0},       {-1, 0, 0},    {3, 0, -4},       {-2, 1, -7},
        {1, -1, 1}, {0, -2, 1}, {-1e-5f, 1, 0},  {1e-5f, 0, -1}, {2e-6f, 1, 2e-6f}, {0, 1, -3e-5f},
    };
    for (Vector3 d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        const Quaternion q = Quaternion::LookRotation(d);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
        ExpectNear(q * Vector3::forward(), d.normalized(), 1e-5f);
        EXPECT_NEAR((q * Vector3::right()).y, 0, 1e-5f);      // no roll
        EXPECT_GE((q * Vector3::up()).y, -1e-6f);            // up stays on the world's upper side
        ExpectNear(Quaternion::LookRotation(d * 7.5f) * Vector3::forward(), d.normalized(), 1e-5f);
        // The forward shorthand is the rotation of the forward axis.
        EXPECT_TRUE(q.forward() == q * Vector3::forward());
    }
    // The same rotation as the general form for an up other than the world's
    // that points the same way.
    for (Vector3 d : directions)
        EXPECT_NEAR(Quaternion::Angle(Quaternion::LookRotation(d), Quaternion::LookRotation(d, {0, 2, 0})), 0, 0.05f);
}

TEST(Math, AngleAxisRotateTowardsAndProjection) {
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
    EXPECT_TRUE(Quaternion::AngleAxis(30, Vector3::zero()) == Quaternion::identity());
    float degrees;
    Vector3 axis;
    Quaternion::AngleAxis(40, {0, 0, 2}).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 40, 1e-3f);
    ExpectNear(axis, Vector3::forward());

    Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30, 1e-2f);
    EXPECT_TRUE(Quaternion::RotateTowards(from, to, 500) == to);  // never past the target
    EXPECT_TRUE(Quaternion::RotateTowards(to, to, 5) == to);

    ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up()), {3, 0, 5});
    ExpectNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    ExpectNear(Vector3::Project({3, 4, 5}, Vector3::zero()), Vector3::zero());
    ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::zero()), {3, 4, 5});
    EXPECT_NEAR(Vector3::Angle(Vector3::zero(), Vector3::up()), 0, 0);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90, 1e-3f);
}

TEST(Math, ClampAndLerpSemantics) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);  // t clamped
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0);  // an empty range gives 0, not NaN
    ExpectNear(Vector3::Lerp({0, 0, 0}, {2, 2, 2}, -1), Vector3::zero());
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // halves to even
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::FloorToInt(std::nanf("")), 0);
    EXPECT_EQ(Mathf::CeilToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7, 0), 0);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
    float velocity = 3;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1, 5, velocity, 0.1f, Mathf::Infinity, 0), 1);  // no time, no move
    EXPECT_FLOAT_EQ(velocity, 3);
}

TEST(Math, ColoursAndHtmlTexts) {
    EXPECT_EQ(Color32(Color{1, 0.5f, 0, 2}), (Color32{255, 128, 0, 255}));  // rounded and clamped
    Color c;
    struct Case {
        const char* text;
        bool ok;
        Color32 want;
    };
    const Case cases[] = {
        {"#FF8000", true, {255, 128, 0, 255}}, {"#ff800080", true, {255, 128, 0, 128}},
        {"#F80", true, {255, 136, 0, 255}},    {"red", true, {255, 0, 0, 255}},
        {"FF8000", false, {}},                 {"#12345", false, {}},
        {"#GG0000", false, {}},                {"", false, {}},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.text);
        c = Color::clear();
        EXPECT_EQ(ColorUtility::TryParseHtmlString(k.text, c), k.ok);
        if (k.ok) EXPECT_EQ(Color32(c), k.want);
        else EXPECT_EQ(c, Color::clear());
    }
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA({1, 1, 1, 0}), "FFFFFF00");
}

TEST(Math, RaysAgainstPlanesAndBoxes) {
    Plane ground(Vector3::up(), Vector3::zero());
    float enter = 0;
    EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, {0, -1, 1}), enter));
    EXPECT_NEAR(enter, 10 * std::sqrt(2.0f), 1e-3f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));  // parallel
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));  // away

    Bounds box({0, 0, 0}, {2, 2, 2});
    float d = -1;
    EXPECT_TRUE(box.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), d));
    EXPECT_FLOAT_EQ(d, 4);
    EXPECT_TRUE(box.IntersectRay(Ray({0, 0, 0}, {1, 0, 0}), d));
    EXPECT_FLOAT_EQ(d, 0);  // from inside
    EXPECT_FALSE(box.IntersectRay(Ray({-5, 3, 0}, {1, 0, 0}), d));
}

class LayerTest : public bxtest::EngineFixture {};

TEST_F(LayerTest, LayersByName) {
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("GROUND"), -1);
    EXPECT_EQ(LayerMask::GetMask({"GROUND"}), 0);
    // A missing name's -1 shifted like a 32-bit shift count: bit 31.
    EXPECT_EQ(static_cast<uint32_t>(LayerMask::MaskOf(LayerMask::NameToLayer("GROUND"))), 0x80000000u);
    LayerMask::SetLayerName(9, "GROUND");
    EXPECT_EQ(LayerMask::NameToLayer("GROUND"), 9);
    EXPECT_EQ(LayerMask::GetMask({"GROUND", "UI", "nope"}), (1 << 9) | (1 << 5));
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_THROW(LayerMask::SetLayerName(32, "x"), ArgumentOutOfRangeException);
    // Names belong to the engine: a new one starts with the built-in ones.
    RestartEngine();
    EXPECT_EQ(LayerMask::NameToLayer("GROUND"), -1);
}

}  // namespace
