#pragma once
// A projector: casts its material onto the objects in its frustum (a record;
// the stand-in engine draws nothing). Its frustum is given like a camera's.
#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace engine {

class Projector : public Component {
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100;
    float fieldOfView = 60;      // vertical, degrees
    float aspectRatio = 1;       // width / height of the frustum
    bool orthographic = false;
    float orthographicSize = 10;
    int ignoreLayers = 0;        // layers it does not cast onto
    Ref<Material> material;      // what it casts
};

}  // namespace engine
