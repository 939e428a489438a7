#include "ui/BXScreenAdapterService.h"

namespace bx {

void BXScreenAdapterService::OnApplicationAwake(BXApplication& context) {}
void BXScreenAdapterService::OnApplicationStart(BXApplication& context) {}
void BXScreenAdapterService::Update() {}
void BXScreenAdapterService::Terminate() {}

}  // namespace bx
