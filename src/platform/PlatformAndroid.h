#pragma once
// The platform of Android phones: every operation but IsInnerRelease is one
// call of a static method of the Java class ruv.ovirarero.ZeRoduzozu through
// the engine's bridge (PlatformBridge gives the methods and arguments).
// Each method takes one java.lang.String (DoAppExit none); the four that
// answer nothing are declared void, all others return java.lang.String.
#include <memory>
#include <string>

#include "platform/PlatformBridge.h"
#include "platform/PlatformRecords.h"

namespace engine {
class AndroidJavaClass;
}

namespace bx {

class PlatformAndroid : public PlatformBridge {
public:
    static constexpr const char* JavaClassName = "ruv.ovirarero.ZeRoduzozu";

    // Finds the Java class (starting the Java machine when needed); throws
    // the bridge's exception when it cannot.
    PlatformAndroid();
    ~PlatformAndroid() override;

    // Sends the device record.
    void GameInitSuccess() override;
    // Calls DoAppExit without an argument.
    void DoAppExit() override;

private:
    std::string Call(const std::string& method, const std::string& arg) override;
    void CallVoid(const std::string& method, const std::string& arg) override;
    // The device record of the game-start notice.
    static DeviceInfo DeviceRecord();

    // The Java class, made by the constructor and kept for the process.
    static std::unique_ptr<engine::AndroidJavaClass> _jc;
};

}  // namespace bx
