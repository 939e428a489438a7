#include "platform/PlatformSdk.h"

#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "platform/PlatformLocal.h"

namespace bx {

namespace {
std::unique_ptr<IPlatform>& Slot() {
    static std::unique_ptr<IPlatform> instance;
    return instance;
}
PlatformType g_type = PlatformType::Android;
}  // namespace

std::string PlatformTypeName(PlatformType type) {
    switch (type) {
        case PlatformType::Local: return "Local";
        case PlatformType::Android: return "Android";
        case PlatformType::Ios: return "Ios";
    }
    return std::to_string(static_cast<int32_t>(type));
}

IPlatform& PlatformSdk::GetInstance() {
    if (!Slot()) return Switch(g_type);
    return *Slot();
}

IPlatform& PlatformSdk::Switch(PlatformType type) {
    std::unique_ptr<IPlatform> made;
    switch (type) {
        case PlatformType::Ios:
        case PlatformType::Android:
            engine::Debug::LogWarning("platform: no " + PlatformTypeName(type) +
                                      " implementation in this build, the local platform stands in");
            made = std::make_unique<PlatformLocal>();
            break;
        case PlatformType::Local: made = std::make_unique<PlatformLocal>(); break;
        default: throw engine::ArgumentException("Undefined platform type: " + PlatformTypeName(type));
    }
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
    g_type = PlatformType::Android;
}

}  // namespace bx
