/*
 * Plays sounds on one audio source per channel, or on a source supplied by the caller, with
 * optional fades. The PlaySound overloads resolve a clip name, and PlaySoundDeferred loads the
 * clip through a cache and either plays at once or starts a DoPlaySound coroutine. _fades maps a
 * source to its running coroutine, so a new play or stop can cancel it first. The volume set on a
 * source is the asked volume times a scale: music and ambient have their own, the other channels
 * and outside sources share one. Init must run before the channels are used.
 */
#include "world/AudioManager.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "res/BXResources.h"

namespace bx {

engine::Ref<AudioManager> AudioManager::s_instance;

namespace {
// Init creates a source for each entry and StopAll walks the same list, so a new channel type has
// to be added here to be playable.
constexpr BXAudioType kChannels[] = {BXAudioType::AS_Bgm, BXAudioType::AS_Ambient, BXAudioType::AS_Operation,
                                     BXAudioType::AS_Tip, BXAudioType::AS_Battle};
}  // namespace

// ---- [SECTION] life ---------------------------------------------------------------------

void AudioManager::Awake() {
    // The channels are built before the instance is published, so code that reaches the manager
    // through s_instance finds them ready.
    Init();
    s_instance = engine::Ref<AudioManager>(this);
}

void AudioManager::Init() {
    for (BXAudioType type : kChannels) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        // Music and ambient repeat until stopped; the other channels play a clip once unless
        // SetAudioSourceMode changes that.
        source->loop = type == BXAudioType::AS_Bgm || type == BXAudioType::AS_Ambient;
        AudioSourceInfo info;
        info.m_source = engine::Ref<engine::AudioSource>(source);
        info.m_volume = 1;
        m_audioSourceInfoDIc[type] = info;
    }
    if (!GetComponent<engine::AudioListener>()) gameObject()->AddComponent<engine::AudioListener>();
}

void AudioManager::OnDestroy() {
    for (auto& [type, info] : m_audioSourceInfoDIc)
        if (auto* source = info.m_source.Get()) source->set_clip(nullptr);
    m_audioSourceInfoDIc.clear();
    _fades.clear();
    // Cleared only while it still points here, so destroying an older manager does not unset a
    // newer one that took its place.
    if (s_instance.Get() == this) s_instance.Reset();
}

// ---- [SECTION] channels, scales and the clip cache --------------------------------------

float* AudioManager::ScaleOfChannel(BXAudioType type) {
    // Returns the address of the member, not its value, so a running fade can follow volume
    // changes made meanwhile. Operation, tip and battle all fall to the shared effect scale.
    switch (type) {
    case BXAudioType::AS_Bgm: return &m_bgmVolumeScale;
    case BXAudioType::AS_Ambient: return &m_ambientVolumeScale;
    default: return &m_soundVolumeScale;
    }
}

// The cast only reuses the switch above; nothing is written through the pointer.
float AudioManager::ScaleOf(BXAudioType type) const { return *const_cast<AudioManager*>(this)->ScaleOfChannel(type); }

// Throws when the channel is missing, for example after OnDestroy has emptied the table. Most
// public methods do their own lookup and return quietly instead.
AudioManager::AudioSourceInfo& AudioManager::Channel(BXAudioType type) {
    auto it = m_audioSourceInfoDIc.find(type);
    if (it == m_audioSourceInfoDIc.end()) throw engine::KeyNotFoundException("The given key was not present in the dictionary.");
    return it->second;
}

const AudioManager::AudioSourceInfo& AudioManager::Channel(BXAudioType type) const {
    return const_cast<AudioManager*>(this)->Channel(type);
}

AudioManager::AudioClipInfo* AudioManager::GetClipInfo(const std::string& clipName) {
    if (clipName.empty()) {
        engine::Debug::LogError("Invalid clipName: [" + clipName + "]!");
        return nullptr;
    }
    auto it = m_audioClipInfoDIc.find(clipName);
    // A cached clip whose bundle was unloaded with its objects is loaded again.
    if (it != m_audioClipInfoDIc.end() && it->second.m_clip) return &it->second;
    // A failed load is not cached, so the next request for the same name tries again.
    auto clip = BXResources::Load<engine::AudioClip>(clipName);
    if (!clip) {
        engine::Debug::LogError("Load clip: [" + clipName + "] failed!");
        return nullptr;
    }
    // Creates the entry, or refreshes the stale one whose clip is gone.
    auto& info = m_audioClipInfoDIc[clipName];
    info.m_clip = clip;
    return &info;
}

// Cancels the coroutine that drives this source, if there is one, and leaves the source at the
// volume the fade had reached. Call it before starting another fade, otherwise the map entry is
// overwritten and the old coroutine can no longer be stopped. The pointer serves only as a key.
void AudioManager::EndFade(const engine::AudioSource* source) {
    auto it = _fades.find(source);
    if (it == _fades.end()) return;
    StopCoroutine(it->second);
    _fades.erase(it);
}

// ---- [SECTION] playing ----------------------------------------------------------------------

void AudioManager::PlaySound(BXAudioType sourceType, int soundId, float volume, float delayTime, float fadeDuration,
                             float pitch, bool forceWaitStop) {
    PlaySoundDeferred(sourceType, GetClipName(soundId), volume, delayTime, fadeDuration, pitch, forceWaitStop);
}

void AudioManager::PlaySound(BXAudioType sourceType, const std::string& soundId, float volume, float delayTime,
                             float fadeDuration, float pitch, bool forceWaitStop) {
    PlaySoundDeferred(sourceType, GetClipName(soundId), volume, delayTime, fadeDuration, pitch, forceWaitStop);
}

void AudioManager::PlaySound(engine::AudioSource* audio, int soundId, float volume, float delayTime, float fadeDuration,
                             float pitch, bool forceWaitStop) {
    // Here a null source is an error; the deferred overload just returns for one.
    if (!audio) throw engine::Exception("the audioSource is null!");
    PlaySoundDeferred(audio, GetClipName(soundId), volume, delayTime, fadeDuration, pitch, forceWaitStop);
}

void AudioManager::PlaySound(engine::AudioSource* audio, const std::string& soundId, float volume, float delayTime,
                             float fadeDuration, float pitch, bool forceWaitStop) {
    if (!audio) throw engine::Exception("the audioSource is null!");
    PlaySoundDeferred(audio, GetClipName(soundId), volume, delayTime, fadeDuration, pitch, forceWaitStop);
}

void AudioManager::PlaySoundDeferred(BXAudioType type, const std::string& clipName, float volume, float delayTime,
                                     float fadeDuration, float pitch, bool forceWaitStop) {
    auto it = m_audioSourceInfoDIc.find(type);
    if (it == m_audioSourceInfoDIc.end()) return;
    // The clip is fetched before the running fade is ended, so a name that cannot be loaded leaves
    // the current sound undisturbed.
    AudioClipInfo* info = GetClipInfo(clipName);
    if (!info) return;
    AudioSourceInfo& channel = it->second;
    auto* source = channel.m_source.Get();
    if (!source) return;
    EndFade(source);
    float scale = ScaleOf(type);
    // The requested clip is already on the source, so volume and pitch are applied at once with no
    // fade. While the scale is 0 the new values are kept but playback is not started.
    if (source->clip() == info->m_clip) {
        channel.m_volume = volume;
        source->set_volume(scale * volume);
        source->set_pitch(pitch);
        if (scale > 0) {
            // A nonzero fade lets a clip that is already playing run on, so asking for the same
            // music again does not restart it. With a fade of 0 it starts over.
            if (fadeDuration != 0 && source->isPlaying()) return;
            source->Play();
        }
        return;
    }
    // Another clip with a fade: the coroutine changes clip and volume later, so the channel's
    // stored volume must stay as it is for now. Only this path uses delayTime and forceWaitStop.
    if (fadeDuration > 0) {
        _fades[source] = StartCoroutine(DoPlaySound(type, info->m_clip, volume, delayTime, fadeDuration, pitch, forceWaitStop));
        return;
    }
    channel.m_volume = volume;
    source->set_clip(info->m_clip);
    source->set_volume(scale * volume);
    source->set_pitch(pitch);
    // A muted channel still gets its clip assigned, which lets SetLoopingScale start music or
    // ambient when the scale rises again.
    if (scale > 0) source->Play();
}

void AudioManager::PlaySoundDeferred(engine::AudioSource* audio, const std::string& clipName, float volume,
                                     float delayTime, float fadeDuration, float pitch, bool forceWaitStop) {
    if (!audio) return;
    AudioClipInfo* info = GetClipInfo(clipName);
    if (!info) return;
    // Outside sources share the _fades map with the channels, so a play on the same source
    // replaces its pending fade.
    EndFade(audio);
    // An outside source counts as an effect and has no stored volume in the channel table.
    float scale = m_soundVolumeScale;
    if (audio->clip() == info->m_clip) {
        audio->set_volume(scale * volume);
        audio->set_pitch(pitch);
        if (volume > 0) {
            if (fadeDuration != 0 && audio->isPlaying()) return;
            audio->Play();
        }
        return;
    }
    if (fadeDuration > 0) {
        _fades[audio] = StartCoroutine(DoPlaySound(engine::Ref<engine::AudioSource>(audio), info->m_clip, volume, delayTime,
                                                   fadeDuration, pitch, forceWaitStop));
        return;
    }
    audio->set_clip(info->m_clip);
    audio->set_volume(volume * scale);
    audio->set_pitch(pitch);
    if (scale > 0) audio->Play();
}

// The fading play of a channel:
//   the old clip fades out (or, with forceWaitStop, the fade's length passes)
//   -> the new clip is set; a muted channel ends here, its clip assigned
//   -> delayTime of game time -> play -> fade in over fadeDuration real seconds.
engine::Routine AudioManager::DoPlaySound(BXAudioType type, engine::Ref<engine::AudioClip> clip, float volume,
                                          float delayTime, float fadeDuration, float pitch, bool forceWaitStop) {
    AudioSourceInfo& channel = m_audioSourceInfoDIc.at(type);
    if (auto* source = channel.m_source.Get(); source && source->isPlaying()) {
        // The volume and scale are passed as pointers, so the fade-out follows changes to either
        // while it runs.
        co_yield engine::WaitFor(DoStopSound(channel.m_source, &channel.m_volume, fadeDuration, ScaleOfChannel(type)));
    } else if (forceWaitStop) {
        // Nothing is playing, but the caller wants the same pause as if an old clip had faded out.
        // This wait runs on the same clock as delayTime.
        co_yield engine::WaitForSeconds(fadeDuration);
    }
    // Fetched again after the wait, during which the source may have been destroyed.
    auto* source = channel.m_source.Get();
    if (!source) co_return;
    // Assigned only now, because the fade-out above was still reading the old clip's volume
    // through the pointer.
    channel.m_volume = volume;
    source->set_pitch(pitch);
    source->set_clip(clip);
    const float scale = ScaleOf(type);
    if (scale == 0) {
        source->set_volume(channel.m_volume * scale);
        co_return;
    }
    co_yield engine::WaitForSeconds(delayTime);
    if (!(source = channel.m_source.Get())) co_return;
    source->Play();
    // The scale is a local of this coroutine, which stays suspended here until the fade-in ends,
    // so its address remains valid. The fade-in uses the value read before the delay.
    co_yield engine::WaitFor(FadeIn(channel.m_source, &channel.m_volume, fadeDuration, &scale));
    _fades.erase(source);
}

// The fading play of an outside source: the same, always waiting the delay
// and playing, the fade-in reading the effect scale every frame.
engine::Routine AudioManager::DoPlaySound(engine::Ref<engine::AudioSource> audio, engine::Ref<engine::AudioClip> clip,
                                          float volume, float delayTime, float fadeDuration, float pitch,
                                          bool forceWaitStop) {
    // Stands in for a channel entry: it lives in the coroutine's frame and gives the fades a
    // volume to point at.
    AudioSourceInfo info;
    info.m_source = audio;
    info.m_volume = 1;
    if (auto* source = audio.Get(); source && source->isPlaying()) {
        co_yield engine::WaitFor(DoStopSound(audio, &info.m_volume, fadeDuration, &m_soundVolumeScale));
    } else if (forceWaitStop) {
        co_yield engine::WaitForSeconds(fadeDuration);
    }
    auto* source = audio.Get();
    if (!source) co_return;
    info.m_volume = volume;
    source->set_pitch(pitch);
    source->set_clip(clip);
    co_yield engine::WaitForSeconds(delayTime);
    if (!(source = audio.Get())) co_return;
    source->Play();
    co_yield engine::WaitFor(FadeIn(audio, &info.m_volume, fadeDuration, &m_soundVolumeScale));
    _fades.erase(source);
}

engine::Routine AudioManager::FadeIn(engine::Ref<engine::AudioSource> audio, const float* askedVolume,
                                     float fadeDuration, const float* scale) {
    // Fades measure unscaled time, so they progress at normal speed even when game time is slowed
    // or paused.
    const double start = engine::Time::unscaledTime();
    for (;;) {
        auto* source = audio.Get();
        if (!source) co_return;  // gone: no final volume
        double elapsed = engine::Time::unscaledTime() - start;
        // Tested before the division below, so a duration of 0 ends at once and is not used as a
        // divisor.
        if (elapsed >= fadeDuration) {
            // Sets the exact target, since the last frame's fraction would usually stop a little
            // short of it.
            source->set_volume(*askedVolume * *scale);
            break;
        }
        // With volume 0.8, scale 0.5 and a 2 second fade, the value after 0.5 seconds is 0.25 *
        // 0.8 * 0.5 = 0.1, on the way to 0.4.
        source->set_volume(static_cast<float>(elapsed / fadeDuration) * *askedVolume * *scale);
        co_yield engine::NextFrame();
    }
}

engine::Routine AudioManager::DoStopSound(engine::Ref<engine::AudioSource> audio, const float* askedVolume,
                                          float fadeDuration, const float* scale) {
    const double start = engine::Time::unscaledTime();
    for (;;) {
        auto* source = audio.Get();
        if (!source) co_return;
        double elapsed = engine::Time::unscaledTime() - start;
        if (elapsed >= fadeDuration) {
            // Stops without resetting the volume, which stays at the last step's value until a new
            // play or volume change sets it.
            source->Stop();
            break;
        }
        // The mirror of the fade-in: volume 0.8, scale 0.5 and 0.5 of 2 seconds give 0.75 * 0.8 *
        // 0.5 = 0.3.
        source->set_volume(static_cast<float>(1 - elapsed / fadeDuration) * *askedVolume * *scale);
        co_yield engine::NextFrame();
    }
}

// ---- [SECTION] stop, pause, queries ---------------------------------------------------------

void AudioManager::StopSound(BXAudioType sourceType, float fadeDuration) {
    auto it = m_audioSourceInfoDIc.find(sourceType);
    if (it == m_audioSourceInfoDIc.end()) return;
    auto* source = it->second.m_source.Get();
    if (!source) return;
    // Comes before the isPlaying test, because a play still waiting out its delay is silent and
    // would otherwise start after the stop.
    EndFade(source);
    if (!source->isPlaying()) return;
    if (fadeDuration > 0) {
        const float* scale = ScaleOfChannel(sourceType);
        // Wraps the fade so that its map entry is removed when it ends. The lambda takes
        // parameters instead of captures: they are copied into the coroutine frame, while captures
        // would live in the lambda object, which is gone once StopSound returns.
        auto stop = [](AudioManager* self, engine::Routine fade, const engine::AudioSource* s) -> engine::Routine {
            co_yield engine::WaitFor(std::move(fade));
            self->_fades.erase(s);
        };
        _fades[source] = StartCoroutine(stop(this, DoStopSound(it->second.m_source, &it->second.m_volume, fadeDuration, scale), source));
    } else {
        source->Stop();
    }
}

void AudioManager::StopAll() {
    for (BXAudioType type : kChannels) {
        auto it = m_audioSourceInfoDIc.find(type);
        if (it == m_audioSourceInfoDIc.end()) continue;
        if (auto* source = it->second.m_source.Get()) source->Stop();
    }
}

void AudioManager::PauseSound(BXAudioType sourceType) {
    auto it = m_audioSourceInfoDIc.find(sourceType);
    if (it == m_audioSourceInfoDIc.end()) return;
    auto* source = it->second.m_source.Get();
    if (source && source->isPlaying()) source->Pause();
}

void AudioManager::ResumeSound(BXAudioType sourceType) {
    auto it = m_audioSourceInfoDIc.find(sourceType);
    if (it == m_audioSourceInfoDIc.end()) return;
    auto* source = it->second.m_source.Get();
    // Plays an idle source that has a clip, so a stopped one starts as well as a paused one.
    if (source && source->clip() && !source->isPlaying()) source->Play();
}

bool AudioManager::IsPlaying(BXAudioType sourceType) const {
    auto it = m_audioSourceInfoDIc.find(sourceType);
    if (it == m_audioSourceInfoDIc.end()) return false;
    auto* source = it->second.m_source.Get();
    return source && source->clip() && source->isPlaying();
}

engine::Ref<engine::AudioClip> AudioManager::GetPlayingAudio(BXAudioType sourceType) const {
    auto it = m_audioSourceInfoDIc.find(sourceType);
    if (it == m_audioSourceInfoDIc.end()) return {};
    auto* source = it->second.m_source.Get();
    if (!source || !source->isPlaying()) return {};
    return source->clip();
}

void AudioManager::SetAudioSourcePitch(BXAudioType sourceType, float pitch) {
    auto it = m_audioSourceInfoDIc.find(sourceType);
    if (it == m_audioSourceInfoDIc.end()) return;
    if (auto* source = it->second.m_source.Get()) source->set_pitch(pitch);
}

void AudioManager::SetAudioSourceVolume(BXAudioType sourceType, float volume) {
    auto it = m_audioSourceInfoDIc.find(sourceType);
    if (it == m_audioSourceInfoDIc.end()) return;
    auto* source = it->second.m_source.Get();
    if (!source) return;
    // The asked volume is stored without the scale so that later scale changes can recompute from
    // it. A volume of 0.5 under scale 0.6 gives 0.3, and raising the scale to 1 gives 0.5.
    it->second.m_volume = volume;
    source->set_volume(volume * ScaleOf(sourceType));
}

void AudioManager::SetAudioSourceMode(BXAudioType sourceType, bool isLoop) {
    auto it = m_audioSourceInfoDIc.find(sourceType);
    if (it == m_audioSourceInfoDIc.end()) return;
    if (auto* source = it->second.m_source.Get()) source->loop = isLoop;
}

// ---- [SECTION] volume scales and pitches -------------------------------------------------------

void AudioManager::SetLoopingScale(BXAudioType type, float value) {
    // A reference to the member itself, so the next line changes the stored scale. Negative values
    // become 0, and no upper limit is applied here.
    float& scale = *ScaleOfChannel(type);
    scale = std::max(0.0f, value);
    if (scale == 0) {
        // Muting pauses the clip instead of letting it run on silently.
        PauseSound(type);
        return;
    }
    auto& channel = Channel(type);
    // The volume is set before resuming, so playback does not begin at the level from before the
    // mute.
    if (auto* source = channel.m_source.Get()) source->set_volume(channel.m_volume * scale);
    ResumeSound(type);
}

void AudioManager::set_BgmVolume(float value) { SetLoopingScale(BXAudioType::AS_Bgm, value); }
void AudioManager::set_AmbientVolume(float value) { SetLoopingScale(BXAudioType::AS_Ambient, value); }

// Unlike the looping channels, effects are not paused at 0: one already playing runs on silently,
// and raising the scale does not restart any.
void AudioManager::set_SoundVolume(float value) {
    m_soundVolumeScale = std::max(0.0f, value);
    for (auto& [type, channel] : m_audioSourceInfoDIc) {
        if (type == BXAudioType::AS_Bgm || type == BXAudioType::AS_Ambient) continue;
        if (auto* source = channel.m_source.Get()) source->set_volume(channel.m_volume * m_soundVolumeScale);
    }
}

// The four pitch accessors need an existing channel with a live source; a missing channel throws
// KeyNotFoundException.
float AudioManager::BgmPitch() const { return Channel(BXAudioType::AS_Bgm).m_source->pitch(); }
void AudioManager::set_BgmPitch(float pitch) { Channel(BXAudioType::AS_Bgm).m_source->set_pitch(pitch); }
float AudioManager::AmbientPitch() const { return Channel(BXAudioType::AS_Ambient).m_source->pitch(); }
void AudioManager::set_AmbientPitch(float pitch) { Channel(BXAudioType::AS_Ambient).m_source->set_pitch(pitch); }

}  // namespace bx

namespace {
// Runs during static initialisation and registers the component under its plain name, without the
// namespace.
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::AudioManager>("AudioManager");
    return true;
}();
}  // namespace
