/*
 * Switches a trail renderer off on enable and back on from a coroutine that counts frames. Awake
 * looks for the trail first, so that OnEnable can use it.
 */
#include "world/TrailDelayActive.h"

#include "engine/ComponentRegistry.h"

namespace bx {

void TrailDelayActive::Awake() {
    if (!_trail) _trail = gameObject()->GetComponentInChildren<engine::TrailRenderer>(true);
}

void TrailDelayActive::OnEnable() {
    auto* trail = _trail.Get();
    if (!trail) return;
    trail->set_enabled(false);
    StartCoroutine(ShowLater());
}

// The trail is looked up again after the wait, since it may have gone meanwhile. A delayFrame of
// zero or less skips the loop.
engine::Routine TrailDelayActive::ShowLater() {
    for (int32_t count = 0; count < delayFrame; ++count) co_yield engine::NextFrame();
    if (auto* trail = _trail.Get()) trail->set_enabled(true);
}

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<TrailDelayActive>("TrailDelayActive");
    engine::ComponentRegistry::Field(&TrailDelayActive::delayFrame, "TrailDelayActive", "delayFrame");
    engine::ComponentRegistry::Field(&TrailDelayActive::_trail, "TrailDelayActive", "_trail");
    return true;
}();
}  // namespace

}  // namespace bx
