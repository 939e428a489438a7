#pragma once
// One TCP connection to the game server.
//
// Threads: Connect starts a connect thread (name look-up, non-blocking
// connect that Close can cancel); a successful connect starts the receive
// thread, which reads, cuts frames, parses envelopes and hands each to
// MessageHandler in arrival order. Everything meant for the main thread goes
// through RunInMainThread and runs in Update, once per frame.
//
// Each Connect makes a fresh connection state (descriptor, wake-up
// descriptor, receive buffer, parsed envelopes): a receive or
// connect thread of an earlier connection can never touch a later one, and
// results of a cancelled connect are dropped.
//
// Objects are held by shared_ptr (the socket manager owns them; the network
// threads keep them alive while they run).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Delegate.h"
#include "net/ByteArray.h"
#include "user_message.pb.h"

namespace bx {

class HeartBeat;
struct SocketLink;
struct SocketErrorText;

class BXSocket : public std::enable_shared_from_this<BXSocket> {
public:
    using ConnectFailedCallback = engine::Delegate<void(const std::string&)>;
    using CloseHook = engine::Delegate<void(const std::string&)>;
    using ErrorHook = engine::Delegate<void(BXSocket&, const std::string&)>;

    // Idle seconds (unscaled) before the socket sends a heartbeat.
    static constexpr float IdleTimeToSendHeartBeat = 30.0f;
    // Seconds of real time Close waits for the receive thread.
    static constexpr int CloseWaitMilliseconds = 3000;

    BXSocket(std::string name, std::shared_ptr<HeartBeat> heartBeat);
    ~BXSocket();
    BXSocket(const BXSocket&) = delete;
    BXSocket& operator=(const BXSocket&) = delete;

    // Main thread. Closes any earlier link and starts connecting. Exactly
    // one of the callbacks later runs on the main thread, in the socket's
    // per-frame pass: a Close (or another Connect) before the connection was
    // answered runs the failure callback with the socket error text. The
    // callbacks go with the socket object when it is dropped first
    // (ClearAllSockets, the manager's destruction).
    void Connect(const std::string& host, int port, engine::Action onConnected, ConnectFailedCallback onConnectFailed);
    // Any thread. Ends the link (cancelling a pending connect) and waits up
    // to 3 s for the receive thread, except on the receive thread itself.
    // With a reason, OnClose(reason) runs afterwards on this thread.
    void Close();
    void Close(const std::string& reason);
    // Any thread; the caller must not hold SendLock(). Writes the frame held
    // in `data` (built by NetworkHelper::CreateSendBuf), bounded by the send
    // time-out. A failure is reported to OnError, closes the socket and
    // gives false.
    bool Send(ByteArray& data);
    // Any thread: builds `envelope` in SendBuf and writes it under the send
    // lock; the lock is released before a failure is reported and the
    // socket closed. A payload above the frame limit throws before anything
    // is written.
    bool SendEnvelope(const UserMessage::user_message& envelope);
    // Any thread. Queues `action` for the next per-frame pass; a null action
    // is refused with the error log "action is null".
    void RunInMainThread(engine::Action action);
    // The same for a plain callable: one whose captures are small and
    // trivially copyable (a few numbers or pointers) is queued without
    // allocating.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, engine::Action> && std::is_invocable_r_v<void, F&>)
    void RunInMainThread(F&& action) {
        Queue(MainAction{nullptr, std::function<void()>(std::forward<F>(action))});
    }
    // Any thread: connected and not closed.
    bool IsConnected() const;
    // Any thread: connecting or connected (a link that Close would end).
    bool HasLink() const { return CurrentLink() != nullptr; }
    // Main thread: queued actions (at most `maxActions`, oldest first; the
    // rest wait for the next step), the idle heartbeat, the heartbeat wait.
    void Update(size_t maxActions = SIZE_MAX);
    void OnApplicationPause(bool pause);
    // Main thread: the answer to our heartbeat arrived.
    void OnHeartBeat();
    // Receive thread: the server's heartbeat arrived; it is echoed at once.
    void OnServerHeartBeat();
    void IgnoreRecvErrorOnce() { _ignoreRecvErrorOnce = true; }
    void CancelIgnoreRecvErrorOnce() { _ignoreRecvErrorOnce = false; }
    void SendWithCompress(ByteArray&) {}
    const std::string& ToString() const { return _name; }
    const std::string& Name() const { return _name; }
    HeartBeat& heartBeat() const { return *_heartBeat; }
    // The buffer frames of this socket are built in; guarded by SendLock().
    ByteArray& SendBuf() { return _sendBuf; }
    std::mutex& SendLock() { return _sendLock; }
    float idleTime() const { return _idleTime.load(); }

    // The text of any socket-level error: translated "网络链接已断开".
    static std::string GetSocketErrorMsg(int error);

    // Milliseconds a frame may take to be written before the send counts as
    // failed (default 10000).
    static void SetSendTimeout(int milliseconds);
    static int SendTimeout();
    // The name look-up: numeric address texts for a host, in the order to
    // try. None (the default) uses the system resolver. Any thread.
    using Resolver = std::function<std::vector<std::string>(const std::string& host)>;
    static void SetResolver(Resolver resolver);
    // Network threads (of every socket) that have not yet ended.
    static int LiveThreadCount();

    // Hooks of the gameplay code; set them on the main thread before
    // connecting.
    CloseHook OnClose;
    ErrorHook OnError;

private:
    friend struct SocketThreads;
    // An action of the main-thread list: a delegate (from the gameplay code)
    // or a plain callable.
    struct MainAction {
        engine::Action delegate;
        std::function<void()> call;
        void operator()() const { delegate ? delegate() : call(); }
    };
    void Queue(MainAction action);
    std::shared_ptr<SocketLink> CurrentLink() const;
    bool IsCurrent(const std::shared_ptr<SocketLink>& link) const;
    void CloseWith(const std::string* reason);
    void AnswerConnect(const std::shared_ptr<SocketLink>& link, const SocketErrorText* failure);
    bool WriteFrame(ByteArray& data, SocketErrorText& error);
    void ReportError(const SocketErrorText& error);
    void FailSend(const SocketErrorText& error);

    std::string _name;
    std::shared_ptr<HeartBeat> _heartBeat;
    mutable std::mutex _lock;  // actions and connect callbacks
    std::vector<MainAction> _actions, _running;
    mutable std::mutex _linkLock;
    std::shared_ptr<SocketLink> _link;
    std::mutex _sendLock;
    ByteArray _sendBuf;
    std::atomic<float> _idleTime{0};
    std::atomic<bool> _ignoreRecvErrorOnce{false};
};

}  // namespace bx
