// Game-server frames and requests, each figure beside its peer:
//   BM_FrameBuildCut/<size>      frame built in a send buffer and cut from a
//                                receive buffer   vs  BM_BareProtobuf/<size>
//   BM_ReceivedFrames/<size>     pushes of <size> bytes read, cut, parsed and
//                                dispatched by the receive thread of a
//                                connected socket  vs  BM_BareProtobuf/<size>
//   BM_OrderedDelivery/16        replies through BaseRpc::OnGame, each window
//                                of 16 reversed   vs  BM_OrderedDelivery/1
//   BM_RequestRoundTrip          request to callback over loopback (manual
//                                time; a frame after each)  vs  BM_RawEcho, a raw
//                                blocking socket sending the same frame to
//                                the same server (which parses the request
//                                and builds the reply) and parsing the reply
// "allocs/frame" counts heap allocations per frame in steady state (building
// and cutting; for received frames, those of the receive thread),
// "build_allocs/frame" those of building alone; "main_allocs/request" and
// "recv_allocs/request" those of the main thread and of the receive thread
// per round trip.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <thread>

#include "alloc_count.h"
#include "devserver/GameServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "net/BaseRpc.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "net/MessageHandler.h"
#include "net/NetworkConfig.h"
#include "net/NetworkHelper.h"

namespace {

UserMessage::user_message Envelope(size_t bytes) {
    UserMessage::user_message m;
    m.set_opcode(UserMessage::ReqNeedCallback);
    m.set_messageid(1234);
    m.mutable_call()->set_handlename("Game");
    m.mutable_call()->set_funcname("Login");
    size_t overhead = m.ByteSizeLong() + 4;
    m.mutable_call()->set_data(std::string(bytes > overhead ? bytes - overhead : 0, 'x'));
    return m;
}

void BM_FrameBuildCut(benchmark::State& state) {
    auto m = Envelope(static_cast<size_t>(state.range(0)));
    bx::ByteArray send(bx::NetworkConfig::SEND_BUF_SIZE);
    bx::ReusableEnvelope out;  // kept from frame to frame, as the receive loop keeps it
    long before = 0, building = 0;  // this thread's
    int64_t n = 0;
    for (auto _ : state) {
        if (n == 1) before = allocs::Own();
        long b0 = allocs::Own();
        bx::NetworkHelper::CreateSendBuf(send, m);
        if (n >= 1) building += allocs::Own() - b0;
        // Cut and parsed where the bytes lie, as the receive loop does.
        bx::FrameHeader h = bx::NetworkHelper::ReadHeader(send);
        const auto& parsed = bx::NetworkHelper::ParseUserMessage(send, h.length, out);
        send.Offset(h.length);
        send.Shrink();
        benchmark::DoNotOptimize(parsed.messageid());
        ++n;
    }
    state.SetBytesProcessed(n * static_cast<int64_t>(m.ByteSizeLong()));
    state.counters["allocs/frame"] = n > 1 ? double(allocs::Own() - before) / double(n - 1) : 0;
    state.counters["build_allocs/frame"] = n > 1 ? double(building) / double(n - 1) : 0;
}
BENCHMARK(BM_FrameBuildCut)->Arg(32)->Arg(1024)->Arg(1 << 20);

void BM_BareProtobuf(benchmark::State& state) {
    auto m = Envelope(static_cast<size_t>(state.range(0)));
    std::string wire;
    UserMessage::user_message out;
    int64_t n = 0;
    for (auto _ : state) {
        m.SerializeToString(&wire);
        out.ParseFromString(wire);
        benchmark::DoNotOptimize(out.messageid());
        ++n;
    }
    state.SetBytesProcessed(n * static_cast<int64_t>(m.ByteSizeLong()));
}
BENCHMARK(BM_BareProtobuf)->Arg(32)->Arg(1024)->Arg(1 << 20);

// ---- a connected default socket against the dev server ----
// The default socket, connected to one of two loopback servers: `server`
// answers every request, `quiet` none (the ordered-delivery benchmark files
// requests whose replies it makes itself; answers to them coming late would
// upset the ids of the benchmarks after it). In a folder of this process,
// removed at exit.
struct Loopback {
    Loopback() : dir(std::filesystem::temp_directory_path() / ("bx-bench-net-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
        engine::EngineOptions o;
        o.writableFolder = dir.string();
        o.readOnlyFolder = dir.string();
        eng = std::make_unique<engine::Engine>(o);
        server.SetRecording(false);
        port = server.Start(0);
        quiet.SetRecording(false);
        quiet.SetAutoReply(false);
        quiet.Start(0);
        auto* managers = engine::GameObject::Create("Managers");
        manager = managers->AddComponent<bx::BXSocketManager>();
        bx::MessageHandler::set_OnGame(bx::BaseRpc::OnGame);
        socket = manager->DefaultSocket();
        ConnectTo(server);
    }
    ~Loopback() {
        eng.reset();
        server.Stop();
        quiet.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Connects the default socket to `to` unless it is connected there.
    void ConnectTo(bxdev::GameServer& to) {
        if (connectedTo == &to && socket->IsConnected()) return;
        int accepted = to.AcceptedCount();
        bool ok = false;
        socket->Connect("127.0.0.1", to.port(), [&] { ok = true; }, [](const std::string&) {});
        while (!ok) {
            eng->Step(0.001f);
            std::this_thread::yield();
        }
        to.WaitAccepted(accepted + 1);  // the server has the connection too
        connectedTo = &to;
        bx::BaseRpc::Clear();
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    bxdev::GameServer server, quiet;
    bxdev::GameServer* connectedTo = nullptr;
    int port = 0;
    bx::BXSocketManager* manager = nullptr;
    std::shared_ptr<bx::BXSocket> socket;
};
Loopback& Net() {
    static Loopback l;
    return l;
}

// Pushes from the server, 64 to a batch, each dispatched to a push hook that
// notes the receive thread's own allocations.
void BM_ReceivedFrames(benchmark::State& state) {
    auto& net = Net();
    net.ConnectTo(net.server);
    auto push = bxdev::GameServer::Push(std::string(static_cast<size_t>(state.range(0)), 'd'));
    auto frame = bxdev::GameServer::Frame(push);
    std::vector<uint8_t> batch;
    for (int i = 0; i < 64; ++i) batch.insert(batch.end(), frame.begin(), frame.end());
    std::atomic<long> seen{0}, recvAllocs{0};
    bx::MessageHandler::set_OnPush([&](bx::BXSocket&, const UserMessage::user_message&) {
        recvAllocs = allocs::Own();
        ++seen;
    });
    auto sendBatch = [&] {
        long want = seen + 64;
        net.server.SendRaw(batch);
        while (seen < want) std::this_thread::yield();
    };
    for (int i = 0; i < 4; ++i) sendBatch();  // buffers grown
    long before = recvAllocs, frames = seen;
    for (auto _ : state) sendBatch();
    frames = seen - frames;
    state.counters["allocs/frame"] = double(recvAllocs - before) / double(frames);
    state.SetBytesProcessed(frames * static_cast<int64_t>(push.ByteSizeLong()));
    bx::MessageHandler::set_OnPush(nullptr);
}
BENCHMARK(BM_ReceivedFrames)->Arg(32)->Arg(1024)->Arg(60000)->UseRealTime();

struct Ping : bx::IRpcMessage {
    std::string TypeNamespace() const override { return "Game"; }
    std::string TypeName() const override { return "C2S_Ping_Req"; }
    bool SerializeTo(std::string& out) const override {
        out.append(16, 'p');
        return true;
    }
};

void BM_OrderedDelivery(benchmark::State& state) {
    auto& net = Net();
    net.ConnectTo(net.quiet);
    bx::BaseRpc::Clear();
    const int window = static_cast<int>(state.range(0));
    const int batch = 1008;  // 63 windows of 16: well inside the wrap-around order
    Ping ping;
    std::vector<UserMessage::user_message> replies(static_cast<size_t>(batch));
    int64_t delivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int first = bx::BaseRpc::nextIndex();
        for (int i = 0; i < batch; ++i) bx::BaseRpc::Send(ping, nullptr, false, false);
        for (int i = 0; i < batch; ++i) {
            int w = i / window, k = i % window;
            int offset = w * window + (window - 1 - k);  // each window reversed
            int id = (first - 1 + offset) % bx::BaseRpc::MaxRequestId + 1;
            replies[static_cast<size_t>(i)] = bxdev::GameServer::Reply(static_cast<uint32_t>(id), 1);
        }
        state.ResumeTiming();
        for (auto& r : replies) bx::BaseRpc::OnGame(*net.socket, r);
        delivered += batch;
        state.PauseTiming();
        net.eng->Step(0.001f);  // the queued timestamp steps
        state.ResumeTiming();
    }
    state.SetItemsProcessed(delivered);
}
BENCHMARK(BM_OrderedDelivery)->Arg(16)->Arg(1);

void Percentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// Manual time: from the send to the callback (which runs on the receive
// thread while the main thread waits); then one frame runs what the reply
// queued for the main thread.
void BM_RequestRoundTrip(benchmark::State& state) {
    auto& net = Net();
    net.ConnectTo(net.server);
    bx::BaseRpc::Clear();
    Ping ping;
    std::atomic<bool> answered{false};
    std::atomic<long> recvAllocs{0};
    std::chrono::steady_clock::time_point t1;
    bx::Request::CallbackFn done([&](bx::BXSocket*, const UserMessage::user_message&, bx::Request&) {
        t1 = std::chrono::steady_clock::now();
        recvAllocs = allocs::Own();
        answered = true;
        answered.notify_one();
    });
    std::vector<double> us;
    us.reserve(1 << 20);
    auto roundTrip = [&] {
        answered = false;
        auto t0 = std::chrono::steady_clock::now();
        bx::BaseRpc::Send(ping, done, false, false);
        answered.wait(false);
        net.eng->Step(0.0001f);
        return std::chrono::duration<double>(t1 - t0).count();
    };
    for (int i = 0; i < 64; ++i) roundTrip();  // every buffer and list grown
    long main = allocs::Own(), recv = recvAllocs;
    allocs::Trace(true);
    for (auto _ : state) {
        double seconds = roundTrip();
        state.SetIterationTime(seconds);
        us.push_back(seconds * 1e6);
    }
    allocs::Trace(false);
    state.counters["main_allocs/request"] = double(allocs::Own() - main) / double(state.iterations());
    state.counters["recv_allocs/request"] = double(recvAllocs - recv) / double(state.iterations());
    Percentiles(state, us);
}
// Nine runs each: loopback latency swings with the machine's load.
BENCHMARK(BM_RequestRoundTrip)->UseManualTime()->Repetitions(9);

// The same request frame over a raw blocking loopback socket to the same
// server, which parses it and builds the reply; the reply is cut and parsed.
void BM_RawEcho(benchmark::State& state) {
    auto& net = Net();
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(net.port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    UserMessage::user_message m;
    m.set_opcode(UserMessage::ReqNeedCallback);
    m.mutable_call()->set_handlename("Game");
    m.mutable_call()->set_funcname("Ping");
    m.mutable_call()->set_data(std::string(16, 'p'));
    std::vector<uint8_t> frame, back(1 << 16);
    UserMessage::user_message reply;
    uint32_t id = 0;
    std::vector<double> us;
    us.reserve(1 << 20);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        m.set_messageid(++id % 2047 + 1);
        frame = bxdev::GameServer::Frame(m);
        ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        size_t got = 0, need = 4;
        while (got < need) {
            ssize_t n = ::recv(fd, back.data() + got, back.size() - got, 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
            if (need == 4 && got >= 4)
                need = 4 + ((uint32_t{back[0]} << 24 | uint32_t{back[1]} << 16 | uint32_t{back[2]} << 8 | back[3]) &
                            0x07FFFFFF);
        }
        reply.ParseFromArray(back.data() + 4, static_cast<int>(need - 4));
        benchmark::DoNotOptimize(reply.messageid());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        us.push_back(seconds * 1e6);
    }
    ::close(fd);
    Percentiles(state, us);
}
BENCHMARK(BM_RawEcho)->UseManualTime()->Repetitions(9);

}  // namespace

BENCHMARK_MAIN();
