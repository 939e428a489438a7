#include "ui/BXLangService.h"

namespace bx {

void BXLangService::OnApplicationAwake(BXApplication& context) {}
void BXLangService::OnApplicationStart(BXApplication& context) {}
void BXLangService::Update() {}
void BXLangService::Terminate() {}

}  // namespace bx
