// Game-server frames and requests, each figure beside its peer:
//   BM_FrameBuildCut/<size>      frame built in a send buffer and cut from a
//                                receive buffer   vs  BM_BareProtobuf/<size>
//   BM_OrderedDelivery/16        replies through BaseRpc::OnGame, each window
//                                of 16 reversed   vs  BM_OrderedDelivery/1
//   BM_RequestRoundTrip          request to callback over loopback with the
//                                frame loop spinning   vs  BM_RawEcho
// "allocs/frame" counts heap allocations per frame in steady state (building
// and cutting), "build_allocs/frame" those of building alone.
#include <benchmark/benchmark.h>
#include <google/protobuf/arena.h>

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

#include "devserver/GameServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "net/BaseRpc.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "net/MessageHandler.h"
#include "net/NetworkConfig.h"
#include "net/NetworkHelper.h"

// ---- allocation counter ----
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocs{0};
void* operator new(std::size_t n) {
    ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    // The receive loop parses into an arena whose first block is reused.
    std::vector<char> block(64 * 1024);
    google::protobuf::ArenaOptions options;
    options.initial_block = block.data();
    options.initial_block_size = block.size();
    google::protobuf::Arena arena(options);
    long before = 0, building = 0;
    int64_t n = 0;
    for (auto _ : state) {
        if (n == 1) before = g_allocs;
        long b0 = g_allocs;
        bx::NetworkHelper::CreateSendBuf(send, m);
        if (n >= 1) building += g_allocs - b0;
        // Cut and parsed where the bytes lie, as the receive loop does.
        bx::FrameHeader h = bx::NetworkHelper::ReadHeader(send);
        auto* out = google::protobuf::Arena::CreateMessage<UserMessage::user_message>(&arena);
        bx::NetworkHelper::ParseUserMessage(send, h.length, *out);
        send.Offset(h.length);
        send.Shrink();
        benchmark::DoNotOptimize(out->messageid());
        arena.Reset();
        ++n;
    }
    state.SetBytesProcessed(n * static_cast<int64_t>(m.ByteSizeLong()));
    state.counters["allocs/frame"] = n > 1 ? double(g_allocs - before) / double(n - 1) : 0;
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
struct Loopback {
    Loopback() {
        auto dir = std::filesystem::temp_directory_path() / "bx-bench-net";
        std::filesystem::create_directories(dir);
        engine::EngineOptions o;
        o.writableFolder = dir.string();
        o.readOnlyFolder = dir.string();
        eng = std::make_unique<engine::Engine>(o);
        server.SetRecording(false);
        int port = server.Start(0);
        auto* managers = engine::GameObject::Create("Managers");
        manager = managers->AddComponent<bx::BXSocketManager>();
        bx::MessageHandler::set_OnGame(bx::BaseRpc::OnGame);
        socket = manager->DefaultSocket();
        bool ok = false;
        socket->Connect("127.0.0.1", port, [&] { ok = true; }, [](const std::string&) {});
        while (!ok) {
            eng->Step(0.001f);
            std::this_thread::yield();
        }
        bx::BaseRpc::Clear();
    }
    std::unique_ptr<engine::Engine> eng;
    bxdev::GameServer server;
    bx::BXSocketManager* manager = nullptr;
    std::shared_ptr<bx::BXSocket> socket;
};
Loopback& Net() {
    static Loopback l;
    return l;
}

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
    net.server.SetAutoReply(false);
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
    net.server.SetAutoReply(true);
}
BENCHMARK(BM_OrderedDelivery)->Arg(16)->Arg(1);

void Percentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_RequestRoundTrip(benchmark::State& state) {
    auto& net = Net();
    bx::BaseRpc::Clear();
    Ping ping;
    std::atomic<bool> answered{false};
    bx::Request::CallbackFn done([&](bx::BXSocket*, const UserMessage::user_message&, bx::Request&) { answered = true; });
    std::vector<double> us;
    us.reserve(1 << 20);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        answered = false;
        bx::BaseRpc::Send(ping, done, false, false);
        while (!answered) net.eng->Step(0.0001f);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    Percentiles(state, us);
}
BENCHMARK(BM_RequestRoundTrip)->UseRealTime();

// A blocking echo of the same frame bytes over a raw loopback socket.
void BM_RawEcho(benchmark::State& state) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::thread echo([listener] {
        int c = ::accept(listener, nullptr, nullptr);
        int one = 1;
        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char buf[4096];
        for (;;) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            ::send(c, buf, static_cast<size_t>(n), MSG_NOSIGNAL);
        }
        ::close(c);
    });
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    UserMessage::user_message m;
    m.set_opcode(UserMessage::ReqNeedCallback);
    m.set_messageid(1);
    m.mutable_call()->set_handlename("Game");
    m.mutable_call()->set_funcname("Ping");
    m.mutable_call()->set_data(std::string(16, 'p'));
    auto frame = bxdev::GameServer::Frame(m);
    std::vector<char> back(frame.size());
    std::vector<double> us;
    us.reserve(1 << 20);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        size_t got = 0;
        while (got < frame.size()) {
            ssize_t n = ::recv(fd, back.data() + got, back.size() - got, 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    ::close(fd);
    echo.join();
    ::close(listener);
    Percentiles(state, us);
}
BENCHMARK(BM_RawEcho)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
