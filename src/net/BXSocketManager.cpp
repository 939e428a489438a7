#include "net/BXSocketManager.h"

namespace bx {

namespace {
engine::Ref<BXSocketManager> g_instance;
}

BXSocketManager& BXSocketManager::Instance() {
    auto* m = g_instance.Get();
    if (!m) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    return *m;
}

BXSocketManager* BXSocketManager::TryInstance() { return g_instance.Get(); }

void BXSocketManager::Awake() { g_instance = engine::Ref<BXSocketManager>(this); }

void BXSocketManager::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
}

void BXSocketManager::ClearAllSockets() {}

}  // namespace bx
