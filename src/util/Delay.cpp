/*
 * Start captures and hides the child; Update sums frame times until it shows it. `finish` is set
 * even when the reference yields no object.
 */
#include "util/Delay.h"

#include "engine/Time.h"

namespace bx {

void Delay::Start() {
    engine::GameObject* child = transform().GetChild(0)->gameObject();
    _obj = engine::Ref<engine::GameObject>(child);
    child->SetActive(false);
}

void Delay::Update() {
    if (finish) return;
    if (_time >= delayTime) {
        if (engine::GameObject* child = _obj.Get()) child->SetActive(true);
        finish = true;
    }
    _time += engine::Time::deltaTime();
}

}  // namespace bx
