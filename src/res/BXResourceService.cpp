#include "res/BXResourceService.h"

#include "res/BXResources.h"
#include "res/BxResUnit.h"

namespace bx {

// Releases what a previous run of the application object opened, so that a
// manifest and bundles replaced by a hot update take effect on the next load.
void BXResourceService::OnApplicationAwake(BXApplication& context) { BxResUnit::UnloadAll(true); }
void BXResourceService::Update() { BXResources::Update(); }

}  // namespace bx
