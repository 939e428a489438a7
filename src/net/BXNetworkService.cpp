#include "net/BXNetworkService.h"

#include "app/BXApplication.h"
#include "net/BXHttp.h"
#include "net/BXKeyGen.h"
#include "net/BXSocketManager.h"
#include "world/AudioManager.h"

namespace bx {

void BXNetworkService::OnApplicationAwake(BXApplication& context) {
    BXKeyGen::CheckKeys();  // a bad HTTP body key fails the start, naming its setting
    auto* managers = engine::GameObject::Create("Managers", context.gameObject());
    managers->AddComponent<BXHttp>();
    managers->AddComponent<BXSocketManager>();
    managers->AddComponent<AudioManager>();
}

void BXNetworkService::Terminate() {
    if (auto* manager = BXSocketManager::TryInstance()) manager->ClearAllSockets();
}

}  // namespace bx
