/*
 * Moves audio sources between playing, paused and stopped, and keeps the list of enabled
 * listeners. A source holds its state in two flags that are never both set; the control methods
 * and Update change them, and Note then records the change with the values of that moment. Update
 * does the timekeeping and detects the clip's end.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/EnginePrivate.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

// ---- [SECTION] AudioSource ----------------------------------------------------------

void AudioSource::Note(AudioEvent::Kind kind) {
    AudioEvent e;
    e.kind = kind;
    e.clip = _clip ? _clip->name() : std::string();
    e.volume = _volume;
    e.pitch = _pitch;
    e.at = Time::unscaledTime();
    _log.push_back(std::move(e));
}

void AudioSource::set_clip(Ref<AudioClip> clip) {
    // Stops before the swap, so the Stop event still carries the old clip's name.
    if (_playing || _paused) Stop();
    _clip = clip;
    _time = 0;
}

void AudioSource::Play() {
    if (!_clip) return;
    // A paused source keeps its time and so resumes; a playing one starts over and logs a second
    // Play.
    if (!_paused) _time = 0;
    _playing = true;
    _paused = false;
    Note(AudioEvent::Kind::Play);
}

void AudioSource::Pause() {
    if (!_playing) return;
    _playing = false;
    _paused = true;
    Note(AudioEvent::Kind::Pause);
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    _playing = true;
    Note(AudioEvent::Kind::UnPause);
}

void AudioSource::Stop() {
    if (!_playing && !_paused) return;
    _playing = false;
    _paused = false;
    _time = 0;
    Note(AudioEvent::Kind::Stop);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    if (!_playing) return;
    auto* c = _clip.Get();
    if (!c) {
        _playing = false;
        return;
    }
    float length = c->length();
    // Only the size of the pitch counts: -2 runs forward at double speed, and 0 never advances.
    _time += Time::unscaledDeltaTime() * std::fabs(_pitch);
    if (_time < length) return;
    if (loop && length > 0) {
        // Keeps the overshoot so that loops stay in step: time 2.3 in a clip of length 2 goes on
        // at 0.3.
        _time = std::fmod(_time, length);
        return;
    }
    _time = 0;
    _playing = false;
    Note(AudioEvent::Kind::End);
}

void AudioSource::OnDisable() { Stop(); }

// ---- [SECTION] AudioListener --------------------------------------------------------

namespace {
struct Listeners {
    std::vector<AudioListener*> enabled;
};
}  // namespace

int AudioListener::count() { return static_cast<int>(detail::Facility<Listeners>().enabled.size()); }

void AudioListener::OnEnable() {
    auto& v = detail::Facility<Listeners>().enabled;
    v.push_back(this);
    if (v.size() > 1)
        Debug::LogWarning("There are " + std::to_string(v.size()) +
                          " audio listeners in the scene. Please ensure there is always exactly one audio listener in the scene.");
}

void AudioListener::OnDisable() {
    auto& v = detail::Facility<Listeners>().enabled;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace engine
