#pragma once
// An engine component reserved for an authenticated cipher. It has no
// behaviour and nothing adds it to an object.
#include "engine/GameObject.h"

namespace bx {

class AeadCipher : public engine::Component {
protected:
    void Start() override {}
    void Update() override {}
};

}  // namespace bx
