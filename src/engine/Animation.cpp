/*
 * Keeps a table of named clips, moves the playing one forward by the frame's delta time and sends
 * its events as their times are passed. Play only sets the playing name and puts the time back to
 * 0; Update looks the name up again each frame and does the rest. Receivers run inside Update and
 * can call back into Play, Stop or AddClip, so Update works from local copies of the clip's
 * length, events and name.
 */
#include "engine/Animation.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

bool SendAnimationEvent(GameObject* target, const AnimationEvent& e) {
    bool received = false;
    if (target) {
        // A receiver may change the component list: walk a copy.
        auto components = target->components();
        for (auto& c : components)
            if (!c->IsDestroyed() && c->ReceiveMessage(e.functionName, e.stringParameter)) received = true;
    }
    if (!received)
        Debug::LogError("AnimationEvent '" + e.functionName + "' has no receiver on " +
                        (target ? "'" + target->name() + "'" : std::string("no object")));
    return received;
}

Animation::Entry* Animation::Find(const std::string& name) {
    for (auto& e : _clips)
        if (e.name == name) return &e;
    return nullptr;
}

// Finds the entry or appends one with an empty clip, so AddEvent may come before AddClip. The
// reference holds only until the next append to _clips, which can move the entries.
Animation::Entry& Animation::Slot(const std::string& name) {
    if (auto* e = Find(name)) return *e;
    _clips.push_back({name, nullptr, {}});
    return _clips.back();
}

void Animation::AddClip(Ref<AnimationClip> c, const std::string& name) { Slot(name).clip = std::move(c); }

void Animation::AddEvent(const std::string& clipName, AnimationEvent e) { Slot(clipName).events.push_back(std::move(e)); }

bool Animation::Play() {
    auto* c = clip.Get();
    if (!c) return false;
    // The default clip may be listed under a name other than its own, so it is searched for by
    // object first and added under its own name only when that fails.
    for (auto& e : _clips)
        if (e.clip.Get() == c) return Play(e.name);
    AddClip(clip, c->name());
    return Play(c->name());
}

bool Animation::Play(const std::string& name) {
    auto* e = Find(name);
    // An entry made by AddEvent alone has no clip and fails here; whatever was playing goes on.
    if (!e || !e->clip) return false;
    _playing = name;
    _time = 0;
    _plays.push_back({name, Time::frameCount()});
    return true;
}

void Animation::Stop() {
    _playing.clear();
    _time = 0;
}

void Animation::Start() {
    if (playAutomatically && clip) Play();
}

void Animation::Update() {
    if (_playing.empty()) return;
    auto* e = Find(_playing);
    auto* c = e ? e->clip.Get() : nullptr;
    if (!c) {
        Stop();
        return;
    }
    const float length = c->length;
    const std::string playing = _playing;
    // Receivers may add clips or play another: the events are read from a copy.
    const std::vector<AnimationEvent> events = e->events;
    // The range is half open: with steps 0.4 to 0.5 and 0.5 to 0.6, an event at 0.5 goes out once,
    // in the second. includeEnd adds events exactly at the end, for when no later step would reach
    // them.
    auto fire = [&](float from, float to, bool includeEnd) {
        if (_playing != playing) return;
        for (auto& ev : events)
            if (ev.time >= from && (ev.time < to || (includeEnd && ev.time <= to))) SendAnimationEvent(gameObject(), ev);
    };
    float from = _time;
    _time += Time::deltaTime();
    const bool once = wrapMode == WrapMode::Default || wrapMode == WrapMode::Once;
    // A clip of no length has no end to reach, so its time just grows. This also keeps a length of
    // 0 out of the loop below, where subtracting it would make no progress.
    if (length <= 0 || _time < length) {
        fire(from, _time, false);
        return;
    }
    if (once) {
        fire(from, length, true);
        // A receiver may have started another clip, which must not be stopped here.
        if (_playing == playing) Stop();
    } else if (wrapMode == WrapMode::ClampForever) {
        // On later frames `from` already equals the length, so the last events are not sent again.
        if (from < length) fire(from, length, true);
        _time = length;
    } else {
        // Loop and ping-pong start over; each pass delivers its events.
        while (_time >= length && _playing == playing) {
            // With length 1, a step from 0.9 to 2.2 delivers 0.9 to 1, then 0 to 1, and after the
            // loop 0 to 0.2.
            fire(from, length, false);
            _time -= length;
            from = 0;
        }
        fire(0, _time, false);
    }
}

}  // namespace engine
