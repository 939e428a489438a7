#pragma once
// A receiver for animation frame events named "OnFrameEventCallback" that
// accepts and ignores them, so that clips carrying such events raise no
// missing-receiver error on objects that do not act on them.
#include <functional>
#include <string>

#include "engine/GameObject.h"

namespace bx {

class AnimatorEventCenter : public engine::Component {
public:
    // Accepts the event and does nothing.
    void OnFrameEventCallback(const std::string& actionName) {}
    // Accepts the callback and does nothing.
    void RegisterEventCallback(std::function<void(const std::string&)> callback) {}

protected:
    void Awake() override;
};

}  // namespace bx
