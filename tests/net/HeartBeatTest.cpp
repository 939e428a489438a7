// Dispatch by opcode and the heartbeat on the manual clock.
#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/Time.h"

#include "NetFixture.h"
#include "support/Alerts.h"
#include "net/BXSocketManager.h"
#include "net/HeartBeat.h"
#include "net/MessageHandler.h"
#include "ui/Alert.h"

using namespace nettest;
using UserMessage::user_message;

namespace {
user_message Op(int op) {
    user_message m;
    m.set_opcode(static_cast<UserMessage::opcode>(op));
    return m;
}
size_t CountOp(const bxdev::GameServer& s, UserMessage::opcode op) {
    size_t n = 0;
    for (auto& m : s.Received()) n += m.opcode() == op;
    return n;
}
}  // namespace

class HeartBeatTest : public NetFixture {};

TEST_F(HeartBeatTest, IdleHeartBeatAnswerAndTimeOut) {
    server.SetAnswerHeartBeat(false);
    auto socket = Connected();
    std::vector<std::string> closes;
    socket->OnClose = [&](const std::string& r) { closes.push_back(r); };
    Frames(29, 1.0f);  // under 30 s idle: nothing yet
    EXPECT_FALSE(socket->heartBeat().isChecking());
    Frames(2, 1.0f);
    ASSERT_TRUE(socket->heartBeat().isChecking());
    ASSERT_TRUE(server.WaitReceived(1));
    EXPECT_EQ(server.Received()[0].opcode(), UserMessage::ClientHeartBeat);
    EXPECT_EQ(server.Received()[0].messageid(), 0u);
    EXPECT_TRUE(log->Contains("*** send heart beat"));
    const double sentAt = socket->heartBeat().time();

    // 30 more idle seconds while waiting: nothing new is sent.
    Frames(31, 1.0f);
    Settle(30);
    EXPECT_EQ(CountOp(server, UserMessage::ClientHeartBeat), 1u);

    // No answer within 60 s of real time: closed with the reason, and all
    // sockets replaced after the manager's pass.
    while (engine::Time::realtimeSinceStartup() + 0.5 - sentAt < 60) Frames(1, 0.5f);
    EXPECT_TRUE(closes.empty());
    Frames(1, 0.5f);
    EXPECT_EQ(closes, std::vector<std::string>{"HeartBeat timeout"});
    EXPECT_TRUE(log->Contains("HeartBeat timeout, close the socket"));
    EXPECT_NE(manager->DefaultSocket(), socket);
    EXPECT_FALSE(manager->DefaultSocket()->IsConnected());
    EXPECT_FALSE(socket->IsConnected());
}

TEST_F(HeartBeatTest, AnswerBeforeSixtySecondsReturnsToIdle) {
    server.SetAnswerHeartBeat(false);
    auto socket = Connected();
    Frames(31, 1.0f);
    ASSERT_TRUE(server.WaitReceived(1));
    const double sentAt = socket->heartBeat().time();
    while (engine::Time::realtimeSinceStartup() + 1 - sentAt < 59) Frames(1, 1.0f);
    server.Send(Op(UserMessage::ClientHeartBeat));
    ASSERT_TRUE(FramesUntil([&] { return !socket->heartBeat().isChecking(); }));
    EXPECT_TRUE(log->Contains("*** recv heart beat response"));
    Frames(5, 1.0f);
    EXPECT_TRUE(socket->IsConnected());
    EXPECT_EQ(manager->DefaultSocket(), socket);
}

TEST_F(HeartBeatTest, PauseForgetsAnAwaitedHeartBeat) {
    server.SetAnswerHeartBeat(false);
    auto socket = Connected();
    Frames(31, 1.0f);
    ASSERT_TRUE(socket->heartBeat().isChecking());
    socket->OnApplicationPause(true);
    EXPECT_FALSE(socket->heartBeat().isChecking());
    Frames(1, 300.0f);  // five minutes later, the first frame after resuming
    socket->OnApplicationPause(false);
    Frames(2, 1.0f);
    EXPECT_TRUE(socket->IsConnected());
    EXPECT_EQ(manager->DefaultSocket(), socket);
}

TEST_F(HeartBeatTest, ServerHeartBeatIsEchoedBeforeLaterEnvelopes) {
    auto socket = Connected();
    std::mutex lock;
    size_t receivedAtPush = 0;
    bool pushed = false;
    bx::MessageHandler::set_OnPush([&](bx::BXSocket&, const user_message&) {
        // The echo went out on this thread before the push was dispatched.
        server.WaitReceived(1, 2000);
        std::lock_guard<std::mutex> l(lock);
        receivedAtPush = server.Received().size();
        pushed = true;
    });
    auto beat = bxdev::GameServer::Frame(Op(UserMessage::ServerHeartBeat));
    auto push = bxdev::GameServer::Frame(bxdev::GameServer::Push("p"));
    beat.insert(beat.end(), push.begin(), push.end());
    server.SendRaw(beat);  // one read
    ASSERT_TRUE(FramesUntil([&] {
        std::lock_guard<std::mutex> l(lock);
        return pushed;
    }));
    EXPECT_EQ(receivedAtPush, 1u);
    EXPECT_EQ(server.Received()[0].opcode(), UserMessage::ServerHeartBeat);
    EXPECT_EQ(server.Received()[0].messageid(), 0u);
}

TEST_F(HeartBeatTest, MissingHooksAndUndefinedOpcodes) {
    auto socket = Connected();
    std::atomic<int> pushes{0};  // counted on the receive thread
    bx::MessageHandler::set_OnPush([&](bx::BXSocket&, const user_message&) { ++pushes; });
    // A reply with no OnGame hook is logged on the main thread and dropped;
    // the next envelope is still dispatched.
    std::vector<uint8_t> bytes;
    for (auto m : {bxdev::GameServer::Reply(1, 0), Op(2), Op(0), Op(9), bxdev::GameServer::Push("after")}) {
        auto f = bxdev::GameServer::Frame(m);
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    server.SendRaw(bytes);
    ASSERT_TRUE(FramesUntil([&] { return pushes == 1; }));
    Settle(20);
    EXPECT_TRUE(log->Contains("There is not a handler to handle socket OnGameMessage!"));
    // One alert open per socket at a time; the others are logged and counted.
    ASSERT_EQ(bxtest::OpenAlerts().size(), 1u);
    EXPECT_EQ(bxtest::TextOf(bxtest::OpenAlerts()[0]), "undefined opcode: ReqNoCallback");
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "undefined opcode: None (1 undefined opcodes while its alert is open)"));
    EXPECT_EQ(bx::MessageHandler::UndefinedOpcodes(*socket).received, 3u);
    EXPECT_EQ(bx::MessageHandler::UndefinedOpcodes(*socket).alerts, 1u);
    bx::Alert::Destroy();
    Frames(1);
    // Once it is closed, the next one opens an alert again.
    server.SendRaw(bxdev::GameServer::Frame(Op(9)));
    ASSERT_TRUE(FramesUntil([&] { return bxtest::OpenAlerts().size() == 1; }));
    EXPECT_EQ(bxtest::TextOf(bxtest::OpenAlerts()[0]), "undefined opcode: 9");
    bx::Alert::Destroy();
    Frames(1);
    bx::MessageHandler::set_OnPush(nullptr);
    server.Send(bxdev::GameServer::Push("no hook"));
    ASSERT_TRUE(FramesUntil([&] { return log->Contains("There is not a handler to handle socket OnPushMessage!"); }));
}

// A server flooding empty frames (opcode 0) opens one alert, and a flood of
// heartbeat answers is handled at most MaxActionsPerStep per frame step.
TEST_F(HeartBeatTest, FloodsCostACounterAndAreBoundedPerFrameStep) {
    auto socket = Connected();
    const std::vector<uint8_t> empty = {0x08, 0x00, 0x00, 0x00};
    std::vector<uint8_t> flood;
    for (int i = 0; i < 20000; ++i) flood.insert(flood.end(), empty.begin(), empty.end());
    server.SendRaw(flood);
    ASSERT_TRUE(FramesUntil([&] { return bx::MessageHandler::UndefinedOpcodes(*socket).received == 20000; }));
    Frames(2);
    EXPECT_EQ(bxtest::OpenAlerts().size(), 1u);
    EXPECT_EQ(bx::MessageHandler::UndefinedOpcodes(*socket).alerts, 1u);
    EXPECT_EQ(log->Count(engine::LogType::Error, "undefined opcode: None"), 1u + 5u);  // the alert's, then 1, 10 ... 10000
    bx::Alert::Destroy();
    Frames(1);

    log->Clear();
    const auto answer = bxdev::GameServer::Frame(Op(UserMessage::ClientHeartBeat));
    const int answers = static_cast<int>(bx::BXSocketManager::MaxActionsPerStep) * 2 + 10;
    std::vector<uint8_t> answersBytes;
    for (int i = 0; i < answers; ++i) answersBytes.insert(answersBytes.end(), answer.begin(), answer.end());
    server.SendRaw(answersBytes);
    size_t handled = 0;
    ASSERT_TRUE(FramesUntil([&] {
        size_t now = log->Count(engine::LogType::Log, "*** recv heart beat response");
        EXPECT_LE(now - handled, bx::BXSocketManager::MaxActionsPerStep);
        handled = now;
        return handled == static_cast<size_t>(answers);
    }));
}
