#pragma once
// The development game server: TCP on 127.0.0.1, frames of the client's own
// codec (4-byte big-endian header, one user_message).
//
// By default it answers every request (opcode 1) with a reply of the same id
// whose callback carries r = 0, d = the request data, msg = "ok" and ts =
// milliseconds since the epoch; it answers client heartbeats (opcode 5) and
// takes the echo of its own heartbeats (opcode 6) silently.
//
// The scripted mode for tests: auto replies off (replies sent by hand, in
// any order, with any delay), a reorder window, pushes, server heartbeats,
// raw bytes in chosen chunks (split and coalesced frames, garbage headers,
// a close mid-frame), a silent peer that stops reading, a close or a reset.
// All operations act on every open connection unless they say otherwise.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "user_message.pb.h"

namespace bxdev {

class GameServer {
public:
    GameServer();
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Listens on 127.0.0.1:`port` (0: any free port); gives the port.
    int Start(int port = 0);
    void Stop();
    int port() const { return _port; }

    // ---- scripted behaviour ----
    void SetAutoReply(bool on) { _autoReply = on; }
    // Holds auto replies until `window` are waiting, then sends them in
    // reverse order (1: no reordering).
    void SetReorderWindow(int window) { _window = window < 1 ? 1 : window; }
    void SetAnswerHeartBeat(bool on) { _answerHeartBeat = on; }
    // A silent peer reads nothing and answers nothing from now on.
    void SetSilent(bool on) { _silent = on; }
    // Off: received envelopes are not kept (long runs, benchmarks).
    void SetRecording(bool on) { _recording = on; }
    // Non-empty: each connection gets one push carrying `data` right after
    // the reply to its first request (auto replies only). Empty: no push.
    void SetPushAfterFirstRequest(const std::string& data);

    // Envelopes received (all connections, arrival order).
    std::vector<UserMessage::user_message> Received() const;
    // Waits (real time) until at least `count` envelopes were received.
    bool WaitReceived(size_t count, int timeoutMs = 5000) const;
    // Connections accepted so far, and waiting for them.
    int AcceptedCount() const;
    bool WaitAccepted(int count, int timeoutMs = 5000) const;
    int OpenCount() const;

    // A reply for request `id`, optionally with a callback part.
    static UserMessage::user_message Reply(uint32_t id, uint64_t ts, const std::string& data = "");
    static UserMessage::user_message Push(const std::string& data);
    // One frame of the client's codec (header and payload).
    static std::vector<uint8_t> Frame(const UserMessage::user_message& message);

    void Send(const UserMessage::user_message& message);
    void SendServerHeartBeat();
    // Raw bytes, written as the given chunks with `delayMs` between them.
    void SendRaw(const std::vector<uint8_t>& bytes);
    void SendChunks(const std::vector<std::vector<uint8_t>>& chunks, int delayMs);
    // Orderly close (FIN) or a reset (RST) of every open connection.
    void CloseConnections();
    void ResetConnections();

private:
    struct Connection;
    void AcceptLoop();
    void ReadLoop(std::shared_ptr<Connection> c);
    void OnEnvelope(Connection& c, const UserMessage::user_message& m);
    void WriteTo(Connection& c, const std::vector<uint8_t>& bytes);
    std::vector<std::shared_ptr<Connection>> Open() const;

    int _listenFd = -1;
    int _wakeFd = -1;
    int _port = 0;
    std::thread _acceptThread;
    std::vector<std::thread> _readers;
    mutable std::mutex _lock;
    mutable std::condition_variable _changed;
    std::vector<std::shared_ptr<Connection>> _connections;
    std::vector<UserMessage::user_message> _received;
    std::vector<UserMessage::user_message> _held;
    int _accepted = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<bool> _autoReply{true};
    std::atomic<bool> _answerHeartBeat{true};
    std::atomic<bool> _silent{false};
    std::atomic<int> _window{1};
    std::atomic<bool> _recording{true};
    std::string _firstPush;  // under _lock
};

}  // namespace bxdev
