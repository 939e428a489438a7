/*
 * Runs a frame's render step, updating canvases before rendering the cameras.
 */
#include "engine/EnginePrivate.h"
#include "engine/RenderPrivate.h"

namespace engine::detail {

void RenderFrame() {
    InvokeSafely(nullptr, [] { UpdateCanvases(); });
    RenderCameras();
}

}  // namespace engine::detail
