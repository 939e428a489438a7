#pragma once
// The animator as a record: which state each layer plays and from when, and
// the triggers and parameters set. Nothing is animated.
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Animator : public Component {
public:
    struct PlayRecord {
        std::string state;
        int layer = 0;
        float normalizedTime = 0;
        int64_t frame = 0;  // the engine frame of the call
    };

    // Plays `stateName` on `layer` (-1: the first layer, 0) from
    // `normalizedTime` (negative infinity: where the state is).
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    void SetTrigger(const std::string& name) { _triggers[name] = true; }
    void ResetTrigger(const std::string& name) { _triggers[name] = false; }
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { _bools[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    float GetFloat(const std::string& name) const;
    float speed = 1;

    // The state last played on `layer`; "" when none.
    std::string currentState(int layer = 0) const;
    const std::vector<PlayRecord>& plays() const { return _plays; }

private:
    std::vector<PlayRecord> _plays;
    std::map<int, std::string> _current;
    std::map<std::string, bool> _triggers, _bools;
    std::map<std::string, float> _floats;
};

}  // namespace engine
