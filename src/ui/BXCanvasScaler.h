#pragma once
// A canvas scaler that scales the UI to the design resolution of the
// screen's aspect class: matching the height for Horizontal, the width
// otherwise, against (DesignAspect x 750, 750).
#include "engine/Canvas.h"

namespace bx {

class BXCanvasScaler : public engine::ui::CanvasScaler {
protected:
    void Awake() override;
};

}  // namespace bx
