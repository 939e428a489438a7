/*
 * Runs tweens frame by frame in a test engine and checks where they leave their targets and which
 * callbacks they fire. The fixture tests start a tween, then advance time with Frames(count,
 * seconds), so the expected value follows from the time passed: half the duration with a linear
 * ease means half the way. Ending early, by a kill or a destroyed target, is checked to skip the
 * completion callback. The easing test needs no engine and evaluates the curves directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Tween.h"
#include "support/TestEngine.h"

namespace {

using engine::Ease;
using engine::Tween;
using engine::Vector3;

class TweenMotionTest : public bxtest::EngineFixture {
protected:
    engine::GameObject* Object(const char* name = "o", engine::GameObject* parent = nullptr) {
        return engine::GameObject::Create(name, parent);
    }
    // EXPECT rather than ASSERT, so one wrong axis does not hide the other two in the output.
    static void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
};

TEST(EaseNumbering, StoredNumbersAndEnds) {
    // The numbers stored records and the gameplay code use.
    struct Row {
        Ease ease;
        int number;
    };
    for (Row row : {Row{Ease::Unset, 0}, {Ease::Linear, 1}, {Ease::InSine, 2}, {Ease::InOutSine, 4},
                    {Ease::OutQuad, 6}, {Ease::InOutCubic, 10}, {Ease::InOutCirc, 22}, {Ease::OutElastic, 24},
                    {Ease::InBack, 26}, {Ease::InOutBounce, 31}})
        EXPECT_EQ(static_cast<int>(row.ease), row.number);
    // Takes the numbers 0 to 31 in turn, Unset included: a curve that missed 0 or 1 at its ends
    // would make a tween jump when it starts or finishes.
    for (int n = 0; n <= static_cast<int>(Ease::InOutBounce); ++n) {
        auto ease = static_cast<Ease>(n);
        EXPECT_NEAR(engine::Evaluate(ease, 0), 0, 1e-5) << n;
        EXPECT_NEAR(engine::Evaluate(ease, 1), 1, 1e-5) << n;
    }
    // A tolerance of 0 demands the very same result, because Unset stands for DefaultEase.
    EXPECT_NEAR(engine::Evaluate(Ease::Unset, 0.5f), engine::Evaluate(engine::DefaultEase, 0.5f), 0);
    // (1 - cos(pi / 4)) / 2 = 0.1464466.
    EXPECT_NEAR(engine::Evaluate(Ease::InOutSine, 0.25f), 0.1464466f, 1e-6);
    EXPECT_NEAR(engine::Evaluate(Ease::OutBounce, 0.5f), 0.765625f, 1e-6);
    EXPECT_GT(engine::Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(engine::Evaluate(Ease::InBack, 0.2f), 0.0f);
}

TEST_F(TweenMotionTest, WorldMoveCallsEachStepThenCompletes) {
    auto* parent = Object("parent");
    parent->transform().set_position({100, 0, 0});
    auto* child = Object("child", parent);
    std::vector<std::string> calls;
    auto t = Tween::Move(child->transform(), {0, 10, 0}, 0.1f);
    t->SetEase(Ease::Linear)->OnUpdate([&] { calls.push_back("step"); })->OnComplete([&] { calls.push_back("done"); });
    Frames(1, 0.05f);
    // The child starts at world (100, 0, 0), taken from its parent, so half of the 0.1 s leads to
    // (50, 5, 0).
    ExpectNear(child->transform().position(), {50, 5, 0});
    Frames(3, 0.05f);
    ExpectNear(child->transform().position(), {0, 10, 0});
    // The parent stays at x = 100, so world x 0 is local x -100.
    ExpectNear(child->transform().localPosition(), {-100, 10, 0});
    // Four frames ran, but the tween ended on the second: the later ones add no step, and the last
    // step comes before done.
    EXPECT_EQ(calls, (std::vector<std::string>{"step", "step", "done"}));
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(TweenMotionTest, LocalRotationTakesTheShortWayRound) {
    auto* o = Object();
    o->transform().set_localEulerAngles({0, 350, 0});
    Tween::LocalRotate(o->transform(), {0, 10, 0}, 1)->SetEase(Ease::Linear);
    Frames(1, 0.5f);
    float y = o->transform().localEulerAngles().y;
    // Half of the 20 degrees from 350 to 10 lands on 0, which rounding may turn into a value just
    // below 360, so both sides are accepted.
    EXPECT_TRUE(y < 0.01f || y > 359.99f) << y;  // through 0, not back through 180
    Frames(1, 0.5f);
    EXPECT_NEAR(o->transform().localEulerAngles().y, 10, 1e-3);
}

TEST_F(TweenMotionTest, FloatWaitsForItsDelay) {
    std::vector<float> values;
    Tween::Float(0, 90, 1, [&](float v) { values.push_back(v); })->SetDelay(2)->SetEase(Ease::Linear);
    Frames(3, 0.5f);  // 1.5 s of the 2 s delay
    EXPECT_TRUE(values.empty());
    Frames(4, 0.5f);  // the delay ends on a frame boundary: the start value first
    // The frames at 2.0, 2.5 and 3.0 s give 0, 45 and 90; the fourth, at 3.5 s, comes after the
    // end and calls nothing.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 0, 1e-4);
    EXPECT_NEAR(values[1], 45, 1e-4);
    EXPECT_NEAR(values[2], 90, 1e-4);
}

TEST_F(TweenMotionTest, KillingAnObjectsTweensLeavesOthers) {
    auto* a = Object("a");
    auto* b = Object("b");
    bool completed = false;
    Tween::LocalMove(a->transform(), {10, 0, 0}, 1)->OnComplete([&] { completed = true; });
    Tween::LocalRotate(a->transform(), {0, 90, 0}, 1);
    auto other = Tween::LocalMove(b->transform(), {10, 0, 0}, 1);
    Frames(1, 0.25f);
    auto at = a->transform().localPosition();
    // The result counts the tweens ended: the move and the rotation of a, but not the move of b.
    EXPECT_EQ(engine::Tweens::Kill(*a), 2);
    Frames(4, 0.25f);
    EXPECT_EQ(a->transform().localPosition(), at);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(other->IsComplete());
    EXPECT_EQ(engine::Tweens::Kill(*a), 0);
}

TEST_F(TweenMotionTest, ADestroyedTargetEndsTheTweenWithoutCompleting) {
    auto* o = Object();
    bool completed = false;
    auto t = Tween::Move(o->transform(), {1, 1, 1}, 1);
    t->OnComplete([&] { completed = true; });
    Frames(1, 0.25f);
    engine::Object::Destroy(o);
    // Frames go on after the destroy, so a tween still holding its target would show up here as
    // active or completed.
    Frames(4, 0.25f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);
}

TEST_F(TweenMotionTest, ASequenceCountsAnAppendedTweensDelay) {
    auto* o = Object();
    auto move = Tween::LocalMove(o->transform(), {4, 0, 0}, 1);
    move->SetDelay(1)->SetEase(Ease::Linear);
    bool done = false;
    auto s = Tween::NewSequence();
    s->AppendInterval(0.5f)->Append(move);
    s->OnComplete([&] { done = true; });
    // 0.5 interval + 1 delay + 1 move = 2.5 s.
    EXPECT_FLOAT_EQ(s->duration(), 2.5f);
    Frames(6, 0.25f);  // 1.5 s: interval and delay over
    EXPECT_EQ(o->transform().localPosition(), (Vector3{0, 0, 0}));
    Frames(2, 0.25f);
    // At 2.0 s the move itself has run for 0.5 s, half of the way to 4.
    EXPECT_NEAR(o->transform().localPosition().x, 2, 1e-4);
    Frames(2, 0.25f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(o->transform().localPosition().x, 4, 1e-4);
}

}  // namespace
