/*
 * Overrides the editor's scaling values at wake, after the base has run; a design aspect of 2, for
 * example, gives a reference size of 1500 x 750.
 */
#include "ui/BXCanvasScaler.h"

#include "engine/ComponentRegistry.h"
#include "ui/ScreenAdapt.h"

namespace bx {

void BXCanvasScaler::Awake() {
    CanvasScaler::Awake();
    uiScaleMode = ScaleMode::ScaleWithScreenSize;
    matchWidthOrHeight = ScreenAdapt::Resolution() == AdaptResolution::Horizontal ? 1.0f : 0.0f;
    referenceResolution = {ScreenAdapt::DesignAspect() * 750, 750};
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::BXCanvasScaler>("BXCanvasScaler");
    return true;
}();
}  // namespace
