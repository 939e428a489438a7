#pragma once
#include "engine/GameObject.h"

namespace bx {

// The HTTP component on "Managers".
class BXHttp : public engine::Component {};

}  // namespace bx
