#include "ui/BXScreenAdapterService.h"

namespace bx {

void BXScreenAdapterService::OnApplicationAwake(BXApplication& context) {}

}  // namespace bx
