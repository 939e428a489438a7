#pragma once
#include "engine/GameObject.h"

namespace bx {

// The audio channels, on "Managers".
class AudioManager : public engine::Component {};

}  // namespace bx
