#pragma once
#include "app/IBXService.h"

namespace bx {

// The service that configures translation from the platform's language settings and the saved language.
class BXLangService final : public IBXService {
public:
    void OnApplicationAwake(BXApplication& context) override;
    void OnApplicationStart(BXApplication& context) override;
    void OnApplicationPause(bool pause) override {}
    void OnApplicationQuit() override {}
    void Update() override;
    void Terminate() override;
};

}  // namespace bx
