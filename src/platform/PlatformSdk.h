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
    // Makes and stores the implementation for `type` and logs "platform type: "
    // and "platform name: ". Until the Android and iOS implementations exist,
    // the local platform stands in for every type (logged). An undefined type
    // throws an argument exception "Undefined platform type: " + type and
    // stores nothing.
    static IPlatform& Switch(PlatformType type);
    // The kind of this build (Android unless the build selects another);
    // read-only for the framework and the gameplay code.
    static PlatformType platformType();
    // The build's choice of kind; call before the first GetInstance.
    static void SelectPlatformType(PlatformType type);
    // Stores an implementation made elsewhere (a port, a phone stand-in in tests).
    static IPlatform& Install(std::unique_ptr<IPlatform> platform);
    // Drops the instance and the choice (a new run in the same process, tests).
    static void Reset();
};

}  // namespace bx
