#pragma once
// The animator as a record: the states each layer offers (a name, and the
// clip the state plays or none), which state each layer plays and how far
// it has come, and the triggers and parameters set. Nothing is animated.
//
// A layer's progress is its current state's normalized time: 0 at the
// state's start, 1 after one length of its clip, growing on past 1 (its
// whole part counts the loops). It advances in the animator's update by the
// frame's scaled time times `speed`; a state without a clip, or with a clip
// of no length, stands at its time. Each time the animator is enabled its
// layers start again at their first state, from 0, as a rebound animator
// does; a layer played between the disable and that enable keeps what was
// played.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace engine {

struct AnimatorStateInfo {
    int shortNameHash = 0;  // Animator::StringToHash of the state's name
    float normalizedTime = 0;
    float length = 0;  // seconds of the state's clip; 0 without one
    bool IsName(const std::string& name) const;
};

struct AnimatorClipInfo {
    Ref<AnimationClip> clip;
    float weight = 1;
};

class Animator : public Component {
public:
    struct PlayRecord {
        std::string state;
        int layer = 0;
        float normalizedTime = 0;
        int64_t frame = 0;  // the engine frame of the call
    };

    // The stable hash of a state or parameter name (CRC-32 of its UTF-8 text).
    static int StringToHash(const std::string& name);

    // Offers state `name` on `layer` (0 and up), playing `clip` (none: an
    // empty state). A layer's first state is where it starts.
    void AddState(const std::string& name, Ref<AnimationClip> clip, int layer = 0);
    int layerCount() const;

    // Plays `stateName` on `layer` (-1: the first layer, 0) from
    // `normalizedTime` (negative infinity: where the state is, from 0 when
    // it is not the current one). A name the layer does not offer joins it
    // as an empty state.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    // The same by the state's hash; a hash the layer does not offer is
    // logged as a warning and changes nothing.
    void Play(int stateNameHash, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    void SetTrigger(const std::string& name) { _triggers[name] = true; }
    void ResetTrigger(const std::string& name) { _triggers[name] = false; }
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { _bools[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    float GetFloat(const std::string& name) const;
    float speed = 1;

    // The state `layer` plays: name hash, progress and clip length (all 0
    // while it plays none).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The clips of that state: one for a state with a clip, none otherwise.
    int GetCurrentAnimatorClipInfoCount(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

    // The state last played on `layer`; "" when none.
    std::string currentState(int layer = 0) const;
    const std::vector<PlayRecord>& plays() const { return _plays; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct State {
        std::string name;
        int hash = 0;
        Ref<AnimationClip> clip;
    };
    struct Layer {
        std::vector<State> states;
        int current = -1;  // index into states; -1: none
        float normalizedTime = 0;
        bool rebind = false;  // start again at the first state when next enabled
    };
    Layer& LayerAt(int layer);
    const State* Current(int layer) const;
    void PlayState(int layer, int index, const std::string& name, float normalizedTime);

    std::vector<PlayRecord> _plays;
    std::vector<Layer> _layers;
    std::map<std::string, bool> _triggers, _bools;
    std::map<std::string, float> _floats;
};

}  // namespace engine
