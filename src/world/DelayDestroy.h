#pragma once
// Destroys its object a while after it starts.
//
//     obj->AddComponent<DelayDestroy>()->SetDelay(1.5f, [] { ... });
//
// When the component starts it waits `_delay` seconds of game (scaled) time,
// asks the engine to destroy its object, then runs `_onDestroy` once if set.
// The delay is read when the component starts, the callback at the end.
#include "engine/Delegate.h"
#include "engine/GameObject.h"

namespace bx {

class DelayDestroy : public engine::Component {
public:
    // Stores both and returns the component, for chaining right after adding it.
    DelayDestroy* SetDelay(float delay, engine::Action onDestroy);

    float _delay = 0;
    engine::Action _onDestroy;

protected:
    void Start() override;

private:
    engine::Routine DestroyLater(double delay);
};

}  // namespace bx
