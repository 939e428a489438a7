#pragma once
// The render step's parts. Not for use outside src/engine.
#include <vector>

#include "engine/Object.h"
#include "engine/ReusedList.h"

namespace engine {
class Camera;
namespace detail {

struct CameraList {
    std::vector<Camera*> enabled;  // in enabling order
    ReusedList<Ref<Camera>> order;  // the render step's cameras in depth order
};
CameraList& Cameras();
// Renders the enabled cameras, lowest depth first.
void RenderCameras();
// Settles root canvases and rect layouts, rebuilds changed graphics (UI.cpp).
void UpdateCanvases();

}  // namespace detail
}  // namespace engine
