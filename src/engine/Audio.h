#pragma once
// Audio sources and the listener, kept as records (nothing is heard). A
// playing source advances its time by the unscaled frame time times its
// pitch; at the clip's end it stops, or starts over when it loops. Every
// play, pause, resume, stop and end is written to the source's log with the
// clip, the volume and pitch of the moment and the unscaled time.
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace engine {

struct AudioEvent {
    enum class Kind { Play, Pause, UnPause, Stop, End };
    Kind kind = Kind::Play;
    std::string clip;  // the clip's name, "" for none
    float volume = 1;
    float pitch = 1;
    double at = 0;     // unscaled seconds since start-up
};

class AudioSource : public Component {
public:
    Ref<AudioClip> clip() const { return _clip; }
    // A new clip stops what was playing and starts at time 0.
    void set_clip(Ref<AudioClip> clip);
    float volume() const { return _volume; }
    void set_volume(float v) { _volume = Mathf::Clamp01(v); }
    float pitch() const { return _pitch; }
    void set_pitch(float p) { _pitch = p; }
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    // Starts the clip from its start (from where it is when paused). Nothing
    // without a clip.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _paused; }
    // Seconds into the clip.
    float time() const { return _time; }
    void set_time(float t) { _time = t < 0 ? 0 : t; }

    const std::vector<AudioEvent>& log() const { return _log; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Note(AudioEvent::Kind kind);
    Ref<AudioClip> _clip;
    float _volume = 1;
    float _pitch = 1;
    float _time = 0;
    bool _playing = false;
    bool _paused = false;
    std::vector<AudioEvent> _log;
};

// The ears of the scene. More than one enabled listener is a scene fault and
// logs a warning.
class AudioListener : public Component {
public:
    // The enabled listeners of the running engine.
    static int count();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
