// The network layer's surface from C# (csharp/SurfaceTests/Net.cs), on a
// loopback game server and HTTP server.
#include <httplib.h>

#include "SurfaceFixture.h"
#include "devserver/GameServer.h"
#include "net/BXServerConfig.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "ui/TouchBlockLayer.h"

namespace {

// Each test has a game server of its own on the loopback address. It starts after the engine and
// stops before it, and the tests connect only when they call Connect.
class NetSurfaceTest : public surfacetest::SurfaceFixture {
protected:
    NetSurfaceTest() : SurfaceFixture("SurfaceNetTests") {}
    void Connect() {
        Run("Requests", "Connect", {std::string("127.0.0.1"), server.port()});
        // The connected callback runs on a frame after the connect thread's success.
        std::string taken;
        // Each read empties the taken text, so the pieces are gathered over the frames. The
        // comparison is with the whole text, so any other event before the connection makes the
        // wait fail.
        ASSERT_TRUE(FramesUntil([&] { return (taken += Text("Requests", "Taken")) == "connected"; })) << taken;
        ASSERT_TRUE(Flag("Requests", "IsConnected"));
    }
    void SetUp() override {
        SurfaceFixture::SetUp();
        // Port 0 leaves the choice of a free port to the system, so runs do not clash; the tests
        // ask the server for the port it got.
        server.Start(0);
    }
    void TearDown() override {
        server.Stop();
        SurfaceFixture::TearDown();
    }
    bxdev::GameServer server;
};

TEST_F(NetSurfaceTest, EnvelopesAndBuffersBuiltInCSharp) {
    Run("Envelopes", "Buffers");
    Run("Envelopes", "RoundTrip");
}

TEST_F(NetSurfaceTest, ARequestIsOneObjectFromSendToItsReply) {
    // The server stays silent so that the test can choose the reply's id and contents itself.
    server.SetAutoReply(false);
    Run("Requests", "Init");
    Connect();
    Run("Requests", "SendOne", {std::string("hello"), std::string("first request")});
    EXPECT_TRUE(Logged("send [1] - Demo@Say: first request")) << AllLogged();
    // The request arrives on the server's side some time after the send. Ending the test on a
    // failure here also keeps the index below from reading an empty list.
    ASSERT_TRUE(server.WaitReceived(1));
    EXPECT_EQ(server.Received()[0].call().funcname(), "Say");
    // The reply carries id 1, the number 77 and the request's own data, which the callback reports
    // as "1:hello:77".
    server.Send(bxdev::GameServer::Reply(1, 77, server.Received()[0].call().data()));
    ASSERT_TRUE(FramesUntil([&] { return Text("Requests", "SameRequest").size() > 0; }));
    EXPECT_EQ(Text("Requests", "Taken"), "error hook 1,1:hello:77");
    // The object the send returned must be the very one that the hook and the callback are given.
    EXPECT_EQ(Text("Requests", "SameRequest"), "True True");
}

// Replies built in C# go through the ordered delivery: an early one waits.
TEST_F(NetSurfaceTest, RepliesBuiltInCSharpAreDeliveredInIdOrder) {
    server.SetAutoReply(false);
    Run("Requests", "Init");
    Connect();
    Run("Requests", "Send", {std::string("one")});
    Run("Requests", "Send", {std::string("two")});
    ASSERT_TRUE(server.WaitReceived(2));
    // Reply 2 comes while reply 1 is still due, so it is held back and nothing is reported. When
    // reply 1 arrives, both are delivered, 1 and then 2.
    Run("Requests", "DeliverBuilt", {uint32_t{2}, std::string("second"), uint64_t{20}});
    EXPECT_EQ(Text("Requests", "Taken"), "");
    Run("Requests", "DeliverBuilt", {uint32_t{1}, std::string("first"), uint64_t{10}});
    EXPECT_EQ(Text("Requests", "Taken"), "1:first:10,2:second:20");
}

TEST_F(NetSurfaceTest, SendRefusesBadRequestsBeforeTakingAnId) {
    Run("Requests", "Errors");
}

TEST_F(NetSurfaceTest, CloseWithAReasonReachesTheCloseHook) {
    Run("Requests", "Init");
    Connect();
    Run("Sockets", "Hooks");
    Run("Sockets", "Close", {std::string("done")});
    // The close hook is checked after a frame has been stepped, with the reason passed to the
    // close.
    Frames(1);
    EXPECT_EQ(Text("Sockets", "Taken"), "closed done");
}

TEST_F(NetSurfaceTest, HttpGetAnswersResultOrError) {
    httplib::Server http;
    http.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
    // One request per connection, so the server thread is not held by an idle connection when it
    // is told to stop.
    http.set_keep_alive_max_count(1);
    int port = http.bind_to_any_port("127.0.0.1");
    // This call blocks until the server is stopped, so it needs its own thread. The port is
    // already bound by then, and a request made before the thread runs waits in the queue.
    std::thread serve([&] { http.listen_after_bind(); });
    Run("Http", "Get", {"http://127.0.0.1:" + std::to_string(port) + "/ok"});
    std::string taken;
    // Not an ASSERT: returning early would destroy a thread that is still joinable, which ends the
    // whole process. The stop must also come before the join, or the join would wait forever.
    EXPECT_TRUE(FramesUntil([&] { return !(taken += Text("Http", "Taken")).empty(); }));
    // The answer is the body and then the error, which is null on success.
    EXPECT_EQ(taken, "fine|null");
    http.stop();
    serve.join();
}

TEST_F(NetSurfaceTest, TheServerAddressesAreTheNativeOnes) {
    using C = bx::BXServerConfig;
    // C# writes a bool as "True" or "False", so the native flag is spelled the same way.
    EXPECT_EQ(Text("Addresses", "All"), std::string(C::GetServerListOnOff() ? "True" : "False") + "\n" +
                                            C::GetServerListUrl() + "\n" + C::GetServerNoticeUrl("7") + "\n" +
                                            C::GetServerDeviceUrl() + "\n" + C::GetUpdateUrl());
}

// A write that fails: the sender gets no request, each request keeps an id
// of its own (one "send [n]" line each), and after reconnecting the next
// request goes out and is answered.
TEST_F(NetSurfaceTest, AFailedSendGivesNoRequestAndTheNextTakesTheNextId) {
    Run("Requests", "Init");
    Connect();
    Run("Sockets", "Hooks");
    ASSERT_TRUE(server.WaitAccepted(1));
    // The reset must hit a live connection, so the test first waits until the server counts one as
    // open.
    ASSERT_TRUE(FramesUntil([&] { return server.OpenCount() == 1; }));
    server.ResetConnections();
    // Waits until the client has noticed the loss, so the sends below meet a broken connection.
    ASSERT_TRUE(FramesUntil([&] { return Text("Sockets", "Taken").find("error") != std::string::npos; }));
    EXPECT_EQ(Text("Requests", "TrySend", {std::string("lost")}), "null");
    Frames(2);
    EXPECT_EQ(Text("Requests", "TrySend", {std::string("also lost")}), "null");
    Frames(2);
    EXPECT_EQ(CountLogged("send [1] - Demo@Say"), 2) << AllLogged();  // the debug line and the failure
    EXPECT_EQ(CountLogged("send [2] - Demo@Say"), 2);
    EXPECT_TRUE(Logged("send [2] - Demo@Say failed: the request is dropped"));
    // A dropped request must not leave its touch block behind, or the screen would stay locked.
    EXPECT_EQ(bx::TouchBlockLayer::Instance()->BlockCount(), 0);
    Run("Requests", "Connect", {std::string("127.0.0.1"), server.port()});
    ASSERT_TRUE(FramesUntil([&] { return Flag("Requests", "IsConnected"); }));
    // The two failed sends used up ids 1 and 2, and reconnecting does not start the count again.
    EXPECT_EQ(Text("Requests", "TrySend", {std::string("after")}), "3");
    std::string taken;
    // The match stops after the second colon because the last part is the server's own number,
    // which the test does not set.
    ASSERT_TRUE(FramesUntil([&] { return (taken += Text("Requests", "Taken")).find("3:after:") != std::string::npos; }))
        << taken;
    EXPECT_EQ(bx::BaseRpc::pendingRequestCount(), 0u);
    // Delivery must skip the lost ids 1 and 2: after reply 3 the next expected id is 4. If it
    // still waited for 1, reply 3 would be held back.
    EXPECT_EQ(bx::BaseRpc::expectedIndex(), 4);
}

}  // namespace
