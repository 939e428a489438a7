/*
 * Runs a CameraShaker on a camera object through simulated frames and checks how a shake fades,
 * moves the object and ends. StartShake hands back the shake, whose state and fade the tests read
 * while the shaker moves the object. The fixture rests the object at a known place, so Offset()
 * gives the displacement from there. Fade times are turned into frame counts, so the length of a
 * frame matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/CameraShake.h"
#include "support/TestEngine.h"

namespace {

using engine::CameraShakeState;
using engine::Vector3;

class CameraShakeTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object = engine::GameObject::Create("camera");
        object->transform().set_localPosition(rest);
        shaker = object->AddComponent<engine::CameraShaker>();
    }
    Vector3 Offset() const { return object->transform().localPosition() - rest; }

    const Vector3 rest{5, 20, -3};
    engine::GameObject* object = nullptr;
    engine::CameraShaker* shaker = nullptr;
};

TEST_F(CameraShakeTest, FadesInHoldsFadesOutAndRemovesItself) {
    auto shake = shaker->StartShake(2, 8, 0.5f, {1, 0, 1}, {0, 0, 0});
    EXPECT_EQ(shake->CurrentState(), CameraShakeState::FadingIn);
    // 15 frames of 1/60 s are 0.25 s, half of the 0.5 s fade-in, hence the expected 0.5.
    Frames(15, 1.0f / 60);
    EXPECT_NEAR(shake->NormalizedFadeTime(), 0.5f, 1e-4);
    float largest = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1, 1.0f / 60);
        Vector3 d = Offset();
        EXPECT_FLOAT_EQ(d.y, 0) << "no influence on y";
        EXPECT_LE(std::fabs(d.x), 2.0f);
        largest = std::max(largest, std::fabs(d.x));
        EXPECT_EQ(object->transform().localRotation(), engine::Quaternion::identity());
    }
    EXPECT_EQ(shake->CurrentState(), CameraShakeState::Sustained);
    EXPECT_GT(largest, 0.1f);  // it does shake
    shake->StartFadeOut(1);
    Frames(30, 1.0f / 60);
    EXPECT_EQ(shake->CurrentState(), CameraShakeState::FadingOut);
    EXPECT_EQ(shaker->ShakeInstances().size(), 1u);
    // With the 30 frames before, 61 frames have run, just past the fade-out of one second. The
    // shake is then inactive and gone from the shaker's list.
    Frames(31, 1.0f / 60);
    EXPECT_EQ(shake->CurrentState(), CameraShakeState::Inactive);
    EXPECT_TRUE(shaker->ShakeInstances().empty());
    EXPECT_NEAR(Offset().magnitude(), 0, 1e-4);  // back where it rests
}

TEST_F(CameraShakeTest, OtherMovesOfTheObjectAreKept) {
    auto shake = shaker->StartShake(1, 5, 0, {1, 1, 1}, {3, 3, 3});
    Frames(10);
    // Something else moves the object while it shakes.
    object->transform().set_localPosition(object->transform().localPosition() + Vector3{100, 0, 0});
    Frames(10);
    shake->StartFadeOut(0);
    Frames(1);
    EXPECT_NEAR((Offset() - Vector3{100, 0, 0}).magnitude(), 0, 1e-3);
    auto e = object->transform().localEulerAngles();
    // Euler angles wrap, so a tiny negative rest reads as nearly 360: 359.9995 counts as zero
    // here, 359.9 does not.
    for (float a : {e.x, e.y, e.z}) EXPECT_TRUE(a < 1e-3f || a > 360 - 1e-3f) << a;
}

TEST_F(CameraShakeTest, NoiseIsRepeatableAndShakesAreIndependent) {
    auto* other = engine::GameObject::Create("other")->AddComponent<engine::CameraShaker>();
    shaker->StartShake(1, 4, 0, {1, 1, 1}, {0, 0, 0});
    other->StartShake(1, 4, 0, {1, 1, 1}, {0, 0, 0});
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        EXPECT_EQ(shaker->positionOffset(), other->positionOffset());
    }
    // A second shake on one shaker follows its own curve.
    auto second = shaker->StartShake(1, 4, 0, {1, 1, 1}, {0, 0, 0});
    Frames(5);
    EXPECT_NE(shaker->positionOffset(), other->positionOffset());
}

TEST_F(CameraShakeTest, AShakeKeptAfterFadingOutStopsMoving) {
    auto shake = shaker->StartShake(1, 4, 0);
    // With this off, the faded shake stays in the list, and StartFadeIn below can bring the same
    // one back.
    shake->DeleteOnInactive = false;
    shake->StartFadeOut(0);
    Frames(3);
    EXPECT_EQ(shaker->ShakeInstances().size(), 1u);
    EXPECT_EQ(Offset(), Vector3{});
    shake->StartFadeIn(0);
    Frames(3);
    EXPECT_EQ(shake->CurrentState(), CameraShakeState::Sustained);
    EXPECT_GT(Offset().magnitude(), 0);
}

}  // namespace
