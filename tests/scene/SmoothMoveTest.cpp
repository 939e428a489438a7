#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "scene/SceneExpect.h"
#include "support/TestEngine.h"
#include "world/SmoothMove.h"

using bx::SmoothMove;
using engine::Vector3;

namespace {

constexpr float kDt = 1.0f / 60;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) { scenetest::ExpectNear(a, b, tolerance); }

class SmoothMoveTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        obj = engine::GameObject::Create("mover");
        mover = obj->AddComponent<SmoothMove>();
    }
    // Frames in which the owner steps the mover once each, as the gameplay code does.
    void Move(int frames, float delta = kDt) {
        for (int i = 0; i < frames; ++i) {
            eng->Step(delta);
            mover->GlobalUpdate();
        }
    }
    Vector3 Position() { return obj->transform().position(); }

    // Three points on the x axis with two halves of 10 units.
    const std::vector<Vector3> straight{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    // A bend: 10 units along x, then 10 along z.
    const std::vector<Vector3> bend{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    engine::GameObject* obj = nullptr;
    SmoothMove* mover = nullptr;
};

}  // namespace

TEST_F(SmoothMoveTest, SamplesFollowTheLayoutAndFractionsGrowToOne) {
    mover->Init(straight, 10);
    ASSERT_EQ(mover->wayPoint.size(), 23u);
    ASSERT_EQ(mover->lengthArr.size(), 23u);
    ASSERT_EQ(mover->realTimeArr.size(), 23u);
    EXPECT_EQ(mover->wayPoint[0], straight[0]);
    EXPECT_EQ(mover->wayPoint[11], straight[1]);
    EXPECT_EQ(mover->wayPoint[22], straight[2]);
    EXPECT_EQ(mover->lengthArr[0], 0.0f);
    EXPECT_FLOAT_EQ(mover->lengthArr[22], 20.0f);
    EXPECT_FLOAT_EQ(mover->realTimeArr[11], 0.5f);
    EXPECT_EQ(mover->realTimeArr[22], 1.0f);
    for (size_t j = 1; j < 23; ++j) {
        EXPECT_GT(mover->lengthArr[j], mover->lengthArr[j - 1]) << j;
        EXPECT_FLOAT_EQ(mover->lengthArr[j] - mover->lengthArr[j - 1], Vector3::Distance(mover->wayPoint[j], mover->wayPoint[j - 1]));
    }

    // The curve through two points is their straight segment.
    mover->Init({{1, 2, 3}, {4, 2, 7}}, 1, 4);
    ASSERT_EQ(mover->wayPoint.size(), 5u);
    for (size_t j = 0; j < 5; ++j) {
        Vector3 p = mover->wayPoint[j];
        EXPECT_NEAR((p.x - 1) / 3, (p.z - 3) / 4, 1e-5f) << j;
        EXPECT_FLOAT_EQ(p.y, 2);
    }
    EXPECT_FLOAT_EQ(mover->lengthArr[4], 5);
    EXPECT_EQ(mover->smooth(), 4);
}

TEST_F(SmoothMoveTest, InitLeavesTheObjectWhereItIsAndStopped) {
    obj->transform().set_position({5, 5, 5});
    mover->Init(straight, 10);
    EXPECT_FALSE(mover->start);
    EXPECT_EQ(Position(), Vector3(5, 5, 5));
    EXPECT_EQ(mover->tarForward, obj->transform().forward());
    Move(30);
    EXPECT_EQ(Position(), Vector3(5, 5, 5));  // not started
    mover->StartMove();
    Move(30);
    mover->StopMove();
    Vector3 stopped = Position();
    float moved = mover->moveTime;
    Move(30);
    EXPECT_EQ(Position(), stopped);
    EXPECT_EQ(mover->moveTime, moved);
}

TEST_F(SmoothMoveTest, PaceIsEvenAlongAStraightPathAndPassesTheMiddlePointAtHalfTime) {
    mover->Init(straight, 10);
    mover->StartMove();
    Vector3 last = Position();
    Move(1);
    last = Position();
    for (int f = 0; f < 298; ++f) {
        Move(1);
        EXPECT_NEAR(Vector3::Distance(last, Position()), 20.0f / 10 * kDt, 1e-3f) << f;
        last = Position();
    }
    Move(1);  // 300 frames: 5 seconds
    ExpectNear(Position(), straight[1], 2e-3f);
    Move(330);
    EXPECT_EQ(Position(), straight[2]);
    EXPECT_EQ(mover->nowId, 21);  // rests on the last stretch
}

TEST_F(SmoothMoveTest, PaceIsEvenAlongACurveWhateverTheSampleSpacing) {
    mover->Init(bend, 8, 11);
    mover->StartMove();
    const float total = mover->lengthArr.back();
    const float speed = total / 8;
    Move(1);
    Vector3 last = Position();
    float travelled = 0;
    for (int f = 0; f < 470; ++f) {
        Move(1);
        float step = Vector3::Distance(last, Position());
        // A chord of the arc covered in one frame: never longer, barely shorter.
        EXPECT_NEAR(step, speed * kDt, speed * kDt * 0.02f) << f;
        travelled += step;
        last = Position();
    }
    EXPECT_NEAR(travelled, speed * kDt * 470, total * 0.01f);
}

TEST_F(SmoothMoveTest, GotoPlacesTheObjectOnItsStretchAndFacesAlongIt) {
    mover->Init(bend, 10);
    struct Case {
        float time;
        Vector3 position;
        int32_t nowId;
    } cases[] = {
        {0, bend[0], 0},
        {-3, bend[0], 0},
        {5, bend[1], 11},
        {10, bend[2], 21},
        {25, bend[2], 21},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.time);
        mover->Goto(c.time);
        EXPECT_EQ(mover->moveTime, c.time);
        EXPECT_FLOAT_EQ(mover->timePrecent, c.time / 10);
        EXPECT_EQ(mover->nowId, c.nowId);
        ExpectNear(Position(), c.position);
        Vector3 along = (mover->wayPoint[c.nowId + 1] - mover->wayPoint[c.nowId]).normalized();
        ExpectNear(obj->transform().forward(), along, 1e-4f);
        ExpectNear(mover->tarForward, along, 1e-4f);
    }
    // Between samples the object lies on the straight stretch between them.
    mover->Goto(2.5f);
    Vector3 a = mover->wayPoint[mover->nowId], b = mover->wayPoint[mover->nowId + 1];
    EXPECT_NEAR(Vector3::Distance(a, Position()) + Vector3::Distance(Position(), b), Vector3::Distance(a, b), 1e-4f);
    EXPECT_EQ(mover->timeScale, 1.0f);
}

TEST_F(SmoothMoveTest, TheObjectTurnsTowardWhereItGoes) {
    mover->Init(bend, 4);
    obj->transform().set_rotation(engine::Quaternion::Euler(0, -90, 0));  // facing -x
    mover->StartMove();
    // A frame of no time turns nothing, and holds up no turn after it.
    const auto facing = obj->transform().rotation();
    Move(1, 0);
    EXPECT_EQ(obj->transform().rotation(), facing);
    Move(3);
    EXPECT_GT(obj->transform().forward().z, 0.1f);  // swinging from -x toward the start's +z
    Move(56);
    // Past the bend's middle, the target direction has swung toward +z and the
    // forward follows it, never jumping.
    ExpectNear(mover->tarForward, (mover->wayPoint[mover->nowId + 1] - mover->wayPoint[mover->nowId]).normalized(), 1e-4f);
    Move(300);
    const auto& w = mover->wayPoint;
    ExpectNear(obj->transform().forward(), (w[w.size() - 1] - w[w.size() - 2]).normalized(), 1e-3f);
    EXPECT_GT(obj->transform().forward().z, 0.99f);
}

// Once a mover faces its way it skips the turn's work; whatever turns it or
// its target afterwards must start the turn again in the next frame.
TEST_F(SmoothMoveTest, AMoverFacingItsWayTurnsAgainWhenItsFacingOrTargetIsChanged) {
    struct Case {
        const char* name;
        bool underParent;
        void (*disturb)(engine::Transform& object, SmoothMove& mover);
        // the world forward that the disturbance leaves before the next frame
        Vector3 left;
    };
    const Case cases[] = {
        {"the object is turned", false,
         [](engine::Transform& t, SmoothMove&) { t.set_rotation(engine::Quaternion::identity()); }, {0, 0, 1}},
        {"the target is changed", false, [](engine::Transform&, SmoothMove& m) { m.tarForward = {0, 0, 1}; }, {1, 0, 0}},
        {"the parent is turned", true,
         [](engine::Transform& t, SmoothMove&) { t.parent()->set_rotation(engine::Quaternion::Euler(0, -90, 0)); },
         {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* object = engine::GameObject::Create("walker");
        if (c.underParent) object->transform().SetParent(&engine::GameObject::Create("troop")->transform());
        auto* walker = object->AddComponent<SmoothMove>();
        walker->Init({{0, 0, 0}, {10, 0, 0}}, 10);
        walker->StartMove();
        for (int i = 0; i < 400; ++i) {
            eng->Step(kDt);
            walker->GlobalUpdate();
        }
        auto& t = object->transform();
        ASSERT_GT(t.forward().x, 0.9999f);  // facing its way
        c.disturb(t, *walker);
        ExpectNear(t.forward(), c.left, 1e-3f);
        eng->Step(kDt);
        walker->GlobalUpdate();
        // One frame's blend (factor 0.1) from what was left toward the target.
        const Vector3 expected = Vector3::Lerp(c.left, walker->tarForward, kDt * 6).normalized();
        ExpectNear(t.forward(), expected, 1e-3f);
    }
}

TEST_F(SmoothMoveTest, VerifyPointAheadSetsThePaceToArriveOnTimeThenReturnsToOne) {
    mover->Init(straight, 10);
    mover->StartMove();
    Move(120);  // 2 s: a fifth of the way
    ASSERT_NEAR(mover->timePrecent, 0.2f, 1e-4f);
    // Point 1 (half way) is due in 6 s, and the path now takes 20 s in all.
    mover->VerifyPoint(1, 6, 20);
    EXPECT_EQ(mover->VerifyPointId, 11);
    EXPECT_EQ(mover->totalMoveTime, 20.0f);
    EXPECT_NEAR(mover->moveTime, 4.0f, 1e-3f);  // the covered fraction stays
    EXPECT_NEAR(mover->timeScale, (0.5f - 0.2f) * 20 / 6, 1e-4f);
    Move(359);
    EXPECT_LT(Position().x, 10.0f);
    EXPECT_NE(mover->timeScale, 1.0f);
    Move(2);
    EXPECT_NEAR(Position().x, 10.0f, 0.05f);
    Move(2);
    EXPECT_EQ(mover->timeScale, 1.0f);
}

TEST_F(SmoothMoveTest, VerifyPointAlreadyPassedHoldsTheMoverUntilTheNextCorrection) {
    mover->Init(straight, 10);
    mover->StartMove();
    Move(420);  // 7 s: past point 1
    mover->VerifyPoint(1, 3, 10);
    EXPECT_EQ(mover->timeScale, 0.0f);
    Vector3 held = Position();
    Move(120);
    EXPECT_EQ(Position(), held);
    mover->VerifyPoint(2, 3, 10);
    EXPECT_GT(mover->timeScale, 0.0f);
    Move(200);
    EXPECT_EQ(Position(), straight[2]);
}

TEST_F(SmoothMoveTest, APathOfCoincidentPointsStandsAtItsPoint) {
    const Vector3 p{3, 1, -2};
    mover->Init({p, p, p}, 5);
    for (float f : mover->realTimeArr) EXPECT_EQ(f, 0.0f);
    mover->StartMove();
    Move(10);
    EXPECT_EQ(Position(), p);
    mover->Goto(2);
    EXPECT_EQ(Position(), p);
    mover->VerifyPoint(1, 2, 5);
    EXPECT_TRUE(std::isfinite(mover->timeScale));
    Move(10);
    EXPECT_EQ(Position(), p);
    EXPECT_TRUE(Finite(obj->transform().forward()));
}

TEST_F(SmoothMoveTest, ALastStretchOfLengthZeroEndsOnTheLastPoint) {
    // One sample per segment keeps the doubled end point as a stretch of its
    // own; three coincident end points do the same on the smoothed curve.
    struct Case {
        std::vector<Vector3> path;
        int32_t smooth;
    } cases[] = {
        {{{0, 0, 0}, {10, 0, 0}, {10, 0, 0}}, 1},
        {{{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 0}}, 11},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.smooth);
        mover->Init(c.path, 2, c.smooth);
        const size_t m = mover->wayPoint.size();
        ASSERT_EQ(mover->realTimeArr[m - 2], mover->realTimeArr[m - 1]);
        mover->Goto(2);  // exactly the whole path: 0/0 on the last stretch
        EXPECT_EQ(Position(), Vector3(10, 0, 0));
        EXPECT_TRUE(Finite(obj->transform().forward()));  // a stretch without a direction keeps the facing
        mover->Goto(0);
        mover->StartMove();
        for (int f = 0; f < 200; ++f) {
            Move(1);
            ASSERT_TRUE(Finite(Position())) << f;
            ASSERT_TRUE(Finite(obj->transform().forward())) << f;
        }
        EXPECT_EQ(Position(), Vector3(10, 0, 0));
        EXPECT_TRUE(Finite(mover->tarForward));
        EXPECT_NE(mover->tarForward, Vector3::zero());
    }
}

TEST_F(SmoothMoveTest, ATotalTimeOfZeroArrivesAtOnce) {
    mover->Init(straight, 0);
    mover->StartMove();
    Move(1);
    EXPECT_EQ(Position(), straight[2]);
    mover->Goto(0);
    EXPECT_EQ(Position(), straight[2]);
    // A correction from a path of no time keeps the whole path covered.
    mover->VerifyPoint(2, 1, 10);
    EXPECT_EQ(mover->moveTime, 10.0f);
    EXPECT_TRUE(std::isfinite(mover->timeScale));
}

TEST_F(SmoothMoveTest, AVerifyTimeOfZeroJumpsToThePoint) {
    mover->Init(straight, 10);
    mover->StartMove();
    Move(60);
    mover->VerifyPoint(1, 0, 10);
    ExpectNear(Position(), straight[1]);
    EXPECT_EQ(mover->timeScale, 1.0f);
    EXPECT_TRUE(std::isfinite(mover->moveTime));
    Move(60);
    EXPECT_NEAR(Position().x, 12.0f, 0.05f);
}

TEST_F(SmoothMoveTest, APointOffThePathIsRefusedAndChangesNothing) {
    EXPECT_THROW(mover->VerifyPoint(0, 1, 1), engine::IndexOutOfRangeException);  // no path yet
    mover->Init(straight, 10);
    mover->StartMove();
    Move(60);
    const float moveTime = mover->moveTime, scale = mover->timeScale;
    for (int32_t id : {3, -1, 1 << 30}) {
        SCOPED_TRACE(id);
        try {
            mover->VerifyPoint(id, 2, 30);
            ADD_FAILURE() << "accepted";
        } catch (const engine::IndexOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find("path point " + std::to_string(id)), std::string::npos) << e.what();
        }
        EXPECT_EQ(mover->totalMoveTime, 10.0f);
        EXPECT_EQ(mover->moveTime, moveTime);
        EXPECT_EQ(mover->timeScale, scale);
        EXPECT_EQ(mover->VerifyPointId, 0);
    }
}

TEST_F(SmoothMoveTest, InitForgetsTheFormerPathsProgressAndVerifiedPoint) {
    mover->Init(straight, 10);
    mover->StartMove();
    Move(240);
    mover->VerifyPoint(2, 4, 10);
    ASSERT_GT(mover->timePrecent, 0.3f);
    mover->Init(straight, 10);
    EXPECT_EQ(mover->timePrecent, 0.0f);
    EXPECT_EQ(mover->VerifyPointId, 0);
    EXPECT_EQ(mover->timeScale, 1.0f);
    // Paced against the new path's start: half the path in 10 s is pace 0.5.
    mover->VerifyPoint(1, 10, 10);
    EXPECT_FLOAT_EQ(mover->timeScale, 0.5f);
}

TEST_F(SmoothMoveTest, PathsThatCannotBeSampledAreRefused) {
    mover->Init(straight, 10);
    EXPECT_THROW(mover->Init({}, 10), engine::ArgumentException);
    EXPECT_THROW(mover->Init(straight, 10, 0), engine::ArgumentOutOfRangeException);
    EXPECT_EQ(mover->wayPoint.size(), 23u);
    EXPECT_EQ(mover->smooth(), 11);

    // One point leaves nothing to move along.
    mover->Init({{1, 1, 1}}, 10);
    ASSERT_EQ(mover->wayPoint.size(), 1u);
    mover->StartMove();
    Move(5);
    EXPECT_EQ(Position(), Vector3::zero());
    mover->Goto(3);
    EXPECT_EQ(Position(), Vector3(1, 1, 1));

    auto* fresh = obj->AddComponent<SmoothMove>();
    EXPECT_THROW(fresh->Goto(1), engine::InvalidOperationException);
}

TEST_F(SmoothMoveTest, LookAtNextPositionFollowsMovementOnly) {
    auto* other = engine::GameObject::Create("looker");
    other->transform().set_rotation(engine::Quaternion::Euler(0, 30, 0));
    auto* look = other->AddComponent<bx::AlwaysLookAtNextPosition>();
    const auto still = other->transform().rotation();
    Frames(3);
    EXPECT_EQ(other->transform().rotation(), still);
    other->transform().set_position({0, 0, -4});
    Frames(1);
    ExpectNear(other->transform().forward(), Vector3(0, 0, -1), 1e-4f);
    // Reset takes the position as seen: no turn for the jump before it.
    other->transform().set_position({5, 0, -4});
    look->Reset();
    Frames(1);
    ExpectNear(other->transform().forward(), Vector3(0, 0, -1), 1e-4f);
}
