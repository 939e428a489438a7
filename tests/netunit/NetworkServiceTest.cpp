// The network service on a booted application object.
#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "engine/SceneManager.h"
#include "net/BXHttp.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "app/BXDebug.h"
#include "net/BaseRpc.h"
#include "net/BXKeyGen.h"
#include "support/Alerts.h"
#include "util/DeploymentSettings.h"
#include "net/NetworkLoading.h"
#include "support/TestEngine.h"
#include "ui/TouchBlockLayer.h"
#include "world/AudioManager.h"

// Adds nothing to the engine fixture. The empty class only gives these tests their suite name,
// while the frame stepping and the captured log they use come with the base.
class NetworkServiceTest : public bxtest::EngineFixture {};

TEST_F(NetworkServiceTest, ManagersCarryTheThreeComponentsAndRpcObjectsComeFromBuiltins) {
    bx::FirstSceneOptions options;
    options.gameplayEntry = false;  // the framework alone: no gameplay assembly here
    bx::PrepareRun(options);
    engine::SceneManager::LoadSceneImmediate("Launch");
    Frames(2);
    auto* managers = engine::GameObject::Find("Managers");
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(managers, nullptr);
    EXPECT_EQ(managers->transform().parent(), &bx::BXApplication::Instance().gameObject()->transform());
    EXPECT_NE(managers->GetComponent<bx::BXHttp>(), nullptr);
    EXPECT_NE(managers->GetComponent<bx::AudioManager>(), nullptr);
    auto* manager = managers->GetComponent<bx::BXSocketManager>();
    ASSERT_EQ(manager, bx::BXSocketManager::TryInstance());
    EXPECT_FALSE(manager->DefaultSocket()->IsConnected());

    // Init makes both the loading overlay and the touch blocker, and Clear takes both away again.
    // The instances are therefore checked on each side of the pair, and the loading overlay must
    // start hidden.
    bx::BaseRpc::Init();
    ASSERT_NE(bx::NetworkLoading::Instance(), nullptr);
    ASSERT_NE(bx::TouchBlockLayer::Instance(), nullptr);
    EXPECT_FALSE(bx::NetworkLoading::Instance()->IsShowing());
    bx::BaseRpc::Clear();
    EXPECT_EQ(bx::NetworkLoading::Instance(), nullptr);
    EXPECT_EQ(bx::TouchBlockLayer::Instance(), nullptr);

    // The managers object hangs below the application's object, so destroying the parent takes the
    // socket manager with it. TryInstance must then answer null.
    engine::Object::DestroyImmediate(bx::BXApplication::Instance().gameObject());
    EXPECT_EQ(bx::BXSocketManager::TryInstance(), nullptr);
}

namespace {
// A request message of the framework's own: its dump shows its fields.
struct NativeLogin : bx::IRpcMessage {
    std::string TypeNamespace() const override { return "Game"; }
    // The log line shows this type as Game@Login: the namespace comes first, and the C2S_ and _Req
    // parts of the name are left out.
    std::string TypeName() const override { return "C2S_Login_Req"; }
    // Appends a few bytes and reports success, so a failed send in the test below comes from the
    // missing connection and not from the message.
    bool SerializeTo(std::string& out) const override {
        out += "abc";
        return true;
    }
    std::shared_ptr<bx::DumpNode> Dump() const override {
        return bx::DumpNode::Object("C2S_Login_Req", {{"user", bx::DumpNode::Plain(std::string("ann"))}});
    }
};
// One whose dump is left to the default: a message of the gameplay code.
struct ScriptLike : NativeLogin {
    // Goes past the dump of NativeLogin to the interface's default, which yields the "dll code"
    // notice instead of the fields.
    std::shared_ptr<bx::DumpNode> Dump() const override { return IRpcMessage::Dump(); }
};
}  // namespace

TEST_F(NetworkServiceTest, TheSendLineDumpsTheMessageWhenNoDataInfoIsGiven) {
    bx::FirstSceneOptions options;
    options.gameplayEntry = false;
    bx::PrepareRun(options);
    engine::SceneManager::LoadSceneImmediate("Launch");
    Frames(2);
    // The send lines appear at this level. The second half of the test lowers it to show that they
    // stop.
    bx::BXApplication::Instance().set_debugLevel(bx::DebugLevel::Dev);
    std::string info = "login of ann";
    // No connection: each write fails and its id is dropped.
    bx::BaseRpc::Send(NativeLogin{}, nullptr, false, false, &info);
    bx::BaseRpc::Send(NativeLogin{}, nullptr, false, false);
    bx::BaseRpc::Send(ScriptLike{}, nullptr, false, false);
    // A given info text takes the place of the dump. The number in brackets rises with each send,
    // 1 to 3, even though none of the writes succeeds.
    EXPECT_TRUE(log->Contains("send [1] - Game@Login: login of ann"));
    EXPECT_TRUE(log->Contains("send [2] - Game@Login: Dump: \n{\n    <C2S_Login_Req>{\n        user = ann\n    }\n}"));
    EXPECT_TRUE(log->Contains("send [3] - Game@Login: dll code use Dumper.dump instead!"));
    // At the Release level nothing is dumped.
    bx::BXApplication::Instance().set_debugLevel(bx::DebugLevel::Release);
    bx::BaseRpc::Send(NativeLogin{}, nullptr, false, false);
    // Still the three lines from before: the send at Release level added none.
    EXPECT_EQ(log->Count(engine::LogType::Log, " - Game@Login: "), 3u);
    bx::BaseRpc::Clear();
}

TEST_F(NetworkServiceTest, ABadHttpBodyKeyFailsTheStartNamingItsSetting) {
    bx::FirstSceneOptions options;
    options.gameplayEntry = false;
    options.version = "1.2.3";
    bx::PrepareRun(options);
    // The value has the right length of 32 characters, but its last two are not hex digits, so a
    // check of the length alone would let it through. It has to be set before the scene loads,
    // since the start fails during that load.
    bx::DeploymentSettings::Set(bx::BXKeyGen::PskSettingName(5), "00112233445566778899aabbccddeeXX");
    engine::SceneManager::LoadSceneImmediate("Launch");
    // Undone before the first assertion, so that a fatal failure below cannot leave the bad key
    // behind for the next test.
    bx::DeploymentSettings::Reset();
    auto open = bxtest::OpenAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(bxtest::TextOf(open[0]),
              "[1.2.3]很抱歉，游戏初始化出错，请重试或联系客服.\n[the setting HttpPsk5 is not 32 hex digits]");
    EXPECT_TRUE(log->Contains(engine::LogType::Exception, "the setting HttpPsk5 is not 32 hex digits"));
    // Looks for a piece of the key in each log entry: the error may name the setting but must not
    // show its value.
    for (const auto& e : log->Entries()) EXPECT_EQ(e.message.find("aabbccddee"), std::string::npos) << e.message;
    // The failed start stopped before the managers object was made.
    EXPECT_EQ(engine::GameObject::Find("Managers"), nullptr);
}
