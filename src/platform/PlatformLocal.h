#pragma once
#include "platform/IPlatform.h"

namespace bx {

// The platform that answers without any SDK (desktop and editor).
class PlatformLocal final : public IPlatform {
public:
    std::string GetPlatformName() override { return "local"; }
    void GameInitSuccess() override;
    void OnGameLogout() override;
    void DoAppExit() override;
    bool IsOversea() override { return false; }
};

}  // namespace bx
