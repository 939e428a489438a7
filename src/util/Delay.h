#pragma once
// A scene component that hides the first child of its object before its first
// frame and shows it once `delayTime` seconds of scaled game time have passed:
// in the first frame whose preceding frames add up to `delayTime` (the first
// frame itself when `delayTime` is 0 or less). An object without children
// fails before its first frame with an out-of-range exception.
#include "engine/GameObject.h"

namespace bx {

class Delay : public engine::Component {
public:
    float delayTime = 1;  // seconds, set in the editor
    bool finish = false;  // set once the child has been shown

protected:
    void Start() override;
    void Update() override;

private:
    float _time = 0;
    engine::Ref<engine::GameObject> _obj;
};

}  // namespace bx
