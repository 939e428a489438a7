#pragma once
// The audio manager: five channels (one audio source each, on the manager's
// object), three volume scales, a cache of clips by name, and fades in
// unscaled time. The network service adds it to "Managers" under the
// application object when the application wakes; it is reached through
// Instace (so spelled). Main thread only.
//
// A sound given by number is the asset "Audio/<number>"; one given by name
// is the asset of that name. The volume set on a channel's source is always
// the volume last asked for (m_volume) times the channel's scale (times the
// fade level while a fade runs): music for channel 0, ambient for 1, effects
// for 2 to 4 and for outside sources.
//
// Fades are routines on the manager, one step per frame, tracked per source:
// a new play or stop on a source ends the fade running on it first (StopAll
// leaves running fades and delayed plays alone).
#include <cstdint>
#include <map>
#include <string>

#include "engine/Asset.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace bx {

enum class BXAudioType : int32_t {
    AS_Bgm = 0,        // background music, loops
    AS_Ambient = 1,    // ambient sound, loops
    AS_Operation = 2,  // UI operation sounds (button clicks)
    AS_Tip = 3,        // notices
    AS_Battle = 4,     // battle sounds
    AM_Max = 5,        // the number of channels, not a channel
};

class AudioManager : public engine::Component {
public:
    class AudioSourceInfo {
    public:
        engine::Ref<engine::AudioSource> m_source;
        float m_volume = 1;  // the volume last asked for, before scaling
    };
    class AudioClipInfo {
    public:
        engine::Ref<engine::AudioClip> m_clip;
    };

    // The live manager; an empty handle when none was made or it has been
    // destroyed. A call through an empty handle throws a null-reference
    // exception.
    static engine::Ref<AudioManager> Instace() { return s_instance; }
    // Forgets the slot (a new process, as tests make).
    static void ResetProcessState() { s_instance.Reset(); }

    // Plays on a channel (a value without a channel is ignored).
    void PlaySound(BXAudioType sourceType, int soundId, float volume = 1, float delayTime = 0, float fadeDuration = 0,
                   float pitch = 1, bool forceWaitStop = true);
    void PlaySound(BXAudioType sourceType, const std::string& soundId, float volume = 1, float delayTime = 0,
                   float fadeDuration = 0, float pitch = 1, bool forceWaitStop = true);
    // Plays on an outside source, which the manager does not keep; a null
    // source throws "the audioSource is null!".
    void PlaySound(engine::AudioSource* audio, int soundId, float volume = 1, float delayTime = 0, float fadeDuration = 0,
                   float pitch = 1, bool forceWaitStop = true);
    void PlaySound(engine::AudioSource* audio, const std::string& soundId, float volume = 1, float delayTime = 0,
                   float fadeDuration = 0, float pitch = 1, bool forceWaitStop = true);
    // A positive duration fades the playing channel out, else it stops at once.
    void StopSound(BXAudioType sourceType, float fadeDuration = 0.25f);
    void StopAll();
    void PauseSound(BXAudioType sourceType);
    void ResumeSound(BXAudioType sourceType);
    bool IsPlaying(BXAudioType sourceType) const;
    // The channel's clip while it plays; empty otherwise.
    engine::Ref<engine::AudioClip> GetPlayingAudio(BXAudioType sourceType) const;
    void SetAudioSourcePitch(BXAudioType sourceType, float pitch);
    void SetAudioSourceVolume(BXAudioType sourceType, float volume);
    void SetAudioSourceMode(BXAudioType sourceType, bool isLoop);

    // The scales (0 or more). A music or ambient scale of 0 pauses its
    // channel; a positive one sets its volume and resumes it. The effect
    // scale only sets the volumes of channels 2 to 4.
    float BgmVolume() const { return m_bgmVolumeScale; }
    void set_BgmVolume(float value);
    float AmbientVolume() const { return m_ambientVolumeScale; }
    void set_AmbientVolume(float value);
    float SoundVolume() const { return m_soundVolumeScale; }
    void set_SoundVolume(float value);
    // The pitch of channel 0 or 1. After destruction the channels are gone
    // and these throw KeyNotFoundException, like a positive music or
    // ambient scale.
    float BgmPitch() const;
    void set_BgmPitch(float pitch);
    float AmbientPitch() const;
    void set_AmbientPitch(float pitch);

    // The cached clip of a name, loaded on first use; null (logged) for an
    // empty name or a clip that cannot be loaded, which is not cached.
    AudioClipInfo* GetClipInfo(const std::string& clipName);
    static std::string GetClipName(int soundId) { return "Audio/" + std::to_string(soundId); }
    static std::string GetClipName(const std::string& soundId) { return soundId; }

    std::map<std::string, AudioClipInfo> m_audioClipInfoDIc;
    std::map<BXAudioType, AudioSourceInfo> m_audioSourceInfoDIc;
    float m_bgmVolumeScale = 1;
    float m_ambientVolumeScale = 1;
    float m_soundVolumeScale = 1;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Init();
    float ScaleOf(BXAudioType type) const;
    // The scale field of a channel (the effect scale for 2 to 4).
    float* ScaleOfChannel(BXAudioType type);
    // A music or ambient scale: 0 pauses the channel, more resumes it.
    void SetLoopingScale(BXAudioType type, float value);
    AudioSourceInfo& Channel(BXAudioType type);
    const AudioSourceInfo& Channel(BXAudioType type) const;
    // Ends the fade running on `source`, if any.
    void EndFade(const engine::AudioSource* source);
    void PlaySoundDeferred(BXAudioType type, const std::string& clipName, float volume, float delayTime,
                           float fadeDuration, float pitch, bool forceWaitStop);
    void PlaySoundDeferred(engine::AudioSource* audio, const std::string& clipName, float volume, float delayTime,
                           float fadeDuration, float pitch, bool forceWaitStop);
    engine::Routine DoPlaySound(BXAudioType type, engine::Ref<engine::AudioClip> clip, float volume, float delayTime,
                                float fadeDuration, float pitch, bool forceWaitStop);
    engine::Routine DoPlaySound(engine::Ref<engine::AudioSource> audio, engine::Ref<engine::AudioClip> clip, float volume,
                                float delayTime, float fadeDuration, float pitch, bool forceWaitStop);
    // Raises the playing `audio` from silence to its asked volume times the
    // scale (both read each frame) over `fadeDuration` real seconds.
    engine::Routine FadeIn(engine::Ref<engine::AudioSource> audio, const float* askedVolume, float fadeDuration,
                           const float* scale);
    // Fades `source` (whose asked volume is `askedVolume`) out over
    // `fadeDuration` and stops it; `scale` gives the scale of each frame.
    engine::Routine DoStopSound(engine::Ref<engine::AudioSource> source, const float* askedVolume,
                                float fadeDuration, const float* scale);

    std::map<const engine::AudioSource*, engine::RoutineHandle> _fades;
    static engine::Ref<AudioManager> s_instance;
};

}  // namespace bx
