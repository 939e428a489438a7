#pragma once
// The state of one connection of a BXSocket, shared by the socket and its
// connect and receive threads.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <memory>

#include "engine/Delegate.h"
#include "net/ByteArray.h"
#include "net/NetworkConfig.h"
#include "net/NetworkHelper.h"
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
    // Envelopes of one read, in arrival order, until the batch is
    // dispatched. They are parsed into kept messages, so that a read of
    // frames no larger than those before allocates nothing; a message that
    // held a frame above kKeptFrameBytes is let go after its dispatch.
    static constexpr int kKeptFrameBytes = 64 * 1024;
    std::vector<std::unique_ptr<ReusableEnvelope>> kept;
    std::vector<uint8_t> keptLarge;  // per kept message: it held a large frame
    std::vector<const UserMessage::user_message*> queue;
    // The next kept message for a frame of `length` bytes.
    ReusableEnvelope& NextEnvelope(int length);

    void Wake();
};

}  // namespace bx
