#include "platform/PlatformSdk.h"

#include "engine/Log.h"
#include "platform/PlatformLocal.h"

namespace bx {

namespace {
std::unique_ptr<IPlatform>& Slot() {
    static std::unique_ptr<IPlatform> instance;
    return instance;
}
}  // namespace

IPlatform& PlatformSdk::GetInstance() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<PlatformLocal>();
        engine::Debug::Log("platform: " + slot->GetPlatformName());
    }
    return *slot;
}

PlatformType PlatformSdk::Type() { return PlatformType::Local; }

void PlatformSdk::Reset() { Slot().reset(); }

}  // namespace bx
