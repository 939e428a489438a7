/*
 * Gives network tests a running engine, a socket manager and a loopback game server, and ways to
 * wait for work done on other threads. The test's own thread steps the frames, so a test typically
 * connects, sends, and then steps frames until a condition holds. Teardown order matters: the
 * manager goes first, then the server, and the engine only after the network threads have had time
 * to end.
 */
#pragma once
// An engine with the socket manager on "Managers", and a real game server
// on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "boot/Boot.h"
#include "devserver/GameServer.h"
#include "engine/GameObject.h"
#include "net/BaseRpc.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "net/MessageHandler.h"
#include "support/TestEngine.h"

namespace nettest {

class NetFixture : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bx::PrepareRun({});  // templates and process state of a run; no scene
        port = server.Start(0);
        managers = engine::GameObject::Create("Managers");
        manager = managers->AddComponent<bx::BXSocketManager>();
    }
    void TearDown() override {
        bx::BaseRpc::Clear();
        // A test may already have destroyed the object itself.
        if (managers && !managers->IsDestroyed()) engine::Object::DestroyImmediate(managers);
        server.Stop();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (bx::BXSocket::LiveThreadCount() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(bx::BXSocket::LiveThreadCount(), 0) << "network threads left running";
        bx::MessageHandler::Clear();
        // The timeout is static, so a value set by one test would otherwise carry over to the
        // next.
        bx::BXSocket::SetSendTimeout(10000);
        EngineFixture::TearDown();
    }

    // Steps short frames (1 ms of engine time each) until `done`, at most
    // `timeoutMs` of real time.
    bool FramesUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Steps at least one frame, even if `done` already holds, and tests `done` before the
            // deadline.
            Frames(1, 0.001f);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // A few more frames for actions queued late.
    void Settle(int ms = 50) {
        // The condition is never true, so this runs for the full time and the result means
        // nothing.
        FramesUntil([] { return false; }, ms);
    }

    std::shared_ptr<bx::BXSocket> Connected() {
        auto socket = manager->DefaultSocket();
        // Taken before connecting, because the count covers earlier connections too: after one
        // connection, a reconnect waits for 2.
        int accepted = server.AcceptedCount();
        bool ok = false;
        std::string failure;
        socket->Connect("127.0.0.1", port, [&] { ok = true; }, [&](const std::string& e) { failure = e; });
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(FramesUntil([&] { return ok || !failure.empty(); })) << "no connect result";
        EXPECT_TRUE(ok) << failure;
        EXPECT_TRUE(server.WaitAccepted(accepted + 1));
        return socket;
    }

    bxdev::GameServer server;
    int port = 0;
    engine::GameObject* managers = nullptr;
    bx::BXSocketManager* manager = nullptr;
};

}  // namespace nettest
