/*
 * Tracks which state each layer is in and how far it has come. Both Play overloads turn a state
 * into an index within its layer and hand it to PlayState, which sets the layer's position and
 * logs the play; Update then moves the normalized time on. OnDisable marks the existing layers and
 * OnEnable restarts those still marked, so PlayState protects a play made in between by clearing
 * the mark. Writing methods create layers on demand through LayerAt, while the const getters go
 * through Current and create none.
 */
#include "engine/Animator.h"

#include <zlib.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

bool AnimatorStateInfo::IsName(const std::string& name) const { return Animator::StringToHash(name) == shortNameHash; }

int Animator::StringToHash(const std::string& name) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    // The unsigned CRC is reinterpreted as a signed int, so a hash with the top bit set is
    // negative: "123456789" has CRC 0xCBF43926 and gives -873187034.
    return static_cast<int>(static_cast<uint32_t>(crc));
}

// Asking for layer 2 of an empty animator creates layers 0, 1 and 2, each without states and with
// current at -1. Growing can move the layers, so a returned reference holds only until the next
// growth.
Animator::Layer& Animator::LayerAt(int layer) {
    if (layer < 0) layer = 0;
    if (_layers.size() <= static_cast<size_t>(layer)) _layers.resize(static_cast<size_t>(layer) + 1);
    return _layers[static_cast<size_t>(layer)];
}

const Animator::State* Animator::Current(int layer) const {
    // Unlike in LayerAt, a negative index is not taken as layer 0 here: the getters report no
    // state for it.
    if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return nullptr;
    const Layer& l = _layers[static_cast<size_t>(layer)];
    return l.current < 0 ? nullptr : &l.states[static_cast<size_t>(l.current)];
}

void Animator::AddState(const std::string& name, Ref<AnimationClip> clip, int layer) {
    Layer& l = LayerAt(layer);
    for (auto& s : l.states)
        if (s.name == name) {
            // Only the clip changes. The state keeps its index, so a layer playing it stays on it
            // at the same normalized time.
            s.clip = std::move(clip);
            return;
        }
    l.states.push_back({name, StringToHash(name), std::move(clip)});
    // A layer starts at its first state.
    if (l.current < 0 && l.states.size() == 1) l.current = 0;
}

int Animator::layerCount() const { return static_cast<int>(_layers.size()); }

void Animator::PlayState(int layer, int index, const std::string& name, float normalizedTime) {
    if (layer < 0) layer = 0;
    Layer& l = LayerAt(layer);
    // This must be settled before l.current is overwritten, since it compares the old state with
    // the new one. Playing the current state at 2.5 again goes on from 2.5, another state starts
    // at 0, and the log gets the resolved number.
    if (std::isinf(normalizedTime) && normalizedTime < 0) normalizedTime = l.current == index ? l.normalizedTime : 0.0f;
    l.current = index;
    l.normalizedTime = normalizedTime;
    l.rebind = false;
    _plays.push_back({name, layer, normalizedTime, Time::frameCount()});
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    Layer& l = LayerAt(layer);
    int index = -1;
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].name == stateName) index = static_cast<int>(i);
    if (index < 0) {
        l.states.push_back({stateName, StringToHash(stateName), {}});
        index = static_cast<int>(l.states.size()) - 1;
    }
    PlayState(layer, index, stateName, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    Layer& l = LayerAt(layer);
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].hash == stateNameHash) {
            std::string name = l.states[i].name;
            PlayState(layer, static_cast<int>(i), name, normalizedTime);
            return;
        }
    Debug::LogWarning("Animator.GotoState: State could not be found (hash " + std::to_string(stateNameHash) + ")", this);
}

bool Animator::IsTriggerSet(const std::string& name) const {
    auto it = _triggers.find(name);
    // A trigger that was reset and one that was never set both read as false.
    return it != _triggers.end() && it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (const State* s = Current(layer)) {
        info.shortNameHash = s->hash;
        info.normalizedTime = _layers[static_cast<size_t>(layer)].normalizedTime;
        info.length = s->clip ? s->clip->length : 0.0f;
    }
    return info;
}

int Animator::GetCurrentAnimatorClipInfoCount(int layer) const {
    const State* s = Current(layer);
    return s && s->clip ? 1 : 0;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    const State* s = Current(layer);
    if (!s || !s->clip) return {};
    return {{s->clip, 1}};
}

std::string Animator::currentState(int layer) const {
    const State* s = Current(layer);
    return s ? s->name : std::string();
}

void Animator::OnDisable() {
    for (auto& l : _layers) l.rebind = true;
}

void Animator::OnEnable() {
    for (auto& l : _layers) {
        // Unmarked layers are left alone: those played since the disable, and all of them when no
        // disable came before.
        if (!l.rebind) continue;
        l.rebind = false;
        l.current = l.states.empty() ? -1 : 0;
        l.normalizedTime = 0;
    }
}

void Animator::Update() {
    const float dt = Time::deltaTime() * speed;
    for (auto& l : _layers) {
        if (l.current < 0) continue;
        const auto& clip = l.states[static_cast<size_t>(l.current)].clip;
        const float length = clip ? clip->length : 0.0f;
        // Seconds become a share of the clip: 0.1 s of a 0.5 s clip adds 0.2. The test avoids
        // dividing by zero, and a negative speed makes the time run back.
        if (length > 0) l.normalizedTime += dt / length;
    }
}

}  // namespace engine
