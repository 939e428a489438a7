// The network service on a booted application object.
#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "engine/SceneManager.h"
#include "net/BXHttp.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "net/BaseRpc.h"
#include "net/NetworkLoading.h"
#include "support/TestEngine.h"
#include "ui/TouchBlockLayer.h"
#include "world/AudioManager.h"

class NetworkServiceTest : public bxtest::EngineFixture {};

TEST_F(NetworkServiceTest, ManagersCarryTheThreeComponentsAndRpcObjectsComeFromBuiltins) {
    bx::FirstSceneOptions options;
    options.gameplayEntry = false;  // the framework alone: no gameplay assembly here
    bx::PrepareRun(options);
    engine::SceneManager::LoadSceneImmediate("Launch");
    Frames(2);
    auto* managers = engine::GameObject::Find("Managers");
    ASSERT_NE(managers, nullptr);
    EXPECT_EQ(managers->transform().parent(), &bx::BXApplication::Instance().gameObject()->transform());
    EXPECT_NE(managers->GetComponent<bx::BXHttp>(), nullptr);
    EXPECT_NE(managers->GetComponent<bx::AudioManager>(), nullptr);
    auto* manager = managers->GetComponent<bx::BXSocketManager>();
    ASSERT_EQ(manager, bx::BXSocketManager::TryInstance());
    EXPECT_FALSE(manager->DefaultSocket()->IsConnected());

    bx::BaseRpc::Init();
    ASSERT_NE(bx::NetworkLoading::Instance(), nullptr);
    ASSERT_NE(bx::TouchBlockLayer::Instance(), nullptr);
    EXPECT_FALSE(bx::NetworkLoading::Instance()->IsShowing());
    bx::BaseRpc::Clear();
    EXPECT_EQ(bx::NetworkLoading::Instance(), nullptr);
    EXPECT_EQ(bx::TouchBlockLayer::Instance(), nullptr);

    engine::Object::DestroyImmediate(bx::BXApplication::Instance().gameObject());
    EXPECT_EQ(bx::BXSocketManager::TryInstance(), nullptr);
}
