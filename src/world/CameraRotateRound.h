#pragma once
// Orbits its object round a target about the target's up axis at a fixed
// speed (degrees per second of game time); its own rotation is not changed.
// The target is expected at scale 1: the offset goes into the target's space
// with its scale and comes back without it. Main thread only.
#include "engine/GameObject.h"

namespace bx {

class CameraRotateRound : public engine::Component {
public:
    engine::Ref<engine::GameObject> Target;
    float Speed = 30;

protected:
    void Update() override;
};

}  // namespace bx
