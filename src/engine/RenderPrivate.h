#pragma once
// The render step's parts. Not for use outside src/engine.
#include <vector>

namespace engine {
class Camera;
namespace detail {

struct CameraList {
    std::vector<Camera*> enabled;  // in enabling order
};
CameraList& Cameras();
// Renders the enabled cameras, lowest depth first.
void RenderCameras();
// Settles root canvases and rect layouts, rebuilds changed graphics (UI.cpp).
void UpdateCanvases();

}  // namespace detail
}  // namespace engine
