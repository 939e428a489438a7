// The framework's buttons: click sound, long press, extra callbacks and the
// press feedback of the scale button, driven by pointer records.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "support/Templates.h"
#include "support/UiScene.h"
#include "ui/AppRunFixture.h"
#include "ui/BXButton.h"
#include "ui/ScaleButton.h"
#include "world/AudioManager.h"

using engine::Vector2;

namespace {

// Puts one 100 by 60 button at (300, 300) and collects what it reports in calls, each entry
// stamped with the engine time, so that tests can check both the order and the moment of an event.
class BXButtonTest : public bxtest::UiHelpers<bxtest::AppRunFixture> {
protected:
    void SetUp() override {
        UiHelpers::SetUp();
        bxtest::ShipMedia(readOnly);
        StartApp();
        // Press and Release then step frames of the same length as Hold, which the expected times
        // below rely on.
        step = kDt;
        auto* canvas = MakeCanvas("canvas");
        auto* image = MakeGraphic("button", canvas->gameObject(), at, {100, 60});
        button = image->gameObject()->AddComponent<bx::BXButton>();
        button->onClick.AddListener([this] { Note("click"); });
    }
    void Note(const std::string& what) {
        // The time is rounded to whole hundredths of a second, so 0.25 s gives "click 25" and
        // small errors in the summed frame times do not matter.
        calls.push_back(what + " " + std::to_string(static_cast<int>(engine::Time::time() * 100 + 0.5)));
    }
    // The 0.5 rounds to the nearest frame count. As a float, 0.05 is slightly more than 0.05, so
    // 0.25 / kDt falls just below 5 and plain truncation would step only 4 frames.
    void Hold(double seconds) { Frames(static_cast<int>(seconds / kDt + 0.5), kDt); }
    // The source belongs to the audio manager, so this may be called only while the manager
    // exists.
    engine::AudioSource& Operation() {
        return *bx::AudioManager::Instace()->m_audioSourceInfoDIc.at(bx::BXAudioType::AS_Operation).m_source;
    }
    static constexpr float kDt = 0.05f;
    const Vector2 at{300, 300};
    bx::BXButton* button = nullptr;
    std::vector<std::string> calls;
};

TEST_F(BXButtonTest, ALongPressReportsAtItsDelayAndSuppressesTheClick) {
    button->set_BeginLongClick([this] { Note("begin"); });
    button->set_BreakLongClick([this] { Note("break"); });
    // Press steps one frame itself, so the button sees the press one kDt after the current time.
    double pressed = engine::Time::time() + kDt;
    Press(at);
    Hold(0.25);
    Release(at);
    // Two entries and no click: once the long press has been reported, the release breaks it off
    // and is not a click any more.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "begin " + std::to_string(static_cast<int>((pressed + 0.2) * 100 + 0.5)));
    EXPECT_EQ(calls[1].substr(0, 5), "break");
    EXPECT_EQ(button->pressState(), bx::BXButton::PressState::None);
}

TEST_F(BXButtonTest, WithoutALongPressCallbackTheReleaseClicks) {
    // Held well past the 0.2 s delay, yet still a click, because without a begin callback there is
    // no long press to replace it.
    Press(at);
    Hold(0.3);
    Release(at);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 5), "click");
    // A quick press with the long-press callback set clicks too.
    button->set_BeginLongClick([this] { Note("begin"); });
    calls.clear();
    Press(at);
    Release(at);
    // Waits past the delay after the release, to show that the pending check of the quick press
    // reports nothing.
    Hold(0.3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 5), "click");
}

TEST_F(BXButtonTest, EveryPressPlaysTheClickSoundButOnlyThePrimaryButtonCounts) {
    Press(at, 1);
    Release(at, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Operation().clip());  // no sound either
    button->set_Volume(0.5f);
    button->set_Pitch(1.25f);
    Press(at);
    // Checked before the release: the sound belongs to the press, not to the click, and takes the
    // volume and pitch set just before.
    EXPECT_EQ(Operation().clip()->name(), "ui_btn_tongyongdianji");
    EXPECT_TRUE(Operation().isPlaying());
    EXPECT_FLOAT_EQ(Operation().volume(), 0.5f);
    EXPECT_FLOAT_EQ(Operation().pitch(), 1.25f);
    Release(at);
    // The source's log grows with its activity, so an unchanged size shows that the muted tap did
    // not touch it.
    size_t plays = Operation().log().size();
    button->set_IsPlaySound(false);
    Tap(at);
    EXPECT_EQ(Operation().log().size(), plays);
    // Without an audio manager: a warning, the click still works.
    button->set_IsPlaySound(true);
    // Destroyed at once, so the manager is already gone for the next tap. Operation() must not be
    // used from here on.
    engine::Object::DestroyImmediate(bx::AudioManager::Instace().Get());
    calls.clear();
    Tap(at);
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "AudioManager.Instace is null ,can't use AudioManager.PlaySound()"));
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(BXButtonTest, ExtraCallbacksRunAroundTheClick) {
    button->SetPointerDown([this](engine::PointerEventData&) { Note("down"); });
    button->SetPointerUp([this](engine::PointerEventData&) { Note("up"); });
    button->SetPointerClick([this](engine::PointerEventData& e) {
        EXPECT_EQ(e.position, at);
        Note("after");
    });
    Tap(at);
    ASSERT_EQ(calls.size(), 4u);
    // Cuts each entry at its first space, so "down 40" becomes "down" and only the order is
    // compared.
    for (int i = 0; i < 4; ++i) calls[i] = calls[i].substr(0, calls[i].find(' '));
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up", "click", "after"}));
    calls.clear();
    // Despite its name this also drops the callback set by SetPointerClick, otherwise "after"
    // would make a second entry.
    button->RemovePointerDownAndUp();
    Tap(at);
    EXPECT_EQ(calls.size(), 1u);  // the click event alone
}

TEST_F(BXButtonTest, ALongPressCheckNeverFiresForAPressThatEnded) {
    button->set_BeginLongClick([this] { Note("begin"); });
    // The button goes away while pressed: no release reaches it, and its
    // pending check must not fire once it is back.
    Press(at);
    button->set_enabled(false);
    Release(at);
    button->set_enabled(true);
    Hold(0.3);
    EXPECT_TRUE(calls.empty());
    // A new press soon after an ended one: only its own check, a full delay after it.
    Press(at);
    // Only half of the 0.2 s delay, so the check of the first press is still pending when the
    // button is disabled.
    Hold(0.1);
    button->set_enabled(false);
    Release(at);
    button->set_enabled(true);
    double second = engine::Time::time() + kDt;
    Press(at);
    Hold(0.3);
    ASSERT_EQ(calls.size(), 1u);
    // The time tells the two presses apart: a check left over from the first would report earlier
    // than a full delay after the second.
    EXPECT_EQ(calls[0], "begin " + std::to_string(static_cast<int>((second + 0.2) * 100 + 0.5)));
}

// ---- the scale button -----------------------------------------------------------------------

class ScaleButtonTest : public bxtest::UiHelpers<bxtest::AppRunFixture> {
protected:
    void SetUp() override {
        UiHelpers::SetUp();
        StartApp();
        auto* canvas = MakeCanvas("canvas");
        image = MakeGraphic("button", canvas->gameObject(), {300, 300}, {100, 100});
        button = image->gameObject()->AddComponent<bx::ScaleButton>();
        // This fixture ships no media, so the click sound is switched off.
        button->set_IsPlaySound(false);
    }
    engine::Vector3 ScaleNow() { return button->transform().localScale(); }
    engine::ui::Image* image = nullptr;
    bx::ScaleButton* button = nullptr;
};

TEST_F(ScaleButtonTest, PressedItShrinksAndShowsItsMaterialUntilReleased) {
    auto pressedLook = std::make_shared<engine::Material>();
    button->Material = engine::Ref<engine::Material>(pressedLook);
    Press({300, 300});
    EXPECT_EQ(ScaleNow(), (engine::Vector3{0.95f, 0.95f, 0.95f}));
    EXPECT_EQ(image->material().Get(), pressedLook.get());
    Release({300, 300});
    EXPECT_EQ(ScaleNow(), engine::Vector3::one());
    EXPECT_EQ(image->material().Get(), engine::ui::Graphic::defaultGraphicMaterial().Get());
    // Within 1e-4 of 1 the scale never changes.
    button->Scale = 1.00005f;
    Press({300, 300});
    EXPECT_FALSE(button->isOnScale());
    EXPECT_EQ(ScaleNow(), engine::Vector3::one());
    Release({300, 300});
}

TEST_F(ScaleButtonTest, DraggingOffRestoresItAndComingBackPressesItAgain) {
    Press({300, 300});
    // At full size the button covers x from 250 to 350: 320 and 340 are on it, 360 is off.
    MoveTo({320, 300});
    EXPECT_TRUE(button->isOnScale());
    MoveTo({360, 300});  // off the button
    EXPECT_FALSE(button->isOnScale());
    EXPECT_EQ(ScaleNow(), engine::Vector3::one());
    MoveTo({340, 300});  // back on it
    EXPECT_EQ(ScaleNow(), (engine::Vector3{0.95f, 0.95f, 0.95f}));
    // While shrunk, the pointer is measured against the button's own size:
    // 48 pixels out is still on it, though the drawn edge is at 47.5.
    MoveTo({348, 300});
    EXPECT_TRUE(button->isOnScale());
    // Beyond 350, the edge of the unscaled button, so now it counts as left. The later release
    // finds the scale already restored.
    MoveTo({352, 300});
    EXPECT_FALSE(button->isOnScale());
    Release({352, 300});
    EXPECT_EQ(ScaleNow(), engine::Vector3::one());
}

TEST_F(ScaleButtonTest, SelectionReachesItOnlyWhenAllowed) {
    Tap({300, 300});
    EXPECT_FALSE(button->hasSelection());
    button->CanSelect = true;
    Tap({300, 300});
    // Lands away from the button, so the tap after it selects the button afresh instead of finding
    // it already selected.
    Tap({600, 600});
    Tap({300, 300});
    EXPECT_TRUE(button->hasSelection());
}

}  // namespace
