/*
 * Holds one platform object in a function-local slot and replaces it on demand. GetInstance fills
 * an empty slot through Switch, while Switch and Install overwrite whatever the slot holds. The
 * chosen kind in g_type is separate state that only SelectPlatformType and Reset change, so after
 * Switch(Local) on an Android build platformType() still answers Android.
 */
#include "platform/PlatformSdk.h"

#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "platform/PlatformAndroid.h"
#include "platform/PlatformIos.h"
#include "platform/PlatformLocal.h"

namespace bx {

namespace {
// A function-local static is built on the first call, so static initialisers in other source files
// can reach the slot before this file's own globals are set up.
std::unique_ptr<IPlatform>& Slot() {
    static std::unique_ptr<IPlatform> instance;
    return instance;
}
#ifndef BX_PLATFORM_TYPE
#define BX_PLATFORM_TYPE Android
#endif
// The kind this build starts with (a build setting; Android unless it says otherwise).
constexpr PlatformType kBuildType = PlatformType::BX_PLATFORM_TYPE;
PlatformType g_type = kBuildType;
}  // namespace

std::string PlatformTypeName(PlatformType type) {
    switch (type) {
        case PlatformType::Local: return "Local";
        case PlatformType::Android: return "Android";
        case PlatformType::Ios: return "Ios";
    }
    // A value outside the named kinds reads as its number, for example "7", which keeps the
    // exception text in Switch meaningful.
    return std::to_string(static_cast<int32_t>(type));
}

IPlatform& PlatformSdk::GetInstance() {
    if (!Slot()) return Switch(g_type);
    return *Slot();
}

IPlatform& PlatformSdk::Switch(PlatformType type) {
    std::unique_ptr<IPlatform> made;
    switch (type) {
        case PlatformType::Ios: made = std::make_unique<PlatformIos>(); break;
        case PlatformType::Android: made = std::make_unique<PlatformAndroid>(); break;
        case PlatformType::Local: made = std::make_unique<PlatformLocal>(); break;
        default: throw engine::ArgumentException("Undefined platform type: " + PlatformTypeName(type));
    }
    // The new object is complete before the old one is destroyed here, so a throwing constructor
    // leaves the former instance in place. References handed out earlier dangle from this point
    // on.
    Slot() = std::move(made);
    engine::Debug::Log("platform type: " + PlatformTypeName(type));
    engine::Debug::Log("platform name: " + Slot()->getPlatformName());
    return *Slot();
}

IPlatform& PlatformSdk::Install(std::unique_ptr<IPlatform> platform) {
    if (!platform) throw engine::ArgumentNullException("platform is null");
    Slot() = std::move(platform);
    return *Slot();
}

PlatformType PlatformSdk::platformType() { return g_type; }
void PlatformSdk::SelectPlatformType(PlatformType type) { g_type = type; }

void PlatformSdk::Reset() {
    Slot().reset();
    g_type = kBuildType;
}

}  // namespace bx
