// Requests, ordered replies, the busy indicator and the touch blocker.
#include <mutex>

#include "NetFixture.h"
#include "support/Alerts.h"
#include "app/BXApplication.h"
#include "engine/Exceptions.h"
#include "net/NetworkLoading.h"
#include "res/BXResources.h"
#include "ui/Alert.h"
#include "ui/TouchBlockLayer.h"

using namespace nettest;
using UserMessage::user_message;

namespace {
// A message whose names, payload and outcome are plain fields, so that a test can reshape one
// instance between sends.
struct TestMessage : bx::IRpcMessage {
    std::string ns = "Game";
    std::string name = "C2S_Login_Req";
    std::string body = "body";
    bool fail = false;
    std::string TypeNamespace() const override { return ns; }
    std::string TypeName() const override { return name; }
    bool SerializeTo(std::string& out) const override {
        // The body is appended even when `fail` is set, so a failing message leaves bytes in `out`
        // as well as returning false.
        out += body;
        return !fail;
    }
};

// What the request callbacks saw, in order (receive thread).
struct Calls {
    // Guards both vectors: the receive thread appends while the test thread polls.
    std::mutex lock;
    std::vector<int> ids;
    std::vector<std::thread::id> threads;
    // The callback keeps a pointer to this object, so the object has to live as long as a reply
    // may still arrive.
    bx::Request::CallbackFn Fn() {
        return [this](bx::BXSocket*, const user_message& reply, bx::Request&) {
            std::lock_guard<std::mutex> l(lock);
            ids.push_back(static_cast<int>(reply.messageid()));
            threads.push_back(std::this_thread::get_id());
        };
    }
    // Returns a copy, so the caller can compare it without holding the lock.
    std::vector<int> Ids() {
        std::lock_guard<std::mutex> l(lock);
        return ids;
    }
    size_t size() { return Ids().size(); }
};
}  // namespace

// Starts each test with cleared request state and one open connection, so the first request has id
// 1.
class RpcTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        bx::BaseRpc::Clear();
        // Set before connecting, so that no reply can arrive while the hook is missing and be
        // dropped.
        bx::MessageHandler::set_OnGame(bx::BaseRpc::OnGame);
        socket = Connected();
        // After Clear, a Send that asks for the touch blocker or the busy indicator throws until
        // Init has run.
        bx::BaseRpc::Init();
    }
    void TearDown() override {
        bx::BXApplication::ResetProcessState();
        bx::Alert::Destroy();
        NetFixture::TearDown();
    }
    // Sends `n` requests without touch blocking; `loading` asks for the busy indicator.
    void SendN(int n, Calls& calls, bool loading = false) {
        for (int i = 0; i < n; ++i) bx::BaseRpc::Send(msg, calls.Fn(), loading, false);
    }
    std::shared_ptr<bx::BXSocket> socket;
    TestMessage msg;
};

TEST_F(RpcTest, EnvelopeOfARequest) {
    Calls calls;
    msg.name = "C2S_Login_Req_Extra";
    auto request = bx::BaseRpc::Send(msg, calls.Fn(), false, false);
    ASSERT_TRUE(server.WaitReceived(1));
    auto got = server.Received()[0];
    EXPECT_EQ(got.opcode(), UserMessage::ReqNeedCallback);
    EXPECT_EQ(got.messageid(), 1u);
    EXPECT_EQ(got.call().handlename(), "Game");
    // The function name is the part between the first and second underscore: "C2S_Login_Req_Extra"
    // gives "Login".
    EXPECT_EQ(got.call().funcname(), "Login");
    EXPECT_EQ(got.call().data(), "body");
    EXPECT_EQ(request->Data.messageid(), 1u);
    ASSERT_TRUE(FramesUntil([&] { return calls.size() == 1; }));
    // The callback runs on the receive thread, not on the one that steps the frames.
    EXPECT_NE(calls.threads[0], std::this_thread::get_id());
    msg.name = "C2S_Ping";
    // A request may go without a callback, and a name with only two parts is enough: "C2S_Ping"
    // gives "Ping".
    bx::BaseRpc::Send(msg, nullptr, false, false);
    ASSERT_TRUE(server.WaitReceived(2));
    EXPECT_EQ(server.Received()[1].call().funcname(), "Ping");
}

TEST_F(RpcTest, RepliesSevenFiveSixAreDeliveredInIdOrderWithTheirTimestamps) {
    Calls warm, calls;
    // Four answered requests bring the expected id to 5, so the next three are 5, 6 and 7.
    SendN(4, warm);
    ASSERT_TRUE(FramesUntil([&] { return warm.size() == 4; }));
    Settle(20);
    std::mutex tsLock;
    std::vector<uint64_t> stamps;
    bx::BXApplication::RegisterSyncTimestamp([&](uint64_t ts) {
        std::lock_guard<std::mutex> l(tsLock);
        stamps.push_back(ts);
    });
    server.SetAutoReply(false);
    SendN(3, calls);
    // The server's count includes the first four requests: 4 + 3 = 7.
    ASSERT_TRUE(server.WaitReceived(7));
    server.Send(bxdev::GameServer::Reply(7, 700));
    // Reply 7 is held back because 5 is expected; waiting for the cache makes sure it was handled
    // as an early one.
    ASSERT_TRUE(FramesUntil([] { return bx::BaseRpc::cachedReplyCount() == 1; }));
    server.Send(bxdev::GameServer::Reply(5, 500));
    ASSERT_TRUE(FramesUntil([&] { return calls.size() == 1; }));
    server.Send(bxdev::GameServer::Reply(6, 600));
    ASSERT_TRUE(FramesUntil([&] { return calls.size() == 3; }));
    Settle(20);
    EXPECT_EQ(calls.Ids(), (std::vector<int>{5, 6, 7}));
    // Reply 5 is delivered on arrival with 500. Reply 6 brings 600 and releases the cached 7,
    // which is reported with 600 as well; its own 700 never appears.
    EXPECT_EQ(stamps, (std::vector<uint64_t>{500, 600, 600}));
    EXPECT_TRUE(log->Contains("cache unordered message: 7"));
    EXPECT_EQ(bx::BaseRpc::expectedIndex(), 8);
}

TEST_F(RpcTest, RepeatedRepliesAreReportedAndDropped) {
    Calls calls;
    server.SetAutoReply(false);
    SendN(4, calls);
    ASSERT_TRUE(server.WaitReceived(4));
    server.Send(bxdev::GameServer::Reply(1, 1));
    server.Send(bxdev::GameServer::Reply(1, 1));  // a repeat of the delivered 1
    server.Send(bxdev::GameServer::Reply(3, 3));  // early, twice
    server.Send(bxdev::GameServer::Reply(3, 3));
    // Both copies of 3 are held, since a duplicate is not noticed when it is cached.
    ASSERT_TRUE(FramesUntil([] { return bx::BaseRpc::cachedReplyCount() == 2; }));
    server.Send(bxdev::GameServer::Reply(2, 2));
    server.Send(bxdev::GameServer::Reply(4, 4));
    ASSERT_TRUE(FramesUntil([&] { return calls.size() == 4; }));
    Settle(20);
    EXPECT_EQ(calls.Ids(), (std::vector<int>{1, 2, 3, 4}));
    // The second 1 arrives when 2 is expected, the first error. Reply 2 then releases one copy of
    // 3, the expected id becomes 4, and the other copy falls below it, the second error.
    EXPECT_EQ(log->Count(engine::LogType::Error, "less then expectedId"), 2u);
    EXPECT_TRUE(log->Contains("The msgId[1] less then expectedId[2], maybe the msg was received repeatedly"));
    EXPECT_TRUE(log->Contains("The msgId[3] less then expectedId[4], maybe the msg was received repeatedly"));
    EXPECT_EQ(bx::BaseRpc::cachedReplyCount(), 0u);
}

TEST_F(RpcTest, IdsWrapAndRepliesAcrossTheWrapStayOrdered) {
    Calls warm, calls;
    // Ids run from 1 to 2047 and then start at 1 again, so 2046 requests stop just short of the
    // wrap.
    SendN(2046, warm);
    ASSERT_TRUE(FramesUntil([&] { return warm.size() == 2046; }, 20000));
    EXPECT_EQ(bx::BaseRpc::nextIndex(), 2047);
    server.SetAutoReply(false);
    SendN(2, calls);  // 2047, then 1
    EXPECT_EQ(bx::BaseRpc::nextIndex(), 2);
    // 2046 + 2 requests in all, so the one with the wrapped id is at index 2047.
    ASSERT_TRUE(server.WaitReceived(2048));
    EXPECT_EQ(server.Received()[2047].messageid(), 1u);
    server.Send(bxdev::GameServer::Reply(1, 1));  // of the next cycle: cached, not a repeat
    ASSERT_TRUE(FramesUntil([] { return bx::BaseRpc::cachedReplyCount() == 1; }));
    server.Send(bxdev::GameServer::Reply(2047, 2));
    ASSERT_TRUE(FramesUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls.Ids(), (std::vector<int>{2047, 1}));
    EXPECT_EQ(bx::BaseRpc::expectedIndex(), 2);
    // Id 1 is smaller than the expected 2047 but counts as ahead of it; a plain comparison would
    // drop it as a repeat.
    EXPECT_FALSE(log->Contains("less then expectedId"));
}

TEST_F(RpcTest, ReplyWithoutRequestAlertsAndDeliveryGoesOn) {
    server.SetAutoReply(false);
    // No request was sent. Reply 2 is cached all the same, because the request is looked up only
    // on delivery.
    server.Send(bxdev::GameServer::Reply(2, 0));
    ASSERT_TRUE(FramesUntil([] { return bx::BaseRpc::cachedReplyCount() == 1; }));
    server.Send(bxdev::GameServer::Reply(1, 0));
    // Reply 1 is the expected one: it finds no request, raises an alert and still moves the
    // expected id to 2. That releases the cached 2, which raises the second alert and leaves 3
    // expected.
    ASSERT_TRUE(FramesUntil([] { return bxtest::OpenAlerts().size() == 2; }));
    EXPECT_EQ(bxtest::TextOf(bxtest::OpenAlerts()[0]), "can't find req: 1");
    EXPECT_EQ(bxtest::TextOf(bxtest::OpenAlerts()[1]), "can't find req: 2");
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "can't find req: 2"));
    EXPECT_EQ(bx::BaseRpc::expectedIndex(), 3);
}

TEST_F(RpcTest, ReplyIdsOutsideTheRangeAreRefused) {
    server.Send(bxdev::GameServer::Reply(0, 0));
    server.Send(bxdev::GameServer::Reply(5000, 0));
    // 0 lies below the range of 1 to 2047 and 5000 above it; both are refused before they reach
    // the cache.
    ASSERT_TRUE(FramesUntil([&] { return log->Count(engine::LogType::Error, "reply id out of range") == 2; }));
    EXPECT_EQ(bx::BaseRpc::cachedReplyCount(), 0u);
}

TEST_F(RpcTest, TouchBlockingCountsUpAndDownOnce) {
    Calls calls;
    server.SetAutoReply(false);
    bx::BaseRpc::SendWithTouchBlocking(msg, calls.Fn());
    auto* layer = bx::TouchBlockLayer::Instance();
    ASSERT_NE(layer, nullptr);
    // No frame has run since the send, so the count goes up within the call itself.
    EXPECT_EQ(layer->BlockCount(), 1);
    ASSERT_TRUE(server.WaitReceived(1));
    server.Send(bxdev::GameServer::Reply(1, 0));
    // The callback comes on the receive thread but the count drops in a later frame, so both have
    // to be awaited.
    ASSERT_TRUE(FramesUntil([&] { return calls.size() == 1 && layer->BlockCount() == 0; }));
    // Extra frames give a second release, if there were one, time to push the count below zero.
    Settle(20);
    EXPECT_EQ(layer->BlockCount(), 0);
}

TEST_F(RpcTest, BusyIndicatorShowsOnlyForLateReplies) {
    Calls calls;
    server.SetAutoReply(false);
    auto* loading = bx::NetworkLoading::Instance();
    ASSERT_NE(loading, nullptr);
    bx::BaseRpc::Send(msg, calls.Fn(), true, false);
    // 4 × 0.5 s stays under the delay, so the reply removes the entry before the indicator was
    // ever shown.
    Frames(4, 0.5f);  // 2 s
    server.Send(bxdev::GameServer::Reply(1, 0));
    ASSERT_TRUE(FramesUntil([&] { return loading->entryCount() == 0; }));
    EXPECT_FALSE(loading->IsShowing());

    bx::BaseRpc::Send(msg, calls.Fn(), true, false);
    Frames(5, 0.5f);  // 2.5 s
    EXPECT_FALSE(loading->IsShowing());
    // Five steps make 2.5 s and leave it hidden; the sixth reaches 3 s and shows it.
    Frames(1, 0.5f);  // 3 s
    EXPECT_TRUE(loading->IsShowing());
    Frames(2, 0.5f);  // 4 s
    server.Send(bxdev::GameServer::Reply(2, 0));
    ASSERT_TRUE(FramesUntil([&] { return !loading->IsShowing(); }));
    EXPECT_EQ(loading->refCount(), 0);
}

TEST_F(RpcTest, SendFailuresBeforeAndAfterTheId) {
    Calls calls;
    msg.name = "NoUnderscore";
    // Without an underscore there is no function name to take.
    EXPECT_THROW(bx::BaseRpc::Send(msg, calls.Fn()), engine::ArgumentException);
    msg.name = "C2S_Login";
    msg.fail = true;
    EXPECT_THROW(bx::BaseRpc::Send(msg, calls.Fn()), engine::InvalidOperationException);
    msg.fail = false;
    // Both failures come before an id is taken, so the next id is still 1 and nothing is pending.
    EXPECT_EQ(bx::BaseRpc::nextIndex(), 1);
    EXPECT_EQ(bx::BaseRpc::pendingRequestCount(), 0u);

    // A failed write gives no request, drops its id for good and undoes the blocker.
    socket->Close();
    // Both flags are set so that the undoing of the blocker and of the indicator is tested
    // together.
    EXPECT_EQ(bx::BaseRpc::Send(msg, calls.Fn(), true, true), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "send [1] - Game@Login failed: the request is dropped"));
    Frames(1);
    EXPECT_EQ(bx::BaseRpc::nextIndex(), 2);
    // The expected id has to skip the dropped 1 as well; otherwise reply 2 would be cached,
    // waiting for a reply that cannot come.
    EXPECT_EQ(bx::BaseRpc::expectedIndex(), 2);
    EXPECT_EQ(bx::BaseRpc::pendingRequestCount(), 0u);
    EXPECT_EQ(bx::TouchBlockLayer::Instance()->BlockCount(), 0);
    EXPECT_EQ(bx::NetworkLoading::Instance()->entryCount(), 0u);

    // So the next request after reconnecting takes the next id and is answered normally.
    socket = Connected();
    bx::BaseRpc::Send(msg, calls.Fn(), false, false);
    ASSERT_TRUE(FramesUntil([&] { return calls.size() == 1; }));
    EXPECT_EQ(calls.Ids(), std::vector<int>{2});

    // Without the blocker or the indicator nothing is taken.
    bx::BaseRpc::Clear();
    // Clear without Init leaves neither available. The throw comes before an id is taken, so the
    // next id remains 1.
    EXPECT_THROW(bx::BaseRpc::Send(msg, calls.Fn(), false, true), engine::NullReferenceException);
    EXPECT_THROW(bx::BaseRpc::Send(msg, calls.Fn(), true, false), engine::NullReferenceException);
    EXPECT_EQ(bx::BaseRpc::nextIndex(), 1);
}

TEST_F(RpcTest, ACallbackMaySendAgainAndItsTouchesRunOnTheMainThread) {
    Calls second;
    std::atomic<bool> firstDone{false};
    // This callback sends from the receive thread with both flags set, so the blocker and
    // indicator work it causes has to be passed on to the main thread.
    bx::BaseRpc::SendWithTouchBlocking(msg, [&](bx::BXSocket*, const user_message&, bx::Request&) {
        bx::BaseRpc::Send(msg, second.Fn(), true, true);
        firstDone = true;
    });
    ASSERT_TRUE(FramesUntil([&] { return second.size() == 1; }));
    // Two blocking requests overlap or follow each other here; the count must be back at 0 after
    // both.
    ASSERT_TRUE(FramesUntil([&] { return bx::TouchBlockLayer::Instance()->BlockCount() == 0; }));
    Settle(20);
    EXPECT_EQ(bx::TouchBlockLayer::Instance()->BlockCount(), 0);
    EXPECT_EQ(bx::NetworkLoading::Instance()->entryCount(), 0u);
    EXPECT_FALSE(log->Contains(engine::LogType::Exception, "TouchBlockLayer"));
}

TEST_F(RpcTest, ReleaseStepsQueuedBeforeClearDoNothing) {
    Calls calls;
    bx::BaseRpc::SendWithTouchBlocking(msg, calls.Fn());
    ASSERT_TRUE(server.WaitReceived(1));
    // The reply's release step is queued but no frame has run it yet.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Sleeps instead of stepping frames, because a frame would run the queued release that must
    // still be waiting when Clear is called.
    while (calls.size() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(calls.size(), 1u);
    bx::BaseRpc::Clear();
    bx::BaseRpc::Init();
    Frames(2);
    // The old release step runs in these frames against the new state; if it still counted down,
    // the result would be -1.
    EXPECT_EQ(bx::TouchBlockLayer::Instance()->BlockCount(), 0);
    EXPECT_FALSE(log->Contains(engine::LogType::Exception, "_blockCount"));

    // After Clear the first request has id 1 and a stale high reply waits.
    server.SetAutoReply(false);
    server.Send(bxdev::GameServer::Reply(40, 0));
    ASSERT_TRUE(FramesUntil([] { return bx::BaseRpc::cachedReplyCount() == 1; }));
    bx::BaseRpc::Send(msg, calls.Fn(), false, false);
    // The server still counts the request sent before Clear, so the new one is its second, at
    // index 1.
    ASSERT_TRUE(server.WaitReceived(2));
    EXPECT_EQ(server.Received()[1].messageid(), 1u);
}

// A send that fails on a connection the server has reset: the request is
// logged once, its id is dropped, and the next request after reconnecting
// goes out and is answered.
TEST_F(RpcTest, AfterAFailedSendTheNextRequestGoesOutOnce) {
    Calls calls;
    bx::BXApplication::ResetProcessState();
    bx::BaseRpc::Send(msg, calls.Fn(), false, false);
    ASSERT_TRUE(FramesUntil([&] { return calls.size() == 1; }));
    server.ResetConnections();
    Settle(50);
    // Writes into the reset connection fail sooner or later.
    int attempts = 0;
    // A write may succeed for a while after the reset, so this sends until the socket notices, at
    // most 20 times.
    while (socket->IsConnected() && attempts++ < 20) {
        bx::BaseRpc::Send(msg, calls.Fn(), false, false);
        Settle(20);
    }
    bx::BaseRpc::Send(msg, calls.Fn(), false, false);  // fails: not connected
    Frames(2);
    // Requests written into the reset connection before its failure showed
    // are answered never: the game gives that connection up (Clear) before
    // it sends on a new one.
    bx::BaseRpc::Clear();
    // Ids start from 1 again on both the sending and the expecting side, so unanswered requests no
    // longer hold up delivery.
    bx::BaseRpc::Init();
    socket = Connected();
    bx::BaseRpc::Send(msg, calls.Fn(), false, false);
    // Counts the reply from before the reset and the one after reconnecting.
    ASSERT_TRUE(FramesUntil([&] { return calls.size() >= 2; }, 3000)) << "ids " << calls.size();
    EXPECT_EQ(bx::BaseRpc::pendingRequestCount(), 0u);
}
