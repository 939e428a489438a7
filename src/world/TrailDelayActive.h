#pragma once
// Hides a trail for its first frames after each enable, so that an object
// placed somewhere new does not draw a streak from where it was: on enable
// the trail renderer is switched off, and switched on again once
// `delayFrame` frames have begun after the enabling one. With the default 2
// the trail is hidden in the frame of enabling and in the next one; with 0
// it is switched off and on within the enable. Without a trail nothing
// happens.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/RendererKinds.h"

namespace bx {

class TrailDelayActive : public engine::Component {
public:
    int32_t delayFrame = 2;
    // Set in the editor; else the first trail on the object or below it
    // (inactive ones included) when the component is created.
    engine::Ref<engine::TrailRenderer> _trail;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine ShowLater();
};

}  // namespace bx
