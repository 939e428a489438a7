// A receive thread stuck in a hook outlives Close's 3 s wait; the next
// connection of the same socket object must run beside it untouched.
#include <atomic>
#include <mutex>

#include "net/NetFixture.h"

using namespace nettest;
using UserMessage::user_message;

class CloseTimeoutTest : public NetFixture {};

TEST_F(CloseTimeoutTest, StaleReceiveThreadNeverTouchesTheNextConnection) {
    std::atomic<bool> entered{false}, release{false};
    std::mutex lock;
    std::vector<std::string> pushes;
    bx::MessageHandler::set_OnPush([&](bx::BXSocket&, const user_message& m) {
        if (m.callback().d() == "block") {
            entered = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        std::lock_guard<std::mutex> l(lock);
        pushes.push_back(m.callback().d());
    });
    auto socket = Connected();
    std::vector<std::string> errors;
    socket->OnError = [&](bx::BXSocket&, const std::string& e) { errors.push_back(e); };
    // The stuck thread has a second envelope of the same read behind the hook.
    auto bytes = bxdev::GameServer::Frame(bxdev::GameServer::Push("block"));
    auto late = bxdev::GameServer::Frame(bxdev::GameServer::Push("late"));
    bytes.insert(bytes.end(), late.begin(), late.end());
    server.SendRaw(bytes);
    ASSERT_TRUE(FramesUntil([&] { return entered.load(); }));

    auto t0 = std::chrono::steady_clock::now();
    socket->Close();
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2900));
    Frames(1);
    EXPECT_EQ(errors, std::vector<std::string>{"close socket timeout!"});

    socket = Connected();
    server.Send(bxdev::GameServer::Push("new"));
    ASSERT_TRUE(FramesUntil([&] {
        std::lock_guard<std::mutex> l(lock);
        return !pushes.empty();
    }));
    release = true;
    ASSERT_TRUE(FramesUntil([&] { return log->Count(engine::LogType::Log, "Recv thread exit") >= 1; }));
    Settle(50);
    {
        std::lock_guard<std::mutex> l(lock);
        EXPECT_EQ(pushes, std::vector<std::string>{"new"});  // "late" was never dispatched
    }
    EXPECT_TRUE(socket->IsConnected());
    server.Send(bxdev::GameServer::Push("still"));
    ASSERT_TRUE(FramesUntil([&] {
        std::lock_guard<std::mutex> l(lock);
        return pushes.size() == 2;
    }));
}
