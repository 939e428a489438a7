#pragma once
#include "engine/GameObject.h"

namespace bx {

// Receives the native SDK's answers on the application object and raises
// them as static events.
class SDKCallback : public engine::Component {
public:
    // Empties every static callback slot.
    static void Clear();
};

}  // namespace bx
