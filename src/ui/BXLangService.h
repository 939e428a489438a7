#pragma once
#include "app/IBXService.h"

namespace bx {

// The service that configures translation at wake from the platform's
// language settings, the saved language and the language source of the
// bundles (LocalizationConfig::LangSourceFile); terminate switches it off.
class BXLangService final : public IBXService {
public:
    void OnApplicationAwake(BXApplication& context) override;
    void Terminate() override;
};

}  // namespace bx
