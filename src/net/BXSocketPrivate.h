#pragma once
// The state of one connection of a BXSocket, shared by the socket and its
// connect and receive threads.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <google/protobuf/arena.h>

#include <memory>

#include "engine/Delegate.h"
#include "net/ByteArray.h"
#include "net/NetworkConfig.h"
#include "user_message.pb.h"

namespace bx {

// An error text as it reaches the hooks: either fixed, or a source text to
// translate on the main thread with "{0}" replaced by `arg`.
struct SocketErrorText {
    std::string text;
    bool translate = false;
    std::string arg;
    std::string detail;  // for the log only

    std::string Resolve() const;  // main thread
    std::string LogText() const;
};

struct SocketLink {
    SocketLink();
    ~SocketLink();  // closes both descriptors

    std::mutex fdLock;  // the descriptor while it is created, shut or closed
    int fd = -1;
    int wakeFd = -1;  // eventfd: Close wakes the connect poll and the receive poll
    std::atomic<bool> forceExit{false};
    std::atomic<bool> connected{false};
    std::u16string key;  // the XOR key at Connect

    // Connect callbacks, under the socket's lock.
    engine::Action onConnected;
    engine::Delegate<void(const std::string&)> onConnectFailed;

    // Receive thread state.
    std::mutex runLock;
    std::condition_variable runChanged;
    bool recvRunning = false;
    std::atomic<std::thread::id> recvThread{};
    ByteArray recvBuf{NetworkConfig::RECV_BUF_SIZE};
    // Envelopes of one read live in the arena until the batch is dispatched;
    // its first block is reused for every read.
    std::vector<char> arenaBlock;
    std::unique_ptr<google::protobuf::Arena> arena;
    std::vector<UserMessage::user_message*> queue;

    void Wake();
};

}  // namespace bx
