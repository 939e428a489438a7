#include <gtest/gtest.h>

#include "support/Alerts.h"
#include "ui/AppRunFixture.h"
#include "world/CameraShakerController.h"

namespace {

using bx::CameraShakerController;
using engine::CameraShakeState;
using Entry = CameraShakerController::ShakeTime;

Entry Shake(float start, float highStart, float highEnd, float end) {
    Entry e;
    e.Start = start, e.HighStart = highStart, e.HighEnd = highEnd, e.End = end;
    return e;
}

class CameraShakerControllerTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        StartApp();
    }
    // A controller on an object of its own, set up before it wakes and started by a frame.
    CameraShakerController* Make(std::vector<Entry> table, bool autoShake = true) {
        auto* object = engine::GameObject::Create("ShakeCamera");
        object->SetActive(false);
        button = engine::GameObject::Create("Test")->AddComponent<engine::ui::Button>();
        auto* c = object->AddComponent<CameraShakerController>();
        c->Shakes = std::move(table);
        c->AutoShake = autoShake;
        c->TestButton = button;
        object->SetActive(true);
        return c;
    }
    size_t Running(CameraShakerController* c) { return c->cameraShaker()->ShakeInstances().size(); }
    engine::ui::Button* button = nullptr;
};

TEST_F(CameraShakerControllerTest, AnEntryOutOfOrderIsShownAndLeftOut) {
    auto* c = Make({Shake(0, 0.1f, 0.5f, 1), Shake(0.2f, 0.2f, 0.4f, 0.6f), Shake(0.3f, 0.3f, 0.3f, 0.3f),
                    Shake(0.5f, 0.4f, 0.6f, 0.7f), Shake(0.6f, 0.7f, 0.8f, 0.9f)});
    Frames(1);
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "StartTime must < EndTime! Index=3"));
    auto alerts = bxtest::OpenAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(bxtest::TextOf(alerts[0]), "StartTime must < EndTime! Index=3");
    // The other four entries, zero-length holds included, are on the line and play.
    EXPECT_EQ(c->timeLine().Count(), 8);
    EXPECT_FALSE(c->timeLine().IsFinished());
    Frames(60);
    for (int index : {0, 1, 2, 4}) EXPECT_TRUE(c->RecordedShake(index)) << index;
    EXPECT_FALSE(c->RecordedShake(3));
    EXPECT_EQ(Running(c), 0u);  // all faded out and removed
}

TEST_F(CameraShakerControllerTest, AStartAtThePreviousHighEndRunsBeforeItsOwnFadeOut) {
    // Entry 1 starts where entry 0 fades out and fades out itself at that moment:
    // three points at 0.5 s that must fire in the order they were added.
    auto* c = Make({Shake(0, 0, 0.5f, 1), Shake(0.5f, 0.5f, 0.5f, 1.5f)});
    Frames(1, 0.1f);
    Frames(6, 0.1f);
    auto second = c->RecordedShake(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->CurrentState(), CameraShakeState::FadingOut);
    EXPECT_LT(log->IndexOf("shakeStartFadeIn: 1"), log->IndexOf("- 1, fadeOutTime=1"));
    Frames(15, 0.1f);
    EXPECT_EQ(Running(c), 0u);
}

TEST_F(CameraShakerControllerTest, LogsTheStartAndTheFadeOut) {
    Entry e = Shake(0, 0.5f, 1, 3);
    e.Magnitude = 2, e.Roughness = 6, e.RotInfluence = {0, 1, 0};
    Make({e});
    Frames(1);
    EXPECT_TRUE(log->Contains(engine::LogType::Log,
                              "shakeStartFadeIn: 0 - 0, magnitude=2, roghness=6, fadeInTime=0.5, pos=(1.0, 1.0, 1.0), "
                              "rot=(0.0, 1.0, 0.0)"));
    Frames(11, 0.1f);
    EXPECT_TRUE(log->Contains(engine::LogType::Log, " - 0, fadeOutTime=2"));  // the time first, then the index
}

TEST_F(CameraShakerControllerTest, WithoutAutoShakeOnlyTheTestButtonPlays) {
    auto* c = Make({Shake(0, 0, 0.2f, 0.4f), Shake(0.1f, 0.3f, 0.5f, 0.6f)}, false);
    c->TestIndex = 1;
    Frames(30);
    EXPECT_FALSE(c->RecordedShake(0));
    EXPECT_FALSE(c->RecordedShake(1));
    button->Click();
    Frames(1);
    auto shake = c->RecordedShake(1);
    ASSERT_TRUE(shake);
    EXPECT_EQ(Running(c), 1u);
    Frames(30, 0.1f);  // fades out 0.5 s after the click, over 0.1 s
    EXPECT_EQ(shake->CurrentState(), CameraShakeState::Inactive);
    EXPECT_FALSE(c->RecordedShake(0));
    c->TestIndex = 2;
    try {
        button->Click();
        FAIL() << "no exception";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Wrong index: 2");
    }
}

TEST_F(CameraShakerControllerTest, ARepeatedStartReplacesTheRecordAndFadesTheOldShake) {
    auto* c = Make({Shake(0, 0, 5, 6)}, false);
    Frames(1);
    button->Click();
    Frames(2);
    auto first = c->RecordedShake(0);
    ASSERT_TRUE(first);
    button->Click();  // again, before the first one has faded out
    Frames(2);
    auto second = c->RecordedShake(0);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->CurrentState(), CameraShakeState::FadingOut);
    Frames(70);  // the old one's fade-out of 1 s
    EXPECT_EQ(first->CurrentState(), CameraShakeState::Inactive);
    EXPECT_EQ(Running(c), 1u);
}

}  // namespace
