/*
 * Sends the bridge's calls to one native entry and logs the names of five getters before running
 * their shared versions.
 */
#include "platform/PlatformIos.h"

#include "engine/IosNative.h"
#include "engine/Log.h"

namespace bx {

std::string PlatformIos::OcBridge(const std::string& funcName, const std::string& param) {
    return engine::IosNative::Call(funcName, param);
}

std::string PlatformIos::getPlatformName() {
    engine::Debug::Log("getPlatformName");
    // The class qualifier is needed: a plain call would dispatch virtually back to this override
    // and recurse without end. The base version still reaches OcBridge through the virtual Call.
    // The other four getters work the same way.
    return PlatformBridge::getPlatformName();
}

std::string PlatformIos::GetChannel() {
    engine::Debug::Log("GetChannel");
    return PlatformBridge::GetChannel();
}

std::string PlatformIos::GetPlatformOSType() {
    engine::Debug::Log("GetPlatformOSType");
    return PlatformBridge::GetPlatformOSType();
}

std::string PlatformIos::GetAdsChannel() {
    engine::Debug::Log("GetAdsChannel");
    return PlatformBridge::GetAdsChannel();
}

std::string PlatformIos::GetMainServerUrl() {
    engine::Debug::Log("GetMainServerUrl");
    return PlatformBridge::GetMainServerUrl();
}

}  // namespace bx
