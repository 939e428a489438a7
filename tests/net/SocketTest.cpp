// Connection, frame cutting, errors and closing against the loopback server.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "NetFixture.h"
#include "engine/Exceptions.h"
#include "net/HeartBeat.h"
#include "net/NetworkConfig.h"
#include "net/NetworkHelper.h"

using namespace nettest;
using UserMessage::user_message;

namespace {
// Records what the dispatcher hands to the push hook (receive thread).
struct PushLog {
    // Guards data and threads, which grow on the receive thread while the test thread polls
    // size().
    std::mutex lock;
    std::vector<std::string> data;
    std::vector<std::thread::id> threads;
    void Install() {
        // The hook captures this, so the log has to outlive the dispatching of pushes.
        bx::MessageHandler::set_OnPush([this](bx::BXSocket&, const user_message& m) {
            std::lock_guard<std::mutex> l(lock);
            data.push_back(m.callback().d());
            threads.push_back(std::this_thread::get_id());
        });
    }
    size_t size() {
        std::lock_guard<std::mutex> l(lock);
        return data.size();
    }
    // Hands out a copy made under the lock, so a test can compare it while pushes may still
    // arrive.
    std::vector<std::string> Data() {
        std::lock_guard<std::mutex> l(lock);
        return data;
    }
};

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    // Keeps the order of the parts, so several frames can go out as one block of bytes.
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A port on 127.0.0.1 with nothing listening.
int ClosedPort() {
    // The socket is bound but never put into listening state. Binding reserves a port that is free
    // right now, and closing the socket leaves nobody there to accept a connect.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialising leaves sin_port at 0, which asks the kernel to choose a free port at bind.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // getsockname reads len as the room available and fills in the address, including the port the
    // kernel chose.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // sin_port is in network byte order, while callers pass a plain host-order number.
    return ntohs(a.sin_port);
}
}  // namespace

class SocketTest : public NetFixture {};

TEST_F(SocketTest, ConnectCallsBackOnceOnTheMainThread) {
    auto socket = manager->DefaultSocket();
    // Plain ints are enough, because the callbacks are expected on the thread that runs the
    // frames, which is this one.
    int ok = 0, failed = 0;
    std::thread::id where;
    socket->Connect("127.0.0.1", port, [&] { ++ok; where = std::this_thread::get_id(); },
                    [&](const std::string&) { ++failed; });
    ASSERT_TRUE(FramesUntil([&] { return ok > 0; }));
    // Goes on past the first answer, so that a second callback would still be counted below.
    Settle();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 0);
    // The frames are driven from the test's own thread, so that thread is the main thread here.
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_TRUE(socket->IsConnected());
    EXPECT_TRUE(log->Contains("connect server success!"));
}

TEST_F(SocketTest, ConnectTriesEveryAddressAndReportsTheLastFailureOnce) {
    // Everything refuses: one failure with the socket error text.
    auto socket = manager->DefaultSocket();
    int ok = 0;
    std::vector<std::string> failures;
    socket->Connect("127.0.0.1", ClosedPort(), [&] { ++ok; }, [&](const std::string& e) { failures.push_back(e); });
    ASSERT_TRUE(FramesUntil([&] { return !failures.empty(); }));
    Settle();
    EXPECT_EQ(ok, 0);
    // Comparing whole vectors checks the count and the text together: a second report would fail
    // it too.
    EXPECT_EQ(failures, std::vector<std::string>{"网络链接已断开"});

    // A host that does not resolve: once, as a socket error.
    failures.clear();
    // The .invalid top-level domain is reserved and does not resolve, so this attempt ends in the
    // name lookup and not at a refused port.
    socket->Connect("no-such-host.invalid", port, [&] { ++ok; }, [&](const std::string& e) { failures.push_back(e); });
    // The larger limit leaves room for a slow name lookup.
    ASSERT_TRUE(FramesUntil([&] { return !failures.empty(); }, 15000));
    Settle();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(ok, 0);
}

TEST_F(SocketTest, FirstReachableAddressOfSeveral) {
    // 127.0.0.2 is loopback but nothing listens there; the server is on .1.
    bx::BXSocket::SetResolver([](const std::string&) { return std::vector<std::string>{"127.0.0.2", "127.0.0.1"}; });
    auto socket = manager->DefaultSocket();
    int ok = 0, failed = 0;
    socket->Connect("game.local", port, [&] { ++ok; }, [&](const std::string&) { ++failed; });
    // Stops on either outcome, so a failed connect shows up in the counters below instead of
    // running into the time limit.
    bool done = FramesUntil([&] { return ok + failed > 0; });
    // The resolver is set on the class, not on one socket. It is put back before the ASSERT, which
    // returns from the test on failure and would leave the stub in place for later tests.
    bx::BXSocket::SetResolver(nullptr);
    ASSERT_TRUE(done);
    Settle();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 0);
    int first = log->IndexOf("Try connect server, address = 127.0.0.2:");
    int second = log->IndexOf("Try connect server, address = 127.0.0.1:");
    // Has to hold for the order check to mean anything: if the first line were missing, its index
    // would be negative and any position of the second would pass as later.
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
}

TEST_F(SocketTest, CloseBeforeAConnectIsAnsweredRunsTheFailureCallbackOnce) {
    // A connect that never completes: a blackholed loopback address is not
    // available here, so hold the connect on the resolver instead.
    std::atomic<bool> release{false};
    // The lambda spins until the test thread sets release, so the lookup has to run off the
    // calling thread; otherwise Connect would not return. It captures release by reference, hence
    // the atomic.
    bx::BXSocket::SetResolver([&](const std::string&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Each attempt gets the working server address once released, so an abandoned one could
        // connect as well. That ok stays at 1 shows that its result is dropped.
        return std::vector<std::string>{"127.0.0.1"};
    });
    auto socket = manager->DefaultSocket();
    int ok = 0;
    std::vector<std::string> failures;
    auto onOk = [&] { ++ok; };
    auto onFailed = [&](const std::string& e) { failures.push_back(e); };
    socket->Connect("game.local", port, onOk, onFailed);
    // The lookup is still held, so this Close is what answers the first Connect with a failure.
    socket->Close();
    // A second Connect over a pending one answers the first, then its own.
    socket->Connect("game.local", port, onOk, onFailed);
    // This third Connect supersedes the second, which fails in turn. Only this one is left to
    // succeed after the release.
    socket->Connect("game.local", port, onOk, onFailed);
    release = true;
    ASSERT_TRUE(FramesUntil([&] { return ok == 1; }));
    // Leaves time for the two abandoned attempts to finish, so a late callback from them would be
    // noticed.
    Settle(100);
    bx::BXSocket::SetResolver(nullptr);
    EXPECT_EQ(ok, 1);
    // Two failures: one from Close on the first attempt, one from the third Connect on the second
    // attempt.
    EXPECT_EQ(failures, std::vector<std::string>(2, "网络链接已断开"));
    EXPECT_TRUE(socket->IsConnected());

    // Connected, but closed before the main thread took the answer: it fails.
    socket->Close();
    failures.clear();
    // The server's count includes earlier connections, so the wait below is for one more than the
    // count taken here.
    int accepted = server.AcceptedCount();
    socket->Connect("127.0.0.1", port, onOk, onFailed);
    // Waits for the server without running a frame. The link is made by then, but the success
    // callback has had no chance to run on the main thread.
    ASSERT_TRUE(server.WaitAccepted(accepted + 1));
    socket->Close();
    Settle(100);
    // Still 1 from the first part: the success that was under way is not delivered after Close.
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failures, std::vector<std::string>{"网络链接已断开"});
}

TEST_F(SocketTest, ClearAllSocketsDropsAPendingConnectWithItsCallbacks) {
    std::atomic<bool> release{false};
    bx::BXSocket::SetResolver([&](const std::string&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<std::string>{"127.0.0.1"};
    });
    auto socket = manager->DefaultSocket();
    int ok = 0, failed = 0;
    socket->Connect("game.local", port, [&] { ++ok; }, [&](const std::string&) { ++failed; });
    // Unlike Close, which answers a pending Connect with a failure, clearing drops both callbacks.
    manager->ClearAllSockets();
    // Released only after the clearing, so the lookup returns to a socket that has already been
    // discarded.
    release = true;
    Settle(200);
    bx::BXSocket::SetResolver(nullptr);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(failed, 0);
    // The local shared pointer keeps the old socket object alive, so its state can still be asked
    // after the manager has let go of it.
    EXPECT_FALSE(socket->IsConnected());
    EXPECT_NE(manager->DefaultSocket(), socket);
    EXPECT_FALSE(manager->DefaultSocket()->IsConnected());
}

TEST_F(SocketTest, ClearAllSocketsFromOnErrorReplacesThemAtOnceSoAReconnectHolds) {
    auto socket = Connected();
    // Held outside the handler, so the replacement can be compared with the manager's socket after
    // the handler has returned.
    std::shared_ptr<bx::BXSocket> fresh;
    bool reconnected = false;
    std::string failure;
    // The handler discards the very socket whose error it is handling. The local variable socket
    // still owns that object, so it stays alive while its own hook runs.
    socket->OnError = [&](bx::BXSocket&, const std::string&) {
        manager->ClearAllSockets();
        // Has to be the new socket already. If the clearing were put off to a later frame, this
        // would fetch the old one, and the reconnect would be wiped out with it.
        fresh = manager->DefaultSocket();
        fresh->Connect("127.0.0.1", port, [&] { reconnected = true; }, [&](const std::string& e) { failure = e; });
    };
    server.CloseConnections();
    ASSERT_TRUE(FramesUntil([&] { return reconnected || !failure.empty(); }));
    EXPECT_TRUE(reconnected) << failure;
    EXPECT_NE(fresh, socket);
    // The reconnected socket is still the manager's own, so no late clearing replaced it after the
    // handler returned.
    EXPECT_EQ(manager->DefaultSocket(), fresh);
    EXPECT_TRUE(fresh->IsConnected());
}

TEST_F(SocketTest, CloseCancelsAConnectThatHangs) {
    // A listener with a full backlog that never accepts: later connects get
    // no answer at all.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // As in ClosedPort, port 0 lets the kernel choose, and getsockname below reads the choice
    // back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    // Takes up the listener's queue and stays open until the end of the test, so the queue remains
    // full while the socket under test tries to connect.
    int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a);

    auto socket = manager->DefaultSocket();
    int ok = 0, failed = 0;
    socket->Connect("127.0.0.1", ntohs(a.sin_port), [&] { ++ok; }, [&](const std::string&) { ++failed; });
    Settle(100);
    // A precondition for the rest: had the connect been answered already, the checks below would
    // say nothing about cancelling one.
    ASSERT_EQ(ok + failed, 0) << "the connect was expected to hang";
    auto t0 = std::chrono::steady_clock::now();
    engine::Object::DestroyImmediate(managers);  // the manager's destruction closes it
    // The object is destroyed, so the pointer is cleared to keep it from being used again.
    managers = nullptr;
    // The destruction must not sit out the system's connect timeout, which is far longer than a
    // second.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    // The connecting thread may end a little after the destruction returns, so its exit is polled
    // with a deadline of its own.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (bx::BXSocket::LiveThreadCount() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(bx::BXSocket::LiveThreadCount(), 0);
    Settle(20);
    // The cancelled connect reports neither success nor failure, as its owner is gone.
    EXPECT_EQ(ok + failed, 0);
    ::close(filler);
    ::close(listener);
}

TEST_F(SocketTest, SplitAndCoalescedFramesArriveInOrder) {
    PushLog pushes;
    pushes.Install();
    auto socket = Connected();
    auto a = bxdev::GameServer::Frame(bxdev::GameServer::Push("a"));
    auto b = bxdev::GameServer::Frame(bxdev::GameServer::Push("b"));
    auto c = bxdev::GameServer::Frame(bxdev::GameServer::Push("c"));
    auto all = Cat({a, b, c});
    // Two whole frames and half of the third, then the rest; then one frame
    // byte by byte.
    size_t cut = a.size() + b.size() + c.size() / 2;
    // The pause between the chunks lets the receiver see them as separate reads. The first read
    // ends inside frame c, whose beginning has to be kept until the rest arrives.
    server.SendChunks({std::vector<uint8_t>(all.begin(), all.begin() + cut), std::vector<uint8_t>(all.begin() + cut, all.end())}, 30);
    ASSERT_TRUE(FramesUntil([&] { return pushes.size() == 3; }));
    std::vector<std::vector<uint8_t>> bytes;
    auto d = bxdev::GameServer::Frame(bxdev::GameServer::Push("d"));
    // One-byte chunks split even the four-byte header, so the receiver has to wait for a complete
    // header before it can know the length.
    for (uint8_t x : d) bytes.push_back({x});
    server.SendChunks(bytes, 2);
    ASSERT_TRUE(FramesUntil([&] { return pushes.size() == 4; }));
    // The exact list rules out lost, repeated and reordered frames in one check.
    EXPECT_EQ(pushes.Data(), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Pushes are dispatched on the receive thread, not handed over to the main thread first.
    EXPECT_NE(pushes.threads[0], std::this_thread::get_id());
}

TEST_F(SocketTest, LargeFrameGrowsTheReceiveBuffer) {
    PushLog pushes;
    pushes.Install();
    auto socket = Connected();
    // Chosen to need several growth steps. Doubling from 131072 gives 262144, 524288 and 1048576,
    // and 600000 characters do not fit into 524288.
    std::string big(600000, 'z');
    server.Send(bxdev::GameServer::Push(big));
    ASSERT_TRUE(FramesUntil([&] { return pushes.size() == 1; }));
    // Compares sizes only, so that a failure does not print 600000 characters.
    EXPECT_EQ(pushes.Data()[0].size(), big.size());
    EXPECT_TRUE(log->Contains("[recvThread]expandReceiveBuff, size=131072, sizeAfterExpand=262144"));
    EXPECT_TRUE(log->Contains("sizeAfterExpand=1048576"));
}

// One way to break the connection from the server's side, with the start of the text that OnError
// should then receive.
struct ErrorCase {
    const char* name;
    std::function<void(bxdev::GameServer&)> act;
    // Only a prefix: the reported error may go on after it.
    std::string text;
};

TEST_F(SocketTest, ReceiveErrorsReachOnErrorWithTheirTexts) {
    // The raw frames begin with a big-endian header whose 0x08 bit in the first byte marks
    // protobuf. Without it, 00 00 00 01 counts as the old JSON form. 08 A0 00 01 leaves 0xA00001 =
    // 10485761, one above the limit of 10485760. 88 00 00 01 leaves 0x80000001, which is
    // -2147483647 as a signed number. FF FF has a legal length of 2, but as a protobuf tag it is a
    // varint that does not end.
    const ErrorCase cases[] = {
        {"server close", [](bxdev::GameServer& s) { s.CloseConnections(); }, "服务器连接已断开。"},
        {"reset", [](bxdev::GameServer& s) { s.ResetConnections(); }, "网络链接已断开"},
        {"json header", [](bxdev::GameServer& s) { s.SendRaw({0x00, 0x00, 0x00, 0x01, 0x7B}); },
         "Don't support Json any more! Use protobuffer instead!"},
        {"illegal length", [](bxdev::GameServer& s) { s.SendRaw({0x08, 0xA0, 0x00, 0x01}); },
         "illegal packageLen: 10485761"},
        {"negative length", [](bxdev::GameServer& s) { s.SendRaw({0x88, 0x00, 0x00, 0x01}); },
         "illegal packageLen: -2147483647"},
        {"garbage envelope", [](bxdev::GameServer& s) { s.SendRaw({0x08, 0x00, 0x00, 0x02, 0xFF, 0xFF}); },
         "Failed to parse user_message"},
        {"close mid-frame", [](bxdev::GameServer& s) {
             // Announces nine payload bytes and sends two, so the receiver is left waiting inside
             // a frame.
             s.SendRaw({0x08, 0x00, 0x00, 0x09, 0x08, 0x04});
             // Gives the receiver time to take in the partial frame before the connection ends.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             s.CloseConnections();
         }, "服务器连接已断开。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each error ends its connection, so every case begins with a new one.
        auto socket = Connected();
        std::vector<std::string> errors;
        int closes = 0;
        socket->OnError = [&](bx::BXSocket&, const std::string& e) { errors.push_back(e); };
        socket->OnClose = [&](const std::string&) { ++closes; };
        c.act(server);
        ASSERT_TRUE(FramesUntil([&] { return !errors.empty(); }));
        Settle(20);
        // An ASSERT, because the next check reads errors[0].
        ASSERT_EQ(errors.size(), 1u);
        // rfind with start position 0 can only match at the very beginning, which makes this a
        // prefix test.
        EXPECT_EQ(errors[0].rfind(c.text, 0), 0u) << errors[0];
        // A receive error goes to OnError alone; OnClose is left for a deliberate Close.
        EXPECT_EQ(closes, 0);
        EXPECT_TRUE(FramesUntil([&] { return log->Contains("Recv thread exit"); }));
        // Both hooks capture this round's locals by reference, so they are detached before those
        // go out of scope.
        socket->OnError = nullptr;
        socket->OnClose = nullptr;
        socket->Close();
    }
}

TEST_F(SocketTest, EnvelopesBeforeABadFrameAreStillDispatched) {
    PushLog pushes;
    pushes.Install();
    auto socket = Connected();
    std::vector<std::string> errors;
    socket->OnError = [&](bx::BXSocket&, const std::string& e) { errors.push_back(e); };
    // A good frame, a JSON one and another good one in a single block. Parsing must stop at the
    // bad header and not go on to the frame behind it.
    auto bytes = Cat({bxdev::GameServer::Frame(bxdev::GameServer::Push("before")), {0x00, 0x00, 0x00, 0x01, 0x7B},
                      bxdev::GameServer::Frame(bxdev::GameServer::Push("after"))});
    server.SendRaw(bytes);  // one read
    ASSERT_TRUE(FramesUntil([&] { return !errors.empty(); }));
    // The push is recorded on the receive thread before that thread meets the bad header, so it is
    // already in the log once the error has reached the main thread.
    EXPECT_EQ(pushes.Data(), std::vector<std::string>{"before"});
    EXPECT_EQ(errors[0], "Don't support Json any more! Use protobuffer instead!");
}

TEST_F(SocketTest, IgnoreRecvErrorOnceSwallowsOnlyTheNextError) {
    auto socket = Connected();
    std::vector<std::string> errors;
    socket->OnError = [&](bx::BXSocket&, const std::string& e) { errors.push_back(e); };
    // Has to be set before the server closes, as it applies to the next receive error.
    socket->IgnoreRecvErrorOnce();
    server.CloseConnections();
    // With OnError kept silent, the log line is the only sign that the error took place, so the
    // wait is on the log.
    ASSERT_TRUE(FramesUntil([&] { return log->Contains(engine::LogType::Error, "[RecvThread] 服务器连接已断开。"); }));
    Settle();
    EXPECT_TRUE(errors.empty());
    // A second connection with no new call to IgnoreRecvErrorOnce: the first error has used up the
    // exemption, so this one must get through.
    socket = Connected();
    socket->OnError = [&](bx::BXSocket&, const std::string& e) { errors.push_back(e); };
    server.CloseConnections();
    ASSERT_TRUE(FramesUntil([&] { return !errors.empty(); }));
}

TEST_F(SocketTest, CloseWithReasonEndsQuietlyThenCallsOnClose) {
    auto socket = Connected();
    std::vector<std::string> errors, closes;
    socket->OnError = [&](bx::BXSocket&, const std::string& e) { errors.push_back(e); };
    socket->OnClose = [&](const std::string& r) { closes.push_back(r); };
    socket->Close("bye");
    // Checked without running a frame: on the main thread, OnClose is called before Close returns.
    EXPECT_EQ(closes, std::vector<std::string>{"bye"});
    EXPECT_FALSE(socket->IsConnected());
    Settle();
    // The receive thread ends because of the local Close, and that must not be reported as a lost
    // connection.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(log->Contains("close socket for reaseon: bye"));
    EXPECT_TRUE(log->Contains("close socket finish"));
    // Absent when the receive thread ended within the time Close waits for it.
    EXPECT_FALSE(log->Contains("close socket timeout!"));
    // On an idle socket only the warning.
    log->Clear();
    socket->Close();
    EXPECT_TRUE(log->Contains(engine::LogType::Warning, "try to close socket, but the socket is null!"));
}

TEST_F(SocketTest, CloseOnTheReceiveThreadDoesNotWaitForItself) {
    auto socket = Connected();
    std::atomic<bool> closed{false};
    // Written on the receive thread before closed is set. The atomic store and load order the two,
    // so the test may read it once it has seen closed as true.
    std::chrono::steady_clock::duration took{};
    bx::MessageHandler::set_OnPush([&](bx::BXSocket& s, const user_message&) {
        auto t0 = std::chrono::steady_clock::now();
        // Runs inside the hook, on the very thread whose end Close normally waits for. Waiting
        // here could only run into the timeout.
        s.Close("from the receive thread");
        took = std::chrono::steady_clock::now() - t0;
        closed = true;
    });
    server.Send(bxdev::GameServer::Push("x"));
    ASSERT_TRUE(FramesUntil([&] { return closed.load(); }));
    Settle();
    // Well below the full wait, so a Close that waited for itself would fail this.
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_FALSE(log->Contains("close socket timeout!"));
}

TEST_F(SocketTest, ReconnectStartsFromCleanState) {
    PushLog pushes;
    pushes.Install();
    auto socket = Connected();
    // Half a frame stays in the first connection's buffer.
    auto f = bxdev::GameServer::Frame(bxdev::GameServer::Push("stale"));
    // Five bytes are the four-byte header and one payload byte, so the receiver knows the length
    // but cannot finish the frame.
    server.SendRaw(std::vector<uint8_t>(f.begin(), f.begin() + 5));
    // Lets the partial frame reach the receive buffer before the connection is replaced.
    Settle(30);
    socket = Connected();
    server.Send(bxdev::GameServer::Push("fresh"));
    ASSERT_TRUE(FramesUntil([&] { return pushes.size() >= 1; }));
    Settle(30);
    // If the five bytes had survived, the start of the new frame would have been taken as the
    // remainder of "stale", and "fresh" would not come out as a push.
    EXPECT_EQ(pushes.Data(), std::vector<std::string>{"fresh"});
}

TEST_F(SocketTest, WritingToAClosedPeerIsAnErrorNotASignal) {
    auto socket = Connected();
    std::vector<std::string> errors;
    socket->OnError = [&](bx::BXSocket&, const std::string& e) { errors.push_back(e); };
    server.CloseConnections();
    ASSERT_TRUE(FramesUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], "服务器连接已断开。");
    // The server's side is gone: the first write meets a reset, the next
    // one a broken pipe, which must not raise SIGPIPE.
    user_message m;
    m.set_opcode(UserMessage::ClientHeartBeat);
    bool failed = false;
    // The first write may still succeed, because the kernel accepts the data before the peer's
    // reset comes back. Hence up to 50 tries, 5 ms apart.
    for (int i = 0; i < 50 && !failed; ++i) {
        failed = !socket->SendEnvelope(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(socket->IsConnected());
    ASSERT_TRUE(FramesUntil([&] { return errors.size() >= 2; }));
    // The failed send is reported separately from the receive error, with a text of its own.
    EXPECT_EQ(errors[1], "网络链接已断开");
}

TEST_F(SocketTest, SendToAPeerThatStopsReadingIsBounded) {
    auto socket = Connected();
    std::vector<std::string> errors;
    socket->OnError = [&](bx::BXSocket&, const std::string& e) { errors.push_back(e); };
    // The server stops taking data, so the kernel buffers fill and the send can make no further
    // progress.
    server.SetSilent(true);
    bx::BXSocket::SetSendTimeout(200);
    user_message m;
    m.set_opcode(UserMessage::ReqNeedCallback);
    // 8 << 20 is 8388608 bytes: below the frame limit of 10485760, so the frame can be built, yet
    // too much for the socket buffers to swallow whole.
    m.mutable_call()->set_data(std::string(8 << 20, 'q'));
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket->SendEnvelope(m));
    // The bound is far above the 200 ms timeout to allow for a slow machine, but still catches a
    // send that hangs.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    // A timed-out send gives up the connection as well, not just this one frame.
    EXPECT_FALSE(socket->IsConnected());
    ASSERT_TRUE(FramesUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], "网络链接已断开");
    EXPECT_TRUE(log->Contains("send timeout after 200 ms"));
}

TEST_F(SocketTest, SendWithoutALinkReportsSocketIsNull) {
    auto socket = manager->DefaultSocket();
    std::vector<std::string> errors;
    socket->OnError = [&](bx::BXSocket&, const std::string& e) { errors.push_back(e); };
    bx::ByteArray frame(16);
    // Send takes a finished frame, so an empty envelope is packed first; its content does not
    // matter here.
    bx::NetworkHelper::CreateSendBuf(frame, user_message());
    EXPECT_FALSE(socket->Send(frame));
    // The error is queued for the main thread, so OnError runs with the next frame and not inside
    // Send.
    Frames(1);
    EXPECT_EQ(errors, std::vector<std::string>{"socket is null!"});
}

TEST_F(SocketTest, EncryptedFramesCarryBothFlagsAndReachTheServer) {
    auto socket = Connected();
    // A process-wide switch. It is turned off again before the first ASSERT, so that a failed send
    // cannot leave encryption on for other tests.
    bx::NetworkConfig::EnableEncrypt = true;
    user_message m;
    m.set_opcode(UserMessage::ReqNeedCallback);
    m.set_messageid(3);
    m.mutable_call()->set_data("secret");
    bx::ByteArray frame(16);
    bx::NetworkHelper::CreateSendBuf(frame, m);
    bool sent = socket->Send(frame);
    bx::NetworkConfig::EnableEncrypt = false;
    ASSERT_TRUE(sent);
    // 0x18 is 0x10 | 0x08: the encryption bit next to the protobuf bit, both in the first header
    // byte.
    EXPECT_EQ(frame.GetBuf()[0] & 0x18, 0x18);
    ASSERT_TRUE(server.WaitReceived(1));
    // The server gets the plain text back, so the sender's flag and its XOR agree with what the
    // server undoes.
    EXPECT_EQ(server.Received()[0].call().data(), "secret");
}

TEST_F(SocketTest, MainThreadActionsRunInOrderAndLateOnesNextFrame) {
    auto socket = manager->DefaultSocket();
    std::vector<int> ran;
    socket->RunInMainThread([&] {
        ran.push_back(1);
        // Queued while the queue is being run, so it has to wait for the next frame. Otherwise an
        // action that keeps queueing itself could hold up a frame forever.
        socket->RunInMainThread([&] { ran.push_back(3); });
    });
    // Sits between two good actions to show that an exception is logged and does not stop those
    // behind it.
    socket->RunInMainThread([&] { throw engine::InvalidOperationException("boom"); });
    socket->RunInMainThread([&] { ran.push_back(2); });
    // Refused at the call itself: the error is in the log before any frame has run.
    socket->RunInMainThread(nullptr);
    EXPECT_TRUE(log->Contains(engine::LogType::Error, "action is null"));
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(log->Contains("Failed to handle messages in MainThread"));
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(SocketTest, ManagerSocketsAndReplacement) {
    auto first = manager->DefaultSocket();
    EXPECT_EQ(first->Name(), "socket_0");
    // Only index 0 exists, so 1 is the first index out of range.
    EXPECT_THROW(manager->GetSocket(1), engine::IndexOutOfRangeException);
    // Set only to show below that the replacement starts without the old socket's hooks.
    first->OnError = [](bx::BXSocket&, const std::string&) {};
    manager->ClearAllSockets();
    auto second = manager->DefaultSocket();
    EXPECT_NE(first, second);
    EXPECT_FALSE(second->OnError);
    EXPECT_FALSE(second->IsConnected());
    EXPECT_TRUE(log->Contains("Clear all sockets"));
    engine::Object::DestroyImmediate(managers);
    managers = nullptr;
    // After the destruction TryInstance gives null and does not bring a new manager into being.
    EXPECT_EQ(bx::BXSocketManager::TryInstance(), nullptr);
}

using SocketManagerAlone = bxtest::EngineFixture;

TEST_F(SocketManagerAlone, GetSocketBeforeSocketsExist) {
    auto* go = engine::GameObject::Create("Managers");
    // Deactivated before the component is added, so the manager has not created its sockets when
    // GetSocket is called.
    go->SetActive(false);
    auto* m = go->AddComponent<bx::BXSocketManager>();
    try {
        m->GetSocket(0);
        // Reached only if GetSocket did not throw.
        FAIL();
    } catch (const engine::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Should create sockets first!");
    }
}
