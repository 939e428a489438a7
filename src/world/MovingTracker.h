#pragma once
// A debug aid that records where its object goes: every SampleRate-th frame
// (by the engine's frame count) the position is appended to the list. A
// SampleRate of 0 or below samples every frame. The list is emptied when the
// component starts and each time it is enabled, and is otherwise unbounded.
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace bx {

class MovingTracker : public engine::Component {
public:
    int32_t SampleRate = 10;

    const std::vector<engine::Vector3>& positions() const { return _posList; }
    // Whether frame `frameCount` is sampled at `sampleRate`.
    static bool IsSampleFrame(int64_t frameCount, int32_t sampleRate);

protected:
    void Awake() override { _posList.reserve(256); }
    void OnEnable() override { _posList.clear(); }
    void Start() override { _posList.clear(); }
    void Update() override;

private:
    std::vector<engine::Vector3> _posList;
};

}  // namespace bx
