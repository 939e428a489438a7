#include "engine/Animator.h"

#include "engine/Time.h"

namespace engine {

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (layer < 0) layer = 0;
    _plays.push_back({stateName, layer, normalizedTime, Time::frameCount()});
    _current[layer] = stateName;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    auto it = _triggers.find(name);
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

std::string Animator::currentState(int layer) const {
    auto it = _current.find(layer);
    return it == _current.end() ? std::string() : it->second;
}

}  // namespace engine
