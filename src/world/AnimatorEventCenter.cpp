/*
 * Awake binds the event name to a handler that ignores it.
 */
#include "world/AnimatorEventCenter.h"

namespace bx {

void AnimatorEventCenter::Awake() {
    RegisterMessageHandler("OnFrameEventCallback", [this](const std::string& actionName) { OnFrameEventCallback(actionName); });
}

}  // namespace bx
