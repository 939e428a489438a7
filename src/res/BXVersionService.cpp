#include "res/BXVersionService.h"

#include "engine/Log.h"

namespace bx {

engine::Action BXVersionService::resultCallback;

void BXVersionService::OnApplicationAwake(BXApplication& context) {}

void BXVersionService::OnApplicationStart(BXApplication& context) {
    // Until the update server is reached, the check ends with nothing to do.
    engine::Debug::Log("version check: nothing to update");
    if (resultCallback) resultCallback();
}

}  // namespace bx
