#include "res/BXResourceService.h"

namespace bx {

void BXResourceService::OnApplicationAwake(BXApplication& context) {}
void BXResourceService::OnApplicationStart(BXApplication& context) {}
void BXResourceService::Update() {}
void BXResourceService::Terminate() {}

}  // namespace bx
