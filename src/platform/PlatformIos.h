#pragma once
// The platform of iOS phones: every operation goes through one native
// function, OcBridge(funcName, param), with the Android method's name and
// argument text (PlatformBridge). Differences: five getters log their own
// name first; the game-start notice and DoAppExit pass the empty text;
// GetInitTime is "0" and CopyAssetBundleZip does nothing, neither reaching
// the native side. Without the application's native side every call
// answers the empty text: the flags are false, the getters empty.
#include <string>

#include "platform/PlatformBridge.h"

namespace bx {

class PlatformIos : public PlatformBridge {
public:
    std::string getPlatformName() override;
    std::string GetChannel() override;
    std::string GetPlatformOSType() override;
    std::string GetAdsChannel() override;
    std::string GetMainServerUrl() override;
    void GameInitSuccess() override { Call("gameInitSuccess", ""); }
    void DoAppExit() override { Call("DoAppExit", ""); }
    std::string GetInitTime() override { return "0"; }
    void CopyAssetBundleZip(const std::string&) override {}

private:
    // The single native entry (engine::IosNative).
    static std::string OcBridge(const std::string& funcName, const std::string& param);
    std::string Call(const std::string& method, const std::string& arg) override { return OcBridge(method, arg); }
    void CallVoid(const std::string& method, const std::string& arg) override { OcBridge(method, arg); }
};

}  // namespace bx
