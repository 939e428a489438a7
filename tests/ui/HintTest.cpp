/*
 * Steps a hint through its life in fixed frames and checks where its root, scale and colours stand
 * at given moments, then checks the tweening layer on its own. SetUp starts the app, builds a hint
 * with Root, Back and Text children, and records in finishedAt when the destroy callback fires.
 * Tests configure the hint, call Show, advance time with Frames or Seconds and read the result, so
 * the expected values depend on how many frames have run. The tween tests need no app and use the
 * plain engine fixture.
 */
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/Tween.h"
#include "res/BXResources.h"
#include "ui/AppRunFixture.h"
#include "ui/Hint.h"

namespace {

using engine::Vector3;

class HintTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        StartApp();
        // A hint whose Root starts away from the origin.
        auto* object = engine::GameObject::Create("hint");
        // The object stays inactive until Text and _back are assigned, so the hint is activated
        // with both references in place.
        object->SetActive(false);
        object->transform().set_position({10, 20, 0});
        auto* root = engine::GameObject::Create("Root", object);
        back = engine::GameObject::Create("Back", root)->AddComponent<engine::ui::Image>();
        text = engine::GameObject::Create("Text", root)->AddComponent<engine::ui::Text>();
        text->rectTransform()->set_sizeDelta({600, 40});
        hint = object->AddComponent<bx::Hint>();
        hint->Text = text;
        hint->_back = back;
        object->SetActive(true);
        hint->SetDestroyCallback([this](bx::Hint* h) {
            finishedAt = engine::Time::time();
            EXPECT_EQ(h, hint);
        });
    }
    // Adding 0.5 rounds to the nearest frame count, because kDt is a float and a quotient just
    // under a whole number would otherwise lose a frame. For example, 0.36 s gives 18 frames.
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5), kDt); }
    Vector3 RootPosition() { return hint->Root()->position(); }
    static constexpr float kDt = 0.02f;
    bx::Hint* hint = nullptr;
    engine::ui::Image* back = nullptr;
    engine::ui::Text* text = nullptr;
    // Stays negative until the destroy callback runs, so a value below 0 means the hint has not
    // finished.
    double finishedAt = -1;
};

TEST_F(HintTest, DefaultsAtCreation) {
    EXPECT_EQ(hint->Root()->gameObject()->name(), "Root");
    EXPECT_EQ(text->text, "Error: defaultMsg");
    EXPECT_EQ(text->color, bx::Hint::DefaultColor());
    EXPECT_NEAR(text->color.r, 64 / 255.0, 1e-6);
    EXPECT_EQ(text->fontSize, 26);
    EXPECT_EQ(back->color, engine::Color::white());
    EXPECT_EQ(hint->Time, 2);
    EXPECT_EQ(hint->Distance, 300);
}

TEST_F(HintTest, TimeLineOfAShow) {
    text->text = "hello";
    double shownAt = -1;
    hint->SetOnShowCallback([&] { shownAt = engine::Time::time(); });
    hint->Show(0);
    EXPECT_EQ(RootPosition(), (Vector3{10, 20, 0}));  // no parking without a delay
    // Show only arms the hint; the show callback runs in the next frame, which makes that frame's
    // time the zero point for the rest of the test.
    Frames(1, kDt);
    const double start = engine::Time::time();
    EXPECT_EQ(shownAt, start);
    EXPECT_EQ(hint->Root()->localScale(), (Vector3{1.5f, 0, 1}));
    Frames(1, kDt);
    EXPECT_NEAR(back->transform().localScale().y, (text->rectHeight() + 12) / 42, 1e-5);
    // One line of text at size 26 is 26 * 1.2 = 31.2 high; with 12 of padding over a base of 42
    // the scale is 43.2 / 42, about 1.029.
    EXPECT_NEAR(back->transform().localScale().y, (26 * 1.2f + 12) / 42, 1e-5);
    Seconds(0.2);
    EXPECT_NEAR(hint->Root()->localScale().x, 1, 1e-4);
    EXPECT_NEAR(hint->Root()->localScale().y, 1, 1e-4);
    // fully visible and in place until 0.6 s
    Seconds(0.36);
    EXPECT_EQ(back->color.a, 1);
    EXPECT_EQ(text->color.a, 1);
    EXPECT_NEAR(hint->Root()->localPosition().y, 0, 1e-4);
    // halfway through the rise
    Seconds(1.0);
    // By now 79 frames have passed since start, or 1.58 s. The rise begins at 0.6 s and lasts 2 s,
    // so it is 49% done: a quadratic ease-out gives about 222, and the tolerance of 4 covers the
    // gap to 225. The alpha expected at the halfway point is 1 - 0.5^3 = 0.875.
    EXPECT_NEAR(hint->Root()->localPosition().y, 300 * 0.75, 4);
    EXPECT_NEAR(text->color.a, 0.875, 0.02);
    EXPECT_NEAR(back->color.a, 0.875, 0.02);
    EXPECT_LT(finishedAt, 0);
    Seconds(1.1);
    ASSERT_GE(finishedAt, 0);
    // 0.6 s before the rise plus the default Time of 2 s.
    EXPECT_NEAR(finishedAt - start, 2.6, 0.03);
    EXPECT_NEAR(hint->Root()->localPosition().y, 300, 1e-3);
    EXPECT_NEAR(text->color.a, 0, 0.01);
}

TEST_F(HintTest, ShorterTime) {
    hint->SetTime(1)->SetDistance(50);
    hint->Show(0);
    Frames(1, kDt);
    const double start = engine::Time::time();
    Seconds(1.7);
    ASSERT_GE(finishedAt, 0);
    // Time sets only the length of the rise, so the total is 0.6 + 1 = 1.6 s.
    EXPECT_NEAR(finishedAt - start, 1.6, 0.03);
    EXPECT_NEAR(hint->Root()->localPosition().y, 50, 1e-3);
}

TEST_F(HintTest, DelayedShowParksTheRoot) {
    hint->Show(0.5f);
    // While the delay runs, the root waits at its negated position. At the origin both places
    // would coincide, which is why SetUp moves the hint to (10, 20).
    EXPECT_EQ(RootPosition(), (Vector3{-10, -20, 0}));
    Seconds(0.4);
    EXPECT_TRUE(hint->pending());
    EXPECT_EQ(RootPosition(), (Vector3{-10, -20, 0}));
    Seconds(0.2);
    EXPECT_FALSE(hint->pending());
    EXPECT_EQ(RootPosition(), (Vector3{10, 20, 0}));
}

TEST_F(HintTest, PausedGameNeverShows) {
    hint->Show(0.5f);
    engine::Time::set_timeScale(0);
    // The delay counts scaled time, so 3 s of frames at scale 0 never use up the 0.5 s.
    Seconds(3);
    EXPECT_TRUE(hint->pending());
    engine::Time::set_timeScale(1);
}

TEST_F(HintTest, ResetRestoresAfterAShow) {
    hint->SetColor({1, 0, 0, 1})->SetFontSize(40)->SetTime(1)->SetPosition({5, 5, 5});
    hint->Show(0);
    Seconds(3);
    ASSERT_GE(finishedAt, 0);
    // The show has left the root raised and the text faded, and the setters have changed the rest;
    // Reset must undo both kinds of change.
    hint->Reset();
    EXPECT_EQ(text->text, "Error: defaultMsg");
    EXPECT_EQ(text->color, bx::Hint::DefaultColor());
    EXPECT_EQ(text->fontSize, 26);
    EXPECT_EQ(back->color, engine::Color::white());
    EXPECT_EQ(hint->Time, 2);
    EXPECT_EQ(RootPosition(), (Vector3{10, 20, 0}));
}

TEST_F(HintTest, DistanceFollowsTheUiCameraViewport) {
    // A viewport height of 0.8 shortens the default rise to 300 * 0.8 = 240. Reset is what picks
    // up the new camera rectangle.
    bx::BXApplication::Instance().uiAdapterCamera()->rect = {0, 0.1f, 1, 0.8f};
    hint->Reset();
    EXPECT_NEAR(hint->Distance, 240, 1e-3);
}

TEST_F(HintTest, DestroyedHintEndsItsTweensQuietly) {
    hint->Show(0);
    Seconds(0.1);
    // Destroyed 0.1 s into the show, with tweens still running. They must end without touching the
    // dead hint or firing its destroy callback.
    engine::Object::DestroyImmediate(hint->gameObject());
    Seconds(3);
    EXPECT_LT(finishedAt, 0);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);
}

TEST_F(HintTest, BuiltinTemplate) {
    auto* object = bx::BXResources::LoadInstance("pfb_Hint");
    ASSERT_NE(object, nullptr);
    auto* h = object->GetComponent<bx::Hint>();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->Text);
    EXPECT_EQ(h->Root()->gameObject()->name(), "Root");
}

// ---- the tweening layer ----

class TweenTest : public bxtest::EngineFixture {};

TEST_F(TweenTest, SequenceIntervalCallbacksAndKill) {
    auto* object = engine::GameObject::Create("t");
    std::vector<std::string> events;
    auto move = engine::Tween::LocalMoveYBy(object->transform(), 10, 1);
    move->SetEase(engine::Ease::Linear)->OnStart([&] { events.push_back("start"); });
    move->OnComplete([&] { events.push_back("complete"); });
    auto seq = engine::Tween::NewSequence();
    // The move runs from 0.5 s to 1.5 s. The checks fall at 0.48 s, before it starts, at 1.0 s,
    // halfway, and at 1.6 s, after the end; the move completes before the sequence does.
    seq->AppendInterval(0.5f)->Append(move);
    seq->OnComplete([&] { events.push_back("sequence"); });
    Frames(24, 0.02f);
    EXPECT_TRUE(events.empty());
    Frames(26, 0.02f);  // 1.0 s: half of the move
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    EXPECT_NEAR(object->transform().localPosition().y, 5, 0.25);
    Frames(30, 0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete", "sequence"}));
    EXPECT_NEAR(object->transform().localPosition().y, 10, 1e-4);

    auto scale = engine::Tween::ScaleBy(object->transform(), {1, 1, 1}, 1);
    Frames(10, 0.02f);
    // A plain Kill leaves the value where it stands, whereas Kill(true) below jumps to the end
    // value, so alpha is 0 though no frame has run.
    scale->Kill();
    auto at = object->transform().localScale();
    Frames(10, 0.02f);
    EXPECT_EQ(object->transform().localScale(), at);
    EXPECT_FALSE(scale->IsActive());
    auto fade = engine::Tween::Fade(*object->AddComponent<engine::ui::Image>(), 0, 2);
    fade->Kill(true);
    EXPECT_EQ(object->GetComponent<engine::ui::Image>()->color.a, 0);
}

TEST_F(TweenTest, Eases) {
    using engine::Ease;
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic}) {
        EXPECT_NEAR(engine::Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(engine::Evaluate(e, 1), 1, 1e-6);
    }
    // InCubic gives 0.5^3 = 0.125 and OutQuad gives 1 - 0.5^2 = 0.75.
    EXPECT_NEAR(engine::Evaluate(Ease::InCubic, 0.5f), 0.125f, 1e-6);
    EXPECT_NEAR(engine::Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
}

}  // namespace
