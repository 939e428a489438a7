/*
 * Fits the camera to the design aspect and shares the resulting area in pixels through
 * ScreenAdapt. The viewport rectangle is in fractions of the screen, the published origin and size
 * in pixels, so both must be changed together.
 */
#include "ui/CameraAdapt.h"

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "ui/ScreenAdapt.h"

namespace bx {

void CameraAdapt::UpdateAspect() {
    if (!_camera) _camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    auto& camera = *_camera;  // a camera object without a camera is a scene fault
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    float aspect = ScreenAdapt::ScreenAspect();
    AdaptResolution resolution = ScreenAdapt::Resolution();
    float design = ScreenAdapt::DesignAspect();
    switch (resolution) {
    case AdaptResolution::Horizontal: {
        // Equal bars left and right: a 2400 x 1000 screen with a design aspect of 1.8 gives m =
        // 0.125, an origin of x = 300 and a width of 1800.
        float m = (1 - design / aspect) * 0.5f;
        camera.set_aspect(design);
        camera.rect = {m, 0, 1 - 2 * m, 1};
        ScreenAdapt::set_RealOrigin({m * w, 0});
        ScreenAdapt::set_RealWidth((1 - 2 * m) * w);
        ScreenAdapt::set_RealHeight(h);
        break;
    }
    case AdaptResolution::Vertical: {
        // Equal bars above and below: at 1200 x 1000 and a design aspect of 1.6, visible is 0.75,
        // m 0.125 and the height 750.
        float visible = aspect / design;
        float m = (1 - visible) * 0.5f;
        camera.set_aspect(design);
        camera.rect = {0, m, 1, visible};
        ScreenAdapt::set_RealOrigin({0, m * h});
        ScreenAdapt::set_RealWidth(w);
        ScreenAdapt::set_RealHeight(visible * h);
        break;
    }
    default:
        camera.set_aspect(design);
        camera.rect = {0, 0, 1, 1};
        ScreenAdapt::set_RealOrigin({0, 0});
        ScreenAdapt::set_RealWidth(w);
        ScreenAdapt::set_RealHeight(h);
        break;
    }
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::CameraAdapt>("CameraAdapt");
    return true;
}();
}  // namespace
