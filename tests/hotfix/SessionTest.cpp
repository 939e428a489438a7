// The sample gameplay's session against a real game server, and script
// hooks called on threads of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <thread>

#include "support/ScriptTestSupport.h"
#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "util/DeploymentSettings.h"
#include "devserver/GameServer.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "hotfix/BXGameService.h"
#include "hotfix/CodeLoader.h"
#include "hotfix/ILRAdaptor.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "net/BaseRpc.h"
#include "net/MessageHandler.h"
#include "res/VersionManager.h"
#include "script/Domain.h"
#include "script/ObjectHandle.h"
#include "support/QuietCheck.h"
#include "support/TestEngine.h"
#include "ui/Alert.h"
#include "ui/AlertBase.h"
#include "ui/BXText.h"
#include "ui/RichText.h"
#include "ui/TextEffects.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Utf16.h"

namespace {

using bx::CodeLoader;

class NetScriptFixture : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scripttest::StartRuntime();
        port = server.Start(0);
    }
    void TearDown() override {
        bx::BaseRpc::Clear();
        bx::MessageHandler::Clear();
        if (auto* m = bx::BXSocketManager::TryInstance()) engine::Object::DestroyImmediate(m->gameObject());
        server.Stop();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (bx::BXSocket::LiveThreadCount() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(bx::BXSocket::LiveThreadCount(), 0) << "network threads left running";
        bx::DeploymentSettings::Reset();
        EngineFixture::TearDown();
    }
    // Short frames (1 ms of engine time) until `done`, at most 10 s of real time.
    bool FramesUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1, 0.001f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    static bx::AlertBase* TopAlert() {
        engine::GameObject* root = bx::Alert::Root();
        if (!root || root->transform().childCount() == 0) return nullptr;
        return root->transform().GetChild(root->transform().childCount() - 1)->gameObject()->GetComponent<bx::AlertBase>();
    }

    bxdev::GameServer server;
    int port = 0;
};

// ---- the sample session ----

class SampleSessionTest : public NetScriptFixture {
protected:
    void SetUp() override {
        NetScriptFixture::SetUp();
        CodeLoader::Dispose();
        bx::BXGameService::ResetProcessState();
        bx::BXApplication::ResetProcessState();
        bx::VersionManager::SetUpdateVersion(false);
    }
    void TearDown() override {
        NetScriptFixture::TearDown();
        CodeLoader::Dispose();
    }
    void Boot() {
        bx::FirstSceneOptions o;
        o.appMode = bx::AppMode::InterpreterHotFix;
        bx::PrepareRun(o);
        bx::DeploymentSettings::Set("GameServerPort", std::to_string(port));
        CodeLoader::SetDllProvider([] { return scripttest::ReadFile(scripttest::CSharpDir() / "GamePlay" / "GamePlay.dll"); });
        CodeLoader::SetAssetUnloader([](const std::string&) {});
        bxtest::QuietVersionCheck(o);
        engine::SceneManager::LoadSceneImmediate("Launch");
        Frames(4);
    }
};

// The server holds the three replies and sends them newest first: the
// gameplay still sees them in request order, then the push, then the alert.
TEST_F(SampleSessionTest, RepliesArriveInRequestOrderAndTheAlertShows) {
    server.SetReorderWindow(3);
    server.SetPushAfterFirstRequest("welcome");
    Boot();
    ASSERT_TRUE(log->Contains("GamePlay (shipped) awake 2147483647 (first entry)"));
    ASSERT_TRUE(FramesUntil([&] { return TopAlert() != nullptr; })) << "no alert";
    ASSERT_TRUE(FramesUntil([&] { return log->Contains("GamePlay push: welcome"); })) << [&] {
        std::string all;
        for (auto& e : log->Entries()) all += e.message.substr(0, 200) + "\n";
        return all;
    }();

    EXPECT_TRUE(log->Contains("GamePlay connecting to 127.0.0.1:" + std::to_string(port)));
    int r1 = log->IndexOf("GamePlay reply 1: request 1");
    int r2 = log->IndexOf("GamePlay reply 2: request 2");
    int r3 = log->IndexOf("GamePlay reply 3: request 3");
    ASSERT_GE(r1, 0);
    EXPECT_LT(r1, r2);
    EXPECT_LT(r2, r3);
    ASSERT_NE(TopAlert()->AlertText(), nullptr);
    EXPECT_EQ(TopAlert()->AlertText()->text, "GamePlay (shipped): 3 replies");

    // The requests went out as the script's message: handler, function and
    // the bytes its WriteTo wrote.
    auto received = server.Received();
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].messageid(), static_cast<uint32_t>(i + 1));
        EXPECT_EQ(received[i].call().handlename(), "Demo");
        EXPECT_EQ(received[i].call().funcname(), "Say");
        std::string text = "request " + std::to_string(i + 1);
        EXPECT_EQ(received[i].call().data(), std::string("\x0a") + char(text.size()) + text);
    }
    EXPECT_FALSE(log->Contains(engine::LogType::Error, "GamePlay"));

    // The session's script component, its routine and its timer; the
    // per-frame callback that removed itself ran once.
    EXPECT_EQ(log->Count(engine::LogType::Log, "GamePlay first update"), 1u);
    ASSERT_TRUE(FramesUntil([&] { return log->Contains("GamePlay clock: 1 s"); }));
    EXPECT_NE(engine::GameObject::Find("GamePlay"), nullptr);
    EXPECT_EQ(log->Count(engine::LogType::Exception, ""), 0u);
}

TEST_F(SampleSessionTest, NoServerEndsTheSessionWithItsAlert) {
    server.Stop();
    Boot();
    ASSERT_TRUE(FramesUntil([&] { return TopAlert() != nullptr; })) << "no alert";
    EXPECT_TRUE(log->Contains("GamePlay connecting to 127.0.0.1:" + std::to_string(port)));
    EXPECT_TRUE(log->Contains("GamePlay connect failed: "));
    EXPECT_EQ(TopAlert()->AlertText()->text, "GamePlay: no game server");
}

// The sample's texts, made through the binding layer: the label translated
// at once, the rich text parsed with its link (a click on the link's area
// reaches the gameplay's handler), the Arabic label mirrored, its number kept
// in reading order.
TEST_F(SampleSessionTest, TheSampleShowsItsTexts) {
    engine::PlayerPrefs::SetInt("Test+LangEnabled", 1);
    engine::PlayerPrefs::SetString("lang", "en");
    Boot();
    auto* title = engine::GameObject::Find("GamePlay title");
    auto* link = engine::GameObject::Find("GamePlay link");
    auto* arabic = engine::GameObject::Find("GamePlay arabic");
    ASSERT_TRUE(title && link && arabic);
    EXPECT_EQ(title->GetComponent<bx::BXText>()->text, "Welcome to the kingdom");

    auto* rich = link->GetComponent<bx::Velm::UI::RichText>();
    EXPECT_EQ(rich->parsedText(), "Go to the city 12,34");
    auto links = link->GetComponents<bx::Velm::UI::Link>();
    ASSERT_EQ(links.size(), 1u);
    ASSERT_EQ(links[0]->areas().size(), 1u);
    engine::PointerEventData click(nullptr);
    engine::Rect area = links[0]->areas()[0];
    click.position = engine::Vector2{area.x + area.width / 2, area.y + area.height / 2} +
                     engine::Vector2{link->transform().position().x, link->transform().position().y};
    for (auto* handler : link->GetComponents<engine::IPointerClickHandler>()) handler->OnPointerClick(click);
    EXPECT_TRUE(log->Contains("GamePlay link: city:12,34"));
    EXPECT_TRUE(log->Contains("GamePlay texts clicked"));

    // Laid out right to left: the number at the left, then the words.
    auto* label = arabic->GetComponent<bx::BXText>();
    const auto& v = label->mesh().vertices;
    std::u16string units = engine::ToUtf16(label->text);
    ASSERT_EQ(v.size(), 4 * units.size());
    size_t two = units.find(u'2');
    EXPECT_LT(v[4 * two].position.x, v[4 * (two + 1)].position.x);  // "2024" reads left to right
    EXPECT_GT(v[0].position.x, v[4 * two].position.x);               // the first letter at the right
}

// ---- hooks on threads of their own ----

class ThreadHookTest : public NetScriptFixture {
protected:
    void SetUp() override {
        NetScriptFixture::SetUp();
        bx::PrepareRun({});
        managers = engine::GameObject::Create("Managers");
        managers->AddComponent<bx::BXSocketManager>();
        domain = script::Domain::CreateChild("nethooks");
        domain->LoadAssemblyByName("Framework");
        domain->LoadAssembly("ScriptFixtures", scripttest::ReadFile(scripttest::CSharpDir() / "ScriptFixtures.dll"));
        bx::ILRAdaptor::Init(*domain);
    }
    void TearDown() override {
        bx::MessageHandler::Clear();
        if (domain->IsAlive()) domain->Unload();
        NetScriptFixture::TearDown();
    }
    script::Value Call(const std::string& method) {
        return domain->FindType("Fixtures.NetHooks").FindMethod(method, 0).Invoke({});
    }
    // Dispatches a push on a new, unattached thread; gives what it threw.
    std::exception_ptr PushOnAThread(const std::string& data) {
        auto socket = bx::BXSocketManager::Instance().DefaultSocket();
        std::exception_ptr failure;
        std::thread t([&] {
            try {
                bx::MessageHandler::OnMessageReceived(*socket, bxdev::GameServer::Push(data));
            } catch (...) {
                failure = std::current_exception();
            }
        });
        t.join();
        return failure;
    }
    engine::GameObject* managers = nullptr;
    std::shared_ptr<script::Domain> domain;
};

TEST_F(ThreadHookTest, ScriptPushHookRunsOnAThreadThatWasNeverAttached) {
    Call("InstallPush");
    for (const char* data : {"first", "second"}) {
        std::exception_ptr failure = PushOnAThread(data);
        EXPECT_FALSE(failure) << "the hook threw";
        EXPECT_EQ(std::get<std::string>(Call("GetLast")), std::string("4:") + data + ":True");
    }
    EXPECT_EQ(std::get<int32_t>(Call("GetCalls")), 2);
    // Cleared from script code, the dispatcher has no push hook again.
    Call("Clear");
    EXPECT_FALSE(bx::MessageHandler::OnPush());
}

TEST_F(ThreadHookTest, HookOfAnUnloadedDomainIsAClearErrorOnTheThread) {
    Call("InstallPush");
    domain->Unload();
    std::exception_ptr failure = PushOnAThread("late");
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), script::StaleHandleError);
}

// Engine work stays on the main thread: an alert asked for elsewhere is
// refused with a clear error instead of touching the scene.
TEST_F(ThreadHookTest, AlertFromAnotherThreadIsRefused) {
    script::Method show = domain->FindType("Fixtures.NetHooks").FindMethod("ShowAlert", 1);
    std::string error;
    std::thread t([&] {
        try {
            show.Invoke({}, {std::string("from a thread")});
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    t.join();
    EXPECT_EQ(error, "Alert.OkN can only be called from the main thread.");
    EXPECT_EQ(TopAlert(), nullptr);
    show.Invoke({}, {std::string("on the main thread")});
    ASSERT_NE(TopAlert(), nullptr);
    EXPECT_EQ(TopAlert()->AlertText()->text, "on the main thread");
}

}  // namespace
