// The engine records the scene components stand on: textures with their
// texels and uploads, the animator's progress, trails.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Animator.h"
#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/RendererKinds.h"
#include "support/TestEngine.h"

using engine::GameObject;

namespace {
// The animator and trail tests need frames they can step and a log they can read, so they use this
// fixture. The texture tests touch neither and are plain TESTs.
class SceneRecords : public bxtest::EngineFixture {};
}  // namespace

TEST(TextureTexels, TexelsRoundTripInsideTheTextureAndAreRefusedOutside) {
    engine::Texture2D t(4, 2, engine::TextureFormat::RGBA32, true);
    EXPECT_EQ(t.mipmapCount, 3);  // 4 x 2, 2 x 1, 1 x 1
    EXPECT_EQ(engine::Texture2D(32, 32, engine::TextureFormat::RGBA32, false).mipmapCount, 1);
    t.SetPixel(3, 1, {1, 0.5f, 0, 0.25f});
    // Channels are kept as bytes, so 0.5 * 255 = 127.5 comes back as 128 and 0.25 * 255 = 63.75 as
    // 64. The comparison is made in Color32 for that reason.
    EXPECT_EQ(engine::Color32(t.GetPixel(3, 1)), engine::Color32(255, 128, 0, 64));
    EXPECT_EQ(t.pixels[(1 * 4 + 3) * 4], 255);  // row 1, column 3
    // One step past either end of both axes. The axes need their own checks: (4, 0) has the flat
    // index 4, which lies inside the buffer and would silently hit texel (0, 1).
    for (auto [x, y] : {std::pair{4, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_THROW(t.SetPixel(x, y, {}), engine::ArgumentOutOfRangeException);
        EXPECT_THROW(t.GetPixel(x, y), engine::ArgumentOutOfRangeException);
    }
    EXPECT_THROW(engine::Texture2D(-1, 4), engine::ArgumentException);
}

TEST(TextureTexels, EachApplyIsOneUploadAndAnUnreadableTextureRefusesItsTexels) {
    engine::Texture2D t(2, 2);
    EXPECT_EQ(t.uploadCount(), 0);
    t.Apply();
    t.Apply(false);
    EXPECT_EQ(t.uploadCount(), 2);
    // Giving up readability still uploads first, hence the count of 3. After that both reading a
    // texel and a further Apply are refused.
    t.Apply(true, /*makeNoLongerReadable=*/true);
    EXPECT_EQ(t.uploadCount(), 3);
    EXPECT_FALSE(t.isReadable());
    EXPECT_THROW(t.GetPixel(0, 0), engine::InvalidOperationException);
    EXPECT_THROW(t.Apply(), engine::InvalidOperationException);
}

TEST_F(SceneRecords, AnimatorStatesAdvanceByTheirClipAndSpeedAndStartAgainWhenReEnabled) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->length = 0.5f;
    auto* a = GameObject::Create("unit")->AddComponent<engine::Animator>();
    a->AddState("Idle", clip);
    a->AddState("Empty", nullptr);
    // The first state added is current without a call to Play.
    EXPECT_EQ(a->currentState(0), "Idle");
    a->speed = 2;
    Frames(15);  // a quarter second at double speed: one clip length
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-4f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(a->GetCurrentAnimatorClipInfoCount(0), 1);

    // The last argument is the normalized time to start from. With a null clip there is no length
    // to advance by, so ten frames later it is still 0.3.
    a->Play(engine::Animator::StringToHash("Empty"), 0, 0.3f);
    Frames(10);
    EXPECT_EQ(a->currentState(0), "Empty");
    EXPECT_EQ(a->GetCurrentAnimatorClipInfoCount(0), 0);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);  // no clip: it stands

    // A hash of no state is a warning and changes nothing.
    a->Play(engine::Animator::StringToHash("Jump"), 0, 0);
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "State could not be found"));
    EXPECT_EQ(a->currentState(0), "Empty");

    // Re-enabling does not resume "Empty" at 0.3: the animator goes back to its first state at
    // time 0.
    a->set_enabled(false);
    a->set_enabled(true);
    EXPECT_EQ(a->currentState(0), "Idle");
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(SceneRecords, ATrailGrowsWhileEnabledAndEmittingAndDropsItsOldPoints) {
    auto* arrow = GameObject::Create("arrow");
    auto* trail = arrow->AddComponent<engine::TrailRenderer>();
    trail->time = 1;
    // Moves first and then runs a frame of 0.1 s, so the trail sees the new position in that same
    // frame.
    auto step = [&](int frames, float dx) {
        for (int i = 0; i < frames; ++i) {
            arrow->transform().Translate({dx, 0, 0});
            Frames(1, 0.1f);
        }
    };
    step(3, 1);
    EXPECT_EQ(trail->positionCount(), 3);
    // Three moves add up to 0.03 units. Only 0.6 s have passed by the end, so the first three
    // points are not yet old enough to drop.
    step(3, 0.01f);  // under the minimum distance
    EXPECT_EQ(trail->positionCount(), 3);
    trail->emitting = false;
    // Ten frames are one more second. The newest point was laid at 0.3 s and the clock now stands
    // at 1.6 s, so it is 1.3 s old, past the trail's time of 1.
    step(10, 1);
    EXPECT_EQ(trail->positionCount(), 0);  // everything older than a second fell off
    trail->emitting = true;
    // Emitting is on again here, so it is the disabled state alone that keeps the trail empty.
    trail->set_enabled(false);
    step(2, 1);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->set_enabled(true);
    step(2, 1);
    EXPECT_EQ(trail->positionCount(), 2);
    // Points run from oldest to newest, so index 1 of 2 is where the arrow stands now.
    EXPECT_FLOAT_EQ(trail->GetPosition(1).x, arrow->transform().position().x);
    EXPECT_THROW(trail->GetPosition(2), engine::ArgumentOutOfRangeException);
}
