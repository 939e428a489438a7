/*
 * Drives polling timers, a time line and two scene components by stepping a test engine, so time
 * moves by exact amounts and not by the wall clock. Timers and components advance through Frames,
 * while the time line is updated by hand after one engine step that sets the frame's length. The
 * checks centre on when something fires and on what is left over: late polls, fractions of a
 * second, points added midway, and callbacks whose owner is gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "util/BXTimeLine.h"
#include "util/BXTimer.h"
#include "util/Delay.h"
#include "util/SchedulerEditor.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "support/TestEngine.h"

namespace {

class TimerTest : public bxtest::EngineFixture {};

TEST_F(TimerTest, SecondConsumesWholeSecondsOnBothClocks) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Each mode starts again on a fresh engine, because the polls below are worked out from
        // time 0.
        RestartEngine();
        bx::BXTimer timer(mode);
        struct Poll {
            float step;
            bool result;
            int delta;
        };
        // Polled at 0 s (arms), 4.9 s, 7.3 s and 12.2 s.
        std::vector<Poll> polls{{0, false, 0}, {4.9f, false, 0}, {2.4f, true, 7}, {4.9f, true, 5}};
        // At 7.3 s the timer reports 7 and moves its reference to 7, keeping the 0.3 s. At 12.2 s
        // that makes 5.2 s, so the poll succeeds; a reference at 7.3 would give 4.9 and fail.
        for (const Poll& p : polls) {
            if (p.step > 0) Frames(1, p.step);
            EXPECT_EQ(timer.Second(5), p.result) << engine::Time::time();
            EXPECT_EQ(timer.DeltaTime(), p.delta);
        }
        // The reference sits at 12 now: 12.2 + 4.9 = 17.1 is 5.1 seconds on.
        Frames(1, 4.9f);
        EXPECT_TRUE(timer.Second(5));
        EXPECT_EQ(timer.DeltaTime(), 5);
    }
}

TEST_F(TimerTest, AnyTimeMakesUpLatePolls) {
    bx::BXTimer timer;
    EXPECT_FALSE(timer.AnyTime(0.5f));  // arms at 0
    Frames(1, 1.6f);
    std::vector<bool> results;
    // Each success moves the reference on by 0.5: to 0.5, 1.0 and 1.5. The 0.1 s left over is too
    // short for a fourth.
    for (int i = 0; i < 4; ++i) results.push_back(timer.AnyTime(0.5f));
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(timer.DeltaTime(), 0);
}

TEST_F(TimerTest, ClearDisarmsAndGameTimeStandsStillWhenPaused) {
    bx::BXTimer game(1);
    EXPECT_FALSE(game.PerSecond());
    // A time scale of 0 stops the clock of mode 1, so three frames of a second each add nothing to
    // it.
    engine::Time::set_timeScale(0);
    Frames(3, 1.0f);
    EXPECT_FALSE(game.PerSecond());  // no game time passed
    engine::Time::set_timeScale(1);
    Frames(1, 1.0f);
    EXPECT_TRUE(game.PerSecond());
    EXPECT_EQ(game.DeltaTime(), 1);
    game.Clear();
    EXPECT_EQ(game.DeltaTime(), 0);
    Frames(1, 5.0f);
    EXPECT_FALSE(game.PerSecond());  // the first poll after Clear only arms
}

// ---- time line ----

struct TimeLineTest : bxtest::EngineFixture {
    bx::BXTimeLine line;
    std::vector<std::string> fired;
    // The callback keeps its own copy of the name and appends it to fired, which therefore records
    // the order of firing.
    void AddPoint(float time, std::string name) {
        line.Add({time, [this, name] { fired.push_back(name); }});
    }
};

TEST_F(TimeLineTest, PointsFireInOrderOnceTheirTimeIsReached) {
    AddPoint(0.1f, "b");
    AddPoint(0, "a");
    AddPoint(0.1f, "c");
    line.Update();  // idle until Start
    EXPECT_TRUE(fired.empty());
    line.Start();
    // One step sets the frame length to 0.05. Each later Update reads the same length again and
    // adds it after firing, so the calls see 0, 0.05 and 0.10.
    eng->Step(0.05f);
    line.Update();  // current time 0: the point at 0 fires before any time passed
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    line.Update();  // 0.05
    EXPECT_EQ(fired.size(), 1u);
    line.Update();  // 0.10: both points at 0.1 in the same Update
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(line.IsFinished());
    line.Update();
    EXPECT_EQ(fired.size(), 3u);

    line.Start();  // again from the beginning
    for (int i = 0; i < 3; ++i) line.Update();
    // The restarted line needs the same three Updates to fire its three points again, 3 + 3 = 6.
    EXPECT_EQ(fired.size(), 6u);
}

TEST_F(TimeLineTest, GetAndEmptyStart) {
    line.Start();
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "TimeLine has none element!"));
    AddPoint(2, "x");
    AddPoint(1, "y");
    EXPECT_EQ(line.Get(-1), nullptr);
    EXPECT_EQ(line.Get(2), nullptr);
    ASSERT_NE(line.Get(0), nullptr);
    // Points are kept sorted by time, so "y" at 1 comes before "x" at 2 although it was added
    // later.
    EXPECT_EQ(line.Get(0)->Time, 1);
    line.Clear();
    EXPECT_EQ(line.Count(), 0);
    EXPECT_TRUE(line.IsFinished());
}

TEST_F(TimeLineTest, EmptyCallbackThrowsAfterTheLineMovedPastIt) {
    line.Add({0, nullptr});
    AddPoint(0, "after");
    line.Start();
    // The line steps past the point before calling it. Otherwise the next Update would meet the
    // same empty callback and never reach "after".
    EXPECT_THROW(line.Update(), engine::NullReferenceException);
    line.Update();
    EXPECT_EQ(fired, (std::vector<std::string>{"after"}));
}

TEST_F(TimeLineTest, AddingWhileRunningNeitherRefiresNorLosesPoints) {
    AddPoint(0, "a");
    AddPoint(0.5f, "b");
    AddPoint(1.0f, "c");
    line.Start();
    eng->Step(0.6f);
    line.Update();  // 0: a
    line.Update();  // 0.6: b
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b"}));
    // The new point sorts in before "b", which has already fired. The line's position must shift
    // with it, or "b" would fire twice or "late" would be lost.
    AddPoint(0.2f, "late");  // earlier than points already fired
    line.Update();           // 1.2: late and c
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "late", "c"}));
    EXPECT_TRUE(line.IsFinished());
}

// ---- scene components ----

TEST_F(TimerTest, SchedulerEditorCallsAndStops) {
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the text and throws again, so that EXPECT_THROW still
                // sees the exception.
                bx::SchedulerEditor::Instance();
            } catch (const engine::Exception& e) {
                EXPECT_STREQ(e.what(), "The _Scheduler hasn't inited");
                throw;
            }
        },
        engine::Exception);
    auto* go = engine::GameObject::Create("Scheduler");
    auto* scheduler = go->AddComponent<bx::SchedulerEditor>();
    // Adding the component is enough to register it as the instance; no frame has run yet.
    EXPECT_EQ(&bx::SchedulerEditor::Instance(), scheduler);

    std::vector<std::string> calls;
    scheduler->PerformInNextFrame([&] { calls.push_back("next"); });
    scheduler->PerformInNextFrame(nullptr);  // an empty callback is skipped
    auto delayed = scheduler->PerformWithDelay(1.0f, [&] { calls.push_back("delayed"); });
    auto stopped = scheduler->PerformWithDelay(1.0f, [&] { calls.push_back("stopped"); });
    scheduler->Stop(stopped);
    EXPECT_TRUE(calls.empty());
    Frames(1, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
    // The two half-second frames add up to the delay of 1 s. The stopped call had the same delay
    // and stays silent.
    Frames(1, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"next", "delayed"}));
    EXPECT_FALSE(delayed.IsRunning());

    scheduler->PerformWithDelay(1.0f, [&] { calls.push_back("ended with the component"); });
    // The pending call belongs to the component and ends with it, so the three seconds that follow
    // leave calls at 2.
    engine::Object::DestroyImmediate(go);
    Frames(3, 1.0f);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_THROW(bx::SchedulerEditor::Instance(), engine::Exception);
}

TEST_F(TimerTest, DelayShowsItsFirstChildAfterTheDelay) {
    auto* go = engine::GameObject::Create("Delayed");
    auto* child = engine::GameObject::Create("Child", go);
    auto* delay = go->AddComponent<bx::Delay>();
    int shownAt = 0;
    // Until the delay is over both the child's active state and finish are false, and they turn
    // true in the same frame. The loop ends at the first frame that shows the child, or after
    // eight.
    for (int frame = 1; frame <= 8 && !shownAt; ++frame) {
        Frames(1, 0.25f);
        EXPECT_EQ(child->activeSelf(), delay->finish);
        if (child->activeSelf()) shownAt = frame;
    }
    EXPECT_EQ(shownAt, 5);

    auto* immediate = engine::GameObject::Create("Immediate");
    auto* child2 = engine::GameObject::Create("Child", immediate);
    // Set after AddComponent but before the first frame, so the component must not read delayTime
    // before that frame.
    immediate->AddComponent<bx::Delay>()->delayTime = 0;
    Frames(1, 0.25f);
    EXPECT_TRUE(child2->activeSelf());
}

TEST_F(TimerTest, DelayWithoutChildrenFailsBeforeItsFirstFrame) {
    engine::GameObject::Create("Lonely")->AddComponent<bx::Delay>();
    Frames(2, 0.25f);
    // The exception does not reach the test: the engine catches it during the frame and writes it
    // to the log.
    EXPECT_TRUE(log->Contains(engine::LogType::Exception, "Transform child out of bounds"));
}

}  // namespace
