// Scroll aids: the positions, inertia and stops of the scroll driver, and
// the hand-over of drags between nested scroll views.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Time.h"
#include "support/UiScene.h"
#include "ui/AppRunFixture.h"
#include "ui/BXScrollRect.h"
#include "ui/ScreenAdapt.h"
#include "ui/ScrollViewLayers.h"

using engine::Vector2;

namespace {

class BXScrollRectTest : public bxtest::UiHelpers<bxtest::AppRunFixture> {
protected:
    void SetUp() override {
        UiHelpers::SetUp();
        StartApp();
        // Frames last as long as Fling assumes when it moves the pointer by speed * kDt, so the
        // speed measured by the driver is the one asked for.
        step = kDt;
        auto* canvas = MakeCanvas("canvas");
        // The area covers the whole 1334 x 750 screen, so every press in these tests lands on it.
        auto* area = MakeGraphic("area", canvas->gameObject(), {667, 375}, {1334, 750});
        scroll = area->gameObject()->AddComponent<bx::BXScrollRect>();
        content = engine::RectTransform::Of(engine::GameObject::Create("content", area->gameObject()));
        // On a 1334 x 750 screen without bars, pixels and design units agree.
        ASSERT_FLOAT_EQ(bx::ScreenAdapt::AnchorPosToScreenPixPos({10, 10}).x, 10);
        // The driver only proposes positions; the first callback moves the content and may hold it
        // at a bound. The second one records each stop with its time, so tests can check how often
        // and when it fires.
        scroll->SetContent(engine::Ref<engine::RectTransform>(content),
                           [this](Vector2 p) { content->set_anchoredPosition({std::max(p.x, bound), p.y}); },
                           [this](Vector2 p) {
                               stops.push_back(p);
                               stoppedAt = engine::Time::time();
                           });
    }
    // A drag to the left at `speed` pixels a second for `seconds`, then the release.
    void Fling(float speed, double seconds) {
        Vector2 at{900, 375};
        Press(at);
        at.x -= 20;  // past the drag threshold
        MoveTo(at);
        // Adding 0.5 rounds to the nearest count. The float 0.05 is slightly above a twentieth, so
        // 1.5 / kDt falls just short of 30 and plain truncation would lose a step.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) {
            at.x -= speed * kDt;
            MoveTo(at);
        }
        Release(at);
    }
    static constexpr float kDt = 0.05f;
    bx::BXScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    std::vector<Vector2> stops;
    double stoppedAt = -1;
    // So far to the left that it holds nothing until a test sets a nearer bound.
    float bound = -1e9f;
};

TEST_F(BXScrollRectTest, AFastReleaseGlidesToATenthASecondAndStopsBelowTheStopDistance) {
    Fling(1000, 1.5);
    // The glide began with the release's frame, whose step already slowed it.
    double glideStart = engine::Time::time() - kDt;
    // The speed falls to a tenth per second, so one frame of 0.05 s leaves 1000 * 0.1^0.05, about
    // 891.
    ASSERT_NEAR(scroll->velocity().x, -1000 * std::pow(0.1, kDt), 1);
    EXPECT_TRUE(stops.empty());
    // Nineteen frames and the release's own frame make 20 * 0.05 = 1 second, which leaves a tenth
    // of 1000.
    Frames(19, kDt);  // one second of glide
    EXPECT_NEAR(scroll->velocity().x, -100, 0.5f);
    Frames(20, kDt);  // 10 at two seconds, but it stops at about 1.7 s, when it falls below 20
    EXPECT_NEAR(scroll->velocity().x, 0, 0);
    ASSERT_EQ(stops.size(), 1u);
    double belowTwenty = std::log(20.0 / 1000) / std::log(0.1);  // 1.699 s
    // The stop can come only on a frame, so it falls in the first one at or after 1.699 s, here
    // 1.70 s, and less than one frame late.
    EXPECT_GE(stoppedAt - glideStart, belowTwenty - 1e-6);
    EXPECT_LT(stoppedAt - glideStart, belowTwenty + kDt);
    EXPECT_NEAR(stops[0].x, content->anchoredPosition().x, 1e-3f);  // the last proposed position
}

TEST_F(BXScrollRectTest, ASlowReleaseStopsAtOnce) {
    // 15 pixels a second is already below the stop limit of 20, so no glide begins and the stop is
    // reported with the release.
    Fling(15, 2);
    EXPECT_EQ(scroll->velocity(), engine::Vector3::zero());
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0], bx::ScreenAdapt::AnchorPosToScreenPixPos(content->anchoredPosition()));
    // More frames at rest must not report the stop again.
    Frames(10, kDt);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(BXScrollRectTest, AGlideAgainstABoundStopsWhenTheContentStopsMoving) {
    Fling(1000, 1);
    // The first frame of glide would cover roughly 40 pixels, so a bound 30 pixels away is met at
    // once. The content then no longer moves, which ends the glide although the speed is still far
    // above 20.
    bound = content->anchoredPosition().x - 30;  // the move callback holds the content here
    Frames(3, kDt);
    EXPECT_EQ(scroll->velocity(), engine::Vector3::zero());
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, bound);
}

TEST_F(BXScrollRectTest, AFrameOfNoTimeKeepsTheLastVelocity) {
    Vector2 at{900, 375};
    Press(at);
    for (int i = 0; i < 10; ++i) {
        at.x -= 25;
        MoveTo(at);
    }
    float before = scroll->velocity().x;
    // The drag moves 25 pixels per 0.05 s. The check makes sure there is a real speed to keep
    // before time stands still.
    ASSERT_LT(before, -100);
    // With a frame time of 0 a speed taken as distance over time would be 0 / 0. A NaN would stay
    // in the velocity and later spread to the content's position, which is why both are checked.
    Frames(3, 0);
    EXPECT_FALSE(std::isnan(scroll->velocity().x));
    EXPECT_FLOAT_EQ(scroll->velocity().x, before);
    Release(at);
    Frames(5, kDt);
    EXPECT_FALSE(std::isnan(content->anchoredPosition().x));
}

TEST_F(BXScrollRectTest, WithoutContentOnlyTheDragCallbacksRun) {
    std::vector<std::string> calls;
    // The position is recorded to show where the drag is reported to begin: at 850, where the
    // pointer passed the threshold, not at 900, where it was pressed.
    scroll->set_BeginDrag([&](Vector2 p) { calls.push_back("begin " + std::to_string(static_cast<int>(p.x))); });
    scroll->set_Drag([&](Vector2) { calls.push_back("drag"); });
    scroll->set_EndDrag([&](Vector2) { calls.push_back("end"); });
    engine::EventTrigger::Entry entry;  // the trigger's own entries run as well
    entry.eventID = engine::EventTriggerType::BeginDrag;
    entry.callback.AddListener([&](engine::BaseEventData&) { calls.push_back("entry"); });
    scroll->triggers.push_back(entry);
    // Takes away the content given in SetUp. The drag callbacks and the trigger's entries do not
    // depend on it.
    scroll->RemoveContent();
    Vector2 before = content->anchoredPosition();
    Press({900, 375});
    MoveTo({850, 375});
    Release({850, 375});
    // For the same event the trigger's own entry runs before the BeginDrag callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"entry", "begin 850", "drag", "end"}));
    EXPECT_EQ(content->anchoredPosition(), before);
    EXPECT_TRUE(stops.empty());
}

// ---- nested scroll views -----------------------------------------------------------------

class ScrollViewLayersTest : public bxtest::UiSceneFixture {
protected:
    // Builds a horizontal view inside the content of a vertical one. Each content is 2000 long in
    // its view's direction, so both have room to scroll.
    void SetUp() override {
        UiSceneFixture::SetUp();
        auto* canvas = MakeCanvas("canvas");
        auto* outerArea = MakeGraphic("outer", canvas->gameObject(), {400, 400}, {400, 400});
        outer = outerArea->gameObject()->AddComponent<engine::ui::ScrollRect>();
        outer->horizontal = false;
        auto* viewport = engine::RectTransform::Of(engine::GameObject::Create("viewport", outerArea->gameObject()));
        // Anchors at both corners with no extra size stretch the viewport over the whole outer
        // view.
        viewport->set_anchorMin({0, 0});
        viewport->set_anchorMax({1, 1});
        viewport->set_sizeDelta({0, 0});
        auto* content = engine::RectTransform::Of(engine::GameObject::Create("content", viewport->gameObject()));
        content->set_sizeDelta({400, 2000});
        outer->viewport = engine::Ref<engine::RectTransform>(viewport);
        outer->content = engine::Ref<engine::RectTransform>(content);
        auto* innerArea = MakeGraphic("inner", content->gameObject(), {400, 400}, {300, 100});
        inner = innerArea->gameObject()->AddComponent<engine::ui::ScrollRect>();
        inner->vertical = false;
        auto* innerContent = engine::RectTransform::Of(engine::GameObject::Create("items", innerArea->gameObject()));
        innerContent->set_sizeDelta({2000, 100});
        inner->content = engine::Ref<engine::RectTransform>(innerContent);
        // Added last, when the inner view is on the same object and the outer one is above it, so
        // both can be found when the component starts.
        layers = innerArea->gameObject()->AddComponent<bx::ScrollViewLayers>();
        // The component starts in this frame; the tests read its direction and its parent view
        // straight away.
        Frames(1);
    }
    // A drag that passes the threshold to the right, then moves by `d` in the
    // frame the direction check measures.
    void DragThenMove(Vector2 d) {
        Press({400, 400});
        // 20 pixels to the right start the drag on the inner view. The decision between the views
        // then depends on the next move, d.
        MoveTo({420, 400});
        MoveTo(Vector2{420, 400} + d);
        Frames(1);
    }
    engine::ui::ScrollRect* outer = nullptr;
    engine::ui::ScrollRect* inner = nullptr;
    bx::ScrollViewLayers* layers = nullptr;
};

TEST_F(ScrollViewLayersTest, ADragAcrossTheInnerDirectionGoesToTheOuterView) {
    EXPECT_EQ(layers->direct, 1);
    EXPECT_EQ(layers->parentScrollRect.Get(), outer);
    // The squares of the two distances are compared: 10 * 10 across is less than 30 * 30 up, so
    // the drag belongs to the vertical outer view.
    DragThenMove({10, 30});  // 100 < 900
    EXPECT_TRUE(layers->shouldSendEvent);
    EXPECT_FALSE(inner->enabled());
    EXPECT_TRUE(outer->dragging());
    float y = outer->content->anchoredPosition().y;
    MoveTo({430, 460});
    EXPECT_GT(outer->content->anchoredPosition().y, y);  // the outer view follows
    Release({430, 460});
    EXPECT_FALSE(outer->dragging());
    EXPECT_FALSE(inner->enabled());  // stays off until a drag is decided for it
}

TEST_F(ScrollViewLayersTest, ADragAlongOrDiagonalToTheInnerDirectionStaysInside) {
    // The second case is a tie, 400 against 400, and a tie stays with the inner view.
    for (Vector2 d : {Vector2{30, 10}, Vector2{20, 20}}) {
        SCOPED_TRACE(d.x);
        DragThenMove(d);
        EXPECT_FALSE(layers->shouldSendEvent);
        EXPECT_TRUE(inner->enabled());
        EXPECT_FALSE(outer->dragging());
        EXPECT_TRUE(inner->dragging());
        // Ends the drag, so that the next case starts with a new press and its own decision.
        Release({500, 400});
    }
}

}  // namespace
