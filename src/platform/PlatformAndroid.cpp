/*
 * Carries the bridge's calls to static methods of one Java class and builds the device record sent
 * at game start. The class handle is static: the first constructor makes it, later instances reuse
 * it, and it must exist before Call or CallVoid runs, since neither checks it.
 */
#include "platform/PlatformAndroid.h"

#include "engine/AndroidJava.h"
#include "engine/Application.h"
#include "engine/JsonRecord.h"
#include "engine/SystemInfo.h"
#include "platform/PlatformSdk.h"

namespace bx {

std::unique_ptr<engine::AndroidJavaClass> PlatformAndroid::_jc;

PlatformAndroid::PlatformAndroid() {
    if (!_jc) _jc = std::make_unique<engine::AndroidJavaClass>(JavaClassName);
}

PlatformAndroid::~PlatformAndroid() = default;

std::string PlatformAndroid::Call(const std::string& method, const std::string& arg) {
    return _jc->CallStatic<std::string>(method, arg);
}

void PlatformAndroid::CallVoid(const std::string& method, const std::string& arg) { _jc->CallStatic<void>(method, arg); }

// Bypasses Call, which would add a text argument; the returned text is dropped.
void PlatformAndroid::DoAppExit() { _jc->CallStatic<std::string>("DoAppExit"); }

void PlatformAndroid::GameInitSuccess() { Call("gameInitSuccess", engine::Json::ToJson(DeviceRecord())); }

DeviceInfo PlatformAndroid::DeviceRecord() {
    namespace si = engine::SystemInfo;
    DeviceInfo info;
    info.Device = si::deviceModel();
    info.Gpu = si::graphicsDeviceName();
    info.GLESVersion = si::graphicsDeviceType();
    info.Cpu = si::processorType();
    info.TotalMemory = std::to_string(si::systemMemorySize());
    info.OS = si::operatingSystem();
    // Width comes first: 1080 by 2340 pixels gives "1080x2340".
    info.Screen = std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height());
    // Channel and platform name are asked of the shared PlatformSdk instance, not of this object,
    // so it must be usable when the notice is sent.
    auto& platform = PlatformSdk::GetInstance();
    info.Channel = platform.GetChannel();
    info.Platform = platform.getPlatformName();
    return info;
}

}  // namespace bx
