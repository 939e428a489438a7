// The audio manager: channels, volume scales, the clip cache, fades on the
// clock, outside sources, the instance slot and the sound trigger.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/Widgets.h"
#include "res/BXResources.h"
#include "res/BxResUnit.h"
#include "support/Templates.h"
#include "support/TestEngine.h"
#include "world/AudioManager.h"
#include "world/SoundTrigger.h"

using bx::AudioManager;
using bx::BXAudioType;

namespace {

// Gives each test a fresh manager with its media in place and offers short ways to look at a
// channel's source. Tests advance time through Seconds, so fades and playback positions follow
// from the number of frames.
class AudioManagerTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Resource bundles and the manager's process state outlive a single test, so both are
        // cleared before a new manager is created. The media must be in place before a test loads
        // its first clip.
        bx::BxResUnit::Reset();
        AudioManager::ResetProcessState();
        bxtest::ShipMedia(readOnly);
        manager = engine::GameObject::Create("Managers")->AddComponent<AudioManager>();
    }
    void TearDown() override {
        // Loaded resources are dropped while the engine still exists, before the base class takes
        // it down.
        bx::BxResUnit::Reset();
        EngineFixture::TearDown();
    }
    // Uses at, so asking for a type without a channel throws instead of adding an empty entry to
    // the map.
    engine::AudioSource& Source(BXAudioType t) { return *manager->m_audioSourceInfoDIc.at(t).m_source; }
    // A source without a clip yields an empty text, so a test can compare names without checking
    // for null first.
    std::string ClipOn(BXAudioType t) { return Source(t).clip() ? Source(t).clip()->name() : ""; }
    // Adding 0.5 rounds to the nearest frame count. Without it a quotient just under a whole
    // number would lose a frame: 0.3 s must give 6 frames of 0.05 s.
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5), kDt); }
    static constexpr float kDt = 0.05f;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, FiveChannelsOnTheManagersObjectAndTheInstanceSlot) {
    ASSERT_EQ(manager->m_audioSourceInfoDIc.size(), 5u);
    EXPECT_TRUE(Source(BXAudioType::AS_Bgm).loop);
    EXPECT_TRUE(Source(BXAudioType::AS_Ambient).loop);
    EXPECT_FALSE(Source(BXAudioType::AS_Operation).loop);
    EXPECT_EQ(Source(BXAudioType::AS_Battle).gameObject(), manager->gameObject());
    EXPECT_EQ(engine::AudioListener::count(), 1);
    EXPECT_EQ(AudioManager::Instace().Get(), manager);
    // A value without a channel is ignored.
    manager->PlaySound(BXAudioType::AM_Max, "music/long");
    EXPECT_FALSE(manager->IsPlaying(BXAudioType::AM_Max));

    // Destroyed: the slot empties, and a call through it is a clear error.
    auto keep = manager->shared_from_this();
    // The shared pointer taken above keeps the object's memory after the engine destroys it, so
    // the calls through manager below can still be made.
    engine::Object::DestroyImmediate(manager);
    EXPECT_FALSE(AudioManager::Instace());
    EXPECT_THROW(AudioManager::Instace()->PlaySound(BXAudioType::AS_Bgm, "music/long"), engine::NullReferenceException);
    // What a stale pointer still reaches: no channels.
    EXPECT_TRUE(manager->m_audioSourceInfoDIc.empty());
    // Reading the pitch or setting a volume above 0 looks the channel up and throws when it is
    // missing. Setting 0 goes through pausing, which accepts a missing channel, and so does
    // PlaySound.
    EXPECT_THROW(manager->BgmPitch(), engine::KeyNotFoundException);
    EXPECT_THROW(manager->set_BgmVolume(0.5f), engine::KeyNotFoundException);
    manager->set_BgmVolume(0);  // pausing nothing is no error
    manager->PlaySound(BXAudioType::AS_Bgm, "music/long");
    EXPECT_FALSE(manager->IsPlaying(BXAudioType::AS_Bgm));
}

TEST_F(AudioManagerTest, ClipsAreLoadedOnceByNameAndNumbersShareTheirNames) {
    manager->PlaySound(BXAudioType::AS_Tip, 17);
    EXPECT_EQ(ClipOn(BXAudioType::AS_Tip), "17");
    // The number 17 becomes the path "Audio/17", which is the cache key, while the clip itself is
    // named "17". Playing the path as text therefore finds the same entry and the same clip.
    ASSERT_EQ(manager->m_audioClipInfoDIc.count("Audio/17"), 1u);
    auto* info = manager->m_audioClipInfoDIc.at("Audio/17").m_clip.Get();
    manager->PlaySound(BXAudioType::AS_Battle, "Audio/17");
    EXPECT_EQ(manager->m_audioClipInfoDIc.size(), 1u);
    EXPECT_EQ(Source(BXAudioType::AS_Battle).clip().Get(), info);
    // A clip that does not load logs every time and is not cached.
    manager->PlaySound(BXAudioType::AS_Tip, "no/such");
    manager->PlaySound(BXAudioType::AS_Tip, "no/such");
    // Two failed plays give two log entries: the failure is not remembered, so a later call tries
    // the load again.
    EXPECT_EQ(log->Count(engine::LogType::Error, "Load clip: [no/such] failed!"), 2u);
    EXPECT_EQ(manager->m_audioClipInfoDIc.count("no/such"), 0u);
    EXPECT_EQ(ClipOn(BXAudioType::AS_Tip), "17");  // nothing else happened
    EXPECT_EQ(manager->GetClipInfo(""), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "Invalid clipName: []!"));
}

TEST_F(AudioManagerTest, ACachedClipWhoseBundleWasUnloadedIsLoadedAgain) {
    manager->PlaySound(BXAudioType::AS_Tip, "music/long");
    bx::BxResUnit::UnloadAll(true);  // the clip goes with its bundle
    // The cache entry outlives the clip it points to. An entry found by name must therefore have
    // its clip checked before use, and the next play loads it anew.
    EXPECT_FALSE(manager->m_audioClipInfoDIc.at("music/long").m_clip);
    manager->PlaySound(BXAudioType::AS_Battle, "music/long");
    EXPECT_TRUE(manager->IsPlaying(BXAudioType::AS_Battle));
    EXPECT_EQ(ClipOn(BXAudioType::AS_Battle), "long");
}

TEST_F(AudioManagerTest, TheSameClipStartsAgainUnlessAFadeAsksToLeaveIt) {
    manager->PlaySound(BXAudioType::AS_Bgm, "music/long");
    Seconds(1);
    EXPECT_NEAR(Source(BXAudioType::AS_Bgm).time(), 1, 1e-3f);
    // The numbers are volume 0.8, no delay, no fade and pitch 1.5. Without a fade the same clip
    // starts again from 0.
    manager->PlaySound(BXAudioType::AS_Bgm, "music/long", 0.8f, 0, 0, 1.5f);
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Bgm).time(), 0);  // from the start
    Seconds(1);
    manager->PlaySound(BXAudioType::AS_Bgm, "music/long", 0.4f, 0, 1, 1.2f);  // fading, still playing
    // With a fade time the clip that is already playing keeps its position. The new volume and
    // pitch still apply at once, without a ramp.
    EXPECT_GT(Source(BXAudioType::AS_Bgm).time(), 1);
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Bgm).volume(), 0.4f);
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Bgm).pitch(), 1.2f);
    // delayTime means nothing without a fade.
    manager->PlaySound(BXAudioType::AS_Tip, "music/other", 1, 5, 0);
    EXPECT_TRUE(manager->IsPlaying(BXAudioType::AS_Tip));
    EXPECT_EQ(manager->GetPlayingAudio(BXAudioType::AS_Tip)->name(), "other");
    manager->PauseSound(BXAudioType::AS_Tip);
    // A paused source has a clip but does not count as playing, so nothing is returned until it
    // resumes.
    EXPECT_FALSE(manager->GetPlayingAudio(BXAudioType::AS_Tip));
    manager->ResumeSound(BXAudioType::AS_Tip);
    EXPECT_TRUE(manager->IsPlaying(BXAudioType::AS_Tip));
    manager->SetAudioSourceMode(BXAudioType::AS_Tip, true);
    EXPECT_TRUE(Source(BXAudioType::AS_Tip).loop);
}

TEST_F(AudioManagerTest, VolumeScalesMuteScaleAndResumeTheirChannels) {
    manager->set_BgmVolume(0);
    manager->PlaySound(BXAudioType::AS_Bgm, "music/long", 0.8f);
    // A play on a muted channel still sets the clip and remembers its volume of 0.8. Raising the
    // scale later can then start it at 0.8 * 0.5 = 0.4.
    EXPECT_EQ(ClipOn(BXAudioType::AS_Bgm), "long");  // assigned, not played
    EXPECT_FALSE(Source(BXAudioType::AS_Bgm).isPlaying());
    manager->set_BgmVolume(0.5f);
    EXPECT_TRUE(Source(BXAudioType::AS_Bgm).isPlaying());
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Bgm).volume(), 0.4f);
    manager->set_BgmVolume(0);
    EXPECT_TRUE(Source(BXAudioType::AS_Bgm).isPaused());
    manager->set_BgmVolume(-3);  // clamped to 0
    EXPECT_FLOAT_EQ(manager->BgmVolume(), 0);

    manager->set_AmbientVolume(0.3f);
    manager->PlaySound(BXAudioType::AS_Ambient, "amb/rain", 0.5f);
    // The scale was set before the play and is applied to it: 0.5 * 0.3 = 0.15.
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Ambient).volume(), 0.15f);

    manager->PlaySound(BXAudioType::AS_Battle, "music/other", 0.6f);
    manager->set_SoundVolume(0);
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Battle).volume(), 0);
    // An effect keeps running at volume 0 so that it can come back in the right place. Its own
    // volume of 0.6 is kept apart from the scale, which gives 0.6 * 0.5 = 0.3 further down.
    EXPECT_TRUE(Source(BXAudioType::AS_Battle).isPlaying());  // silenced, not paused
    manager->PlaySound(BXAudioType::AS_Tip, "music/other");
    EXPECT_EQ(ClipOn(BXAudioType::AS_Tip), "other");
    // An effect requested while the scale is 0 gets its clip but is not started, unlike one that
    // was already running.
    EXPECT_FALSE(Source(BXAudioType::AS_Tip).isPlaying());
    manager->set_SoundVolume(0.5f);
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Battle).volume(), 0.3f);
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Ambient).volume(), 0.15f);  // not an effect channel
    manager->SetAudioSourceVolume(BXAudioType::AS_Battle, 0.2f);
    // The volume passed in is the unscaled one: 0.2 * 0.5 = 0.1 reaches the source.
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Battle).volume(), 0.1f);
    manager->set_BgmPitch(0.5f);
    EXPECT_FLOAT_EQ(manager->BgmPitch(), 0.5f);
}

TEST_F(AudioManagerTest, AFadingPlayFadesTheOldClipOutThenTheNewOneIn) {
    manager->PlaySound(BXAudioType::AS_Bgm, "music/long");
    Frames(1, kDt);
    // Delay and fade are both 0.5 s: the old clip fades out until 0.5 s, the new one waits until
    // 1.0 s and then rises until 1.5 s. The checks below fall at 0.25, 0.55, 1.05 and 1.65 s.
    manager->PlaySound(BXAudioType::AS_Bgm, "music/other", 0.8f, 0.5f, 0.5f);
    Seconds(0.25);
    EXPECT_EQ(ClipOn(BXAudioType::AS_Bgm), "long");
    // One frame moves the volume by 0.05 / 0.5 = 0.1, so the tolerance allows for being one frame
    // off.
    EXPECT_NEAR(Source(BXAudioType::AS_Bgm).volume(), 0.5f, 0.11f);  // half way out
    Seconds(0.3);
    EXPECT_EQ(ClipOn(BXAudioType::AS_Bgm), "other");  // the old one stopped; the new one waits its delay
    EXPECT_FALSE(Source(BXAudioType::AS_Bgm).isPlaying());
    Seconds(0.5);
    EXPECT_TRUE(Source(BXAudioType::AS_Bgm).isPlaying());
    float rising = Source(BXAudioType::AS_Bgm).volume();
    // At 1.05 s the fade-in has barely begun, so the volume is still under half of its target.
    EXPECT_LT(rising, 0.8f * 0.5f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Bgm).volume(), 0.8f);
    // Fades count real time: a time scale of 0 does not hold a fade-in.
    manager->PlaySound(BXAudioType::AS_Tip, "music/long", 1, 0, 0.5f, 1, false);
    Frames(1, kDt);
    // The fade is already under way after one frame. The 0.6 s that follow pass in real time,
    // which is enough to finish it.
    engine::Time::set_timeScale(0);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Tip).volume(), 1);
    engine::Time::set_timeScale(1);
    // Nothing playing and forceWaitStop: the clip starts after the fade's length.
    manager->PlaySound(BXAudioType::AS_Battle, "music/long", 1, 0, 0.5f);
    // The wait is as long as the 0.5 s fade-out would have been: silent at 0.4 s, playing at 0.6
    // s.
    Seconds(0.4);
    EXPECT_FALSE(Source(BXAudioType::AS_Battle).isPlaying());
    Seconds(0.2);
    EXPECT_TRUE(Source(BXAudioType::AS_Battle).isPlaying());
}

TEST_F(AudioManagerTest, StopsFadeOutAndANewPlayEndsTheChannelsRunningFade) {
    manager->StopSound(BXAudioType::AS_Bgm);  // not playing: nothing
    manager->PlaySound(BXAudioType::AS_Bgm, "music/long");
    manager->StopSound(BXAudioType::AS_Bgm);  // 0.25 s by default
    Seconds(0.1);
    EXPECT_TRUE(Source(BXAudioType::AS_Bgm).isPlaying());
    EXPECT_LT(Source(BXAudioType::AS_Bgm).volume(), 1);
    // Together with the 0.1 s before, this passes the default fade of 0.25 s, after which the
    // source is stopped.
    Seconds(0.2);
    EXPECT_FALSE(Source(BXAudioType::AS_Bgm).isPlaying());

    // A fade-out still running when a new clip comes: the new clip is not
    // lowered and not stopped by it.
    manager->PlaySound(BXAudioType::AS_Bgm, "music/long");
    manager->StopSound(BXAudioType::AS_Bgm, 1);
    Seconds(0.3);
    manager->PlaySound(BXAudioType::AS_Bgm, "music/other", 0.9f);
    // The old fade-out had 0.7 s left when the new clip came. Waiting 1.5 s goes past its end, so
    // a leftover fade would show as a lower volume or a stopped source.
    Seconds(1.5);
    EXPECT_TRUE(Source(BXAudioType::AS_Bgm).isPlaying());
    EXPECT_EQ(ClipOn(BXAudioType::AS_Bgm), "other");
    EXPECT_FLOAT_EQ(Source(BXAudioType::AS_Bgm).volume(), 0.9f);

    // A stop during a delayed fade-in ends it: the clip never starts.
    manager->PlaySound(BXAudioType::AS_Tip, "music/long", 1, 1, 0.5f);
    Seconds(0.2);
    manager->StopSound(BXAudioType::AS_Tip, 0);
    // Three seconds are well past the 1 s delay and the 0.5 s fade, so a fade that survived the
    // stop would have started the clip by now.
    Seconds(3);
    EXPECT_FALSE(Source(BXAudioType::AS_Tip).isPlaying());

    // StopAll stops every channel at once.
    manager->PlaySound(BXAudioType::AS_Battle, "music/long");
    // The music channel is still playing "other" from above, so this has both a music and an
    // effect channel to stop.
    manager->StopAll();
    EXPECT_FALSE(manager->IsPlaying(BXAudioType::AS_Battle));
    EXPECT_FALSE(manager->IsPlaying(BXAudioType::AS_Bgm));
}

TEST_F(AudioManagerTest, OutsideSourcesTakeTheEffectScale) {
    auto* speaker = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    try {
        manager->PlaySound(static_cast<engine::AudioSource*>(nullptr), "music/long");
        FAIL();
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "the audioSource is null!");
    }
    manager->set_SoundVolume(0.5f);
    manager->PlaySound(speaker, "music/long", 0.6f);
    EXPECT_TRUE(speaker->isPlaying());
    // A source that is not one of the manager's channels follows the effect scale: 0.6 * 0.5 =
    // 0.3.
    EXPECT_FLOAT_EQ(speaker->volume(), 0.3f);
    manager->PlaySound(speaker, "music/other", 1, 0, 0.5f);
    // The source was playing, so the old clip fades out for 0.5 s first and the new one is in
    // place at 0.6 s. After another 0.6 s the fade-in has ended at 1 * 0.5.
    Seconds(0.6);
    EXPECT_EQ(speaker->clip()->name(), "other");
    Seconds(0.6);
    EXPECT_FLOAT_EQ(speaker->volume(), 0.5f);
    // Clips for outside sources go through the same cache as those of the channels.
    EXPECT_TRUE(manager->m_audioClipInfoDIc.count("music/other"));
}

TEST_F(AudioManagerTest, SoundTriggersPlayTheirSoundOnTheButtonsClick) {
    auto* object = engine::GameObject::Create("b");
    auto* button = object->AddComponent<engine::ui::Button>();
    auto* trigger = object->AddComponent<bx::SoundTrigger>();
    // The trigger has listened since it was added, without a frame in between, and names no sound
    // of its own here, so the default clip plays on the operation channel.
    button->Click();
    EXPECT_EQ(ClipOn(BXAudioType::AS_Operation), "ui_btn_tongyongdianji_01");
    EXPECT_TRUE(Source(BXAudioType::AS_Operation).isPlaying());
    trigger->set_enabled(false);
    // Disabling the trigger takes its listener off the button, so enabling it again does not leave
    // two listeners and a doubled sound.
    EXPECT_EQ(button->onClick.listenerCount(), 0);
    trigger->set_enabled(true);
    // With the manager gone its instance slot is empty. The trigger checks for that and logs a
    // warning, so the click does not end in an exception.
    engine::Object::DestroyImmediate(manager);
    button->Click();
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "GameInstance is null ,can't use  Game.Instance.AudioManager.PlaySound()"));
}

}  // namespace
