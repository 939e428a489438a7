#pragma once
// Makes its object's camera produce a depth texture, from its start on.
#include "engine/GameObject.h"

namespace bx {

class CameraDepth : public engine::Component {
protected:
    void Start() override;
};

}  // namespace bx
