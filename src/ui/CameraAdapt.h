#pragma once
// Narrows a camera's viewport to the game area of the screen's aspect class
// and publishes that area into ScreenAdapt, when the component is created.
#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace bx {

class CameraAdapt : public engine::Component {
public:
    // The camera it adapts; the camera of its own object when unset.
    engine::Ref<engine::Camera> _camera;

    void UpdateAspect();

protected:
    void Awake() override { UpdateAspect(); }
};

}  // namespace bx
