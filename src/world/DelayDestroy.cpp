/*
 * Waits in a coroutine that holds its own copy of the delay, so SetDelay must come before Start to
 * count.
 */
#include "world/DelayDestroy.h"

namespace bx {

DelayDestroy* DelayDestroy::SetDelay(float delay, engine::Action onDestroy) {
    _delay = delay;
    _onDestroy = std::move(onDestroy);
    return this;
}

void DelayDestroy::Start() { StartCoroutine(DestroyLater(_delay)); }

engine::Routine DelayDestroy::DestroyLater(double delay) {
    co_yield engine::WaitForSeconds(delay);
    engine::Object::Destroy(gameObject());
    if (_onDestroy) _onDestroy();
}

}  // namespace bx
