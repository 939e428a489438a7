#pragma once
// The legacy animation component as a record: named clips, which one plays
// and for how long, a log of plays, and the clips' frame events delivered as
// their time passes. Nothing is animated.
//
// A play advances by the frame's scaled time in the component's update. A
// clip played once (wrap mode Default or Once) stops when its length is
// reached; Loop and PingPong play on; ClampForever holds the last frame and
// still counts as playing.
//
// Frame events go to their object's receivers: every component of the object
// that registered a message handler for the event's function name gets the
// event's text (Component::RegisterMessageHandler); an event nobody receives
// is logged as an error, as the engine does for a missing receiver.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string functionName;
    std::string stringParameter;
};

// Delivers `e` to the receivers on `target`; false (and an error logged) when
// no component receives it.
bool SendAnimationEvent(GameObject* target, const AnimationEvent& e);

class Animation : public Component {
public:
    // The clip Play() without a name plays, and which plays on its own when
    // the component starts (playAutomatically).
    Ref<AnimationClip> clip;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    // Adds (or replaces) the clip of that name.
    void AddClip(Ref<AnimationClip> clip, const std::string& name);
    int GetClipCount() const { return static_cast<int>(_clips.size()); }
    // The frame events of the named clip.
    void AddEvent(const std::string& clipName, AnimationEvent e);

    // Plays the default clip, or the named one, from its start. False when
    // there is no such clip.
    bool Play();
    bool Play(const std::string& name);
    void Stop();
    bool isPlaying() const { return !_playing.empty(); }
    bool IsPlaying(const std::string& name) const { return _playing == name; }
    // Seconds into the current play.
    float time() const { return _time; }

    struct PlayRecord {
        std::string clip;
        int64_t frame = 0;
    };
    const std::vector<PlayRecord>& plays() const { return _plays; }

protected:
    void Start() override;
    void Update() override;

private:
    struct Entry {
        std::string name;
        Ref<AnimationClip> clip;
        std::vector<AnimationEvent> events;
    };
    Entry* Find(const std::string& name);
    Entry& Slot(const std::string& name);

    std::vector<Entry> _clips;
    std::string _playing;
    float _time = 0;
    std::vector<PlayRecord> _plays;
};

}  // namespace engine
