#pragma once
// The factory of the single platform instance. The instance lives for the
// whole process (a restart of the framework keeps it). Main thread only.
#include <memory>

#include "platform/IPlatform.h"

namespace bx {

class PlatformSdk {
public:
    // The stored instance, made by Switch(platformType()) on first use.
    static IPlatform& GetInstance();
    // Makes and stores the implementation for `type` (PlatformAndroid,
    // PlatformIos or PlatformLocal) and logs "platform type: " and "platform
    // name: ". An undefined type throws an argument exception "Undefined
    // platform type: " + type, and an Android platform whose Java class
    // cannot be reached the bridge's exception; neither stores anything.
    static IPlatform& Switch(PlatformType type);
    // The kind of this build (the build setting BX_PLATFORM_TYPE: Android
    // for a phone build, Local for a desktop one, unless SelectPlatformType
    // chose another); read-only for the framework and the gameplay code.
    static PlatformType platformType();
    // The build's choice of kind; call before the first GetInstance.
    static void SelectPlatformType(PlatformType type);
    // Stores an implementation made elsewhere (a port, a phone stand-in in tests).
    static IPlatform& Install(std::unique_ptr<IPlatform> platform);
    // Drops the instance and the choice, back to the build's kind (a new run
    // in the same process, tests).
    static void Reset();
};

}  // namespace bx
