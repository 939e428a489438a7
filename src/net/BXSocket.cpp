// BXSocket: connection threads, frame cutting and the main-thread hand-over.
//   [SECTION] texts        error texts and their translation
//   [SECTION] link         per-connection state
//   [SECTION] threads      connect thread, receive thread, one read
//   [SECTION] socket       Connect, Close, Send, Update
#include "net/BXSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "net/BXSocketPrivate.h"
#include "net/Codec.h"
#include "net/HeartBeat.h"
#include "net/MessageHandler.h"
#include "net/NetworkHelper.h"
#include "ui/Lang.h"

namespace bx {

namespace {
// Shared by all sockets of the process. SetSendTimeout raises anything below 1 to 1, so a wait
// can't be given a zero or negative (endless) limit.
std::atomic<int> g_sendTimeoutMs{10000};
std::atomic<int> g_liveThreads{0};
std::mutex g_resolverLock;
BXSocket::Resolver g_resolver;

constexpr const char* kNetworkLost = "网络链接已断开";
constexpr const char* kServerClosed = "服务器连接已断开。";

// `text` is both the message and the key for Lang::Get. The system's description of `err` goes
// into `detail`, which LogText appends and Resolve leaves out, so players see the general message
// while the log names the cause.
SocketErrorText SocketError(int err) {
    SocketErrorText e;
    e.text = kNetworkLost;
    e.translate = true;
    e.detail = std::strerror(err);
    return e;
}
SocketErrorText Fixed(std::string text) {
    SocketErrorText e;
    e.text = std::move(text);
    return e;
}

// The first "{0}" takes the argument; no other brace is read.
std::string FillFirstArg(const std::string& text, const std::string& arg) {
    return engine::FormatLenient(text, {arg}, {.braceEscapes = false, .maxFills = 1});
}

// Waits for `fd` to be ready for `events` or for the wake-up descriptor.
// Gives 1 when ready, 0 on time-out, -1 when woken, -2 on a poll error.
int WaitReady(int fd, short events, int wakeFd, int timeoutMs) {
    // The wake-up descriptor is polled beside the socket, so Close can end a wait that has no time
    // limit. When both are ready, the wake-up wins. An error or hang-up on `fd` also counts as
    // ready: the caller's next system call then gets the actual error.
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int wait = timeoutMs;
        if (timeoutMs >= 0) {
            // After a signal the remaining time is worked out anew, so interruptions don't stretch
            // the limit: with 10000 ms given and a signal after 3000, the next poll gets 7000. A
            // negative `timeoutMs` skips this and waits without limit.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = left.count() < 0 ? 0 : static_cast<int>(left.count());
        }
        int r = ::poll(fds, 2, wait);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -2;
        if (r == 0) return 0;
        if (fds[1].revents) return -1;
        return 1;
    }
}

std::string AddressText(const sockaddr* sa) {
    char text[INET6_ADDRSTRLEN] = {};
    if (sa->sa_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
    else if (sa->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
    return text;
}

// Lives on the stack of a thread's lambda, so the count drops on each way out of the thread
// function, early returns included.
struct ThreadCount {
    ThreadCount() { ++g_liveThreads; }
    ~ThreadCount() { --g_liveThreads; }
};
}  // namespace

// ---- [SECTION] texts --------------------------------------------------------

std::string SocketErrorText::Resolve() const { return translate ? FillFirstArg(Lang::Get(text), arg) : text; }
// Uses the untranslated source text, so log lines read the same in each language. For a refused
// connection this gives the network-lost text followed by the system's description in brackets.
std::string SocketErrorText::LogText() const {
    std::string s = translate ? FillFirstArg(text, arg) : text;
    if (!detail.empty()) s += " (" + detail + ")";
    return s;
}

std::string BXSocket::GetSocketErrorMsg(int) { return Lang::Get(kNetworkLost); }

void BXSocket::SetSendTimeout(int milliseconds) { g_sendTimeoutMs = milliseconds < 1 ? 1 : milliseconds; }
int BXSocket::SendTimeout() { return g_sendTimeoutMs; }
int BXSocket::LiveThreadCount() { return g_liveThreads; }
void BXSocket::SetResolver(Resolver resolver) {
    std::lock_guard<std::mutex> lock(g_resolverLock);
    g_resolver = std::move(resolver);
}

// ---- [SECTION] link ---------------------------------------------------------

SocketLink::SocketLink() {
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    queue.reserve(NetworkConfig::MAX_MESSAGE_IN_QUEUE);
}

// Hands out the slot whose index equals the current queue length, so the caller must push the
// envelope before asking for another; two calls in a row give the same slot. If parsing throws,
// nothing is pushed and the slot is simply used again. Slots outlive a dispatch to save
// allocations, except those marked large here, which Dispatch frees.
ReusableEnvelope& SocketLink::NextEnvelope(int length) {
    size_t i = queue.size();
    if (i == kept.size()) {
        kept.push_back(std::make_unique<ReusableEnvelope>());
        keptLarge.push_back(0);
    } else if (!kept[i]) {
        kept[i] = std::make_unique<ReusableEnvelope>();
    }
    keptLarge[i] = length > kKeptFrameBytes;
    return *kept[i];
}

SocketLink::~SocketLink() {
    if (fd >= 0) ::close(fd);
    if (wakeFd >= 0) ::close(wakeFd);
}

// An eventfd takes writes of exactly eight bytes. The count is not read back by the waits in
// WaitReady, so the descriptor stays readable and later waits on this link end at once as well.
// Callers set forceExit first, so that a woken thread finds it set.
void SocketLink::Wake() {
    if (wakeFd < 0) return;
    uint64_t one = 1;
    ssize_t r;
    do r = ::write(wakeFd, &one, sizeof one);
    while (r < 0 && errno == EINTR);
}

// ---- [SECTION] threads ------------------------------------------------------

struct SocketThreads {
    static void ConnectThread(const std::shared_ptr<BXSocket>& self, const std::shared_ptr<SocketLink>& link,
                              const std::string& host, int port);
    static void OnConnected(const std::shared_ptr<BXSocket>& self, const std::shared_ptr<SocketLink>& link);
    static void ConnectFailed(const std::shared_ptr<BXSocket>& self, const std::shared_ptr<SocketLink>& link,
                              const SocketErrorText& error);
    static void ReceiveThread(const std::shared_ptr<BXSocket>& self, const std::shared_ptr<SocketLink>& link);
    static bool ReadOnce(BXSocket& self, SocketLink& link);
    static void Dispatch(BXSocket& self, SocketLink& link);
    static void Report(BXSocket& self, SocketLink& link, const SocketErrorText& error);
};

// Collects the addresses of the host, then tries them one after another until one accepts. Each
// exit either starts receiving, reports the failure of the last address tried, or stays silent
// because Close has cancelled the link and answers the caller itself.
void SocketThreads::ConnectThread(const std::shared_ptr<BXSocket>& self, const std::shared_ptr<SocketLink>& link,
                                  const std::string& host, int port) {
    engine::Debug::LogFormat("do connect to server - host={0}, port={1}", host, std::to_string(port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    BXSocket::Resolver resolver;
    {
        // The resolver is copied and then called without the lock, so a slow look-up doesn't block
        // SetResolver or the connect threads of other sockets.
        std::lock_guard<std::mutex> lock(g_resolverLock);
        resolver = g_resolver;
    }
    std::vector<std::string> names{host};
    if (resolver) {
        try {
            names = resolver(host);
        } catch (const std::exception&) {
            names.clear();
        }
        // Results of a custom resolver must be numeric addresses. With this flag getaddrinfo
        // rejects a host name instead of asking the system resolver behind the custom one's back.
        hints.ai_flags = AI_NUMERICHOST;
    }
    // Every address of every name, in order; freed when the thread ends.
    std::vector<std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>> owners;
    std::vector<addrinfo*> addresses;
    // This value remains when the resolver throws or gives an empty list, so the failure below
    // still has a description. Otherwise `rc` holds the result for the last name, and one bad name
    // among several is just skipped.
    int rc = EAI_NONAME;
    for (const auto& name : names) {
        addrinfo* one = nullptr;
        do rc = ::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &one);
        while (rc == EAI_SYSTEM && errno == EINTR);
        if (rc != 0) continue;
        owners.emplace_back(one, &::freeaddrinfo);
        for (addrinfo* ai = one; ai; ai = ai->ai_next) addresses.push_back(ai);
    }
    if (addresses.empty()) {
        SocketErrorText e = SocketError(0);
        e.detail = ::gai_strerror(rc);
        ConnectFailed(self, link, e);
        return;
    }
    SocketErrorText last = SocketError(ECONNREFUSED);
    for (addrinfo* ai : addresses) {
        if (link->forceExit) return;
        engine::Debug::LogFormat("Try connect server, address = {0}:{1}", AddressText(ai->ai_addr), std::to_string(port));
        // Non-blocking, so that connect returns at once and the wait can include the wake-up
        // descriptor; a blocking connect could not be cancelled by Close.
        int fd = ::socket(ai->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            last = SocketError(errno);
            continue;
        }
        // The buffer sizes are set before connect because TCP agrees on its window scaling during
        // the handshake; a larger receive buffer set afterwards might not be fully used.
        int one = 1, sendSize = NetworkConfig::SEND_BUF_SIZE, recvSize = NetworkConfig::RECV_BUF_SIZE;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendSize, sizeof sendSize);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &recvSize, sizeof recvSize);
        {
            std::lock_guard<std::mutex> lock(link->fdLock);
            // Checked again under the lock that guards `fd`. Once the descriptor is stored, the
            // link owns it and closes it in its destructor; until then this function has to close
            // it.
            if (link->forceExit) {
                ::close(fd);
                return;
            }
            link->fd = fd;
        }
        int err = 0;
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
            err = errno;
            // An interrupted connect carries on in the background just like one in progress, so it
            // must be waited for, not called again. Being writable only means that the attempt is
            // over; SO_ERROR tells whether it succeeded, with 0 for success.
            if (err == EINPROGRESS || err == EINTR) {
                int ready = WaitReady(fd, POLLOUT, link->wakeFd, -1);
                if (ready == -1 || link->forceExit) return;  // cancelled: the link closes the descriptor
                socklen_t len = sizeof err;
                if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno ? errno : EIO;
            }
        }
        if (err == 0) {
            OnConnected(self, link);
            return;
        }
        last = SocketError(err);
        // The link holds one descriptor at a time, so a failed one is closed before the next
        // address is tried. Setting -1 keeps the link's destructor from closing the same number a
        // second time, when it might already belong to something else.
        std::lock_guard<std::mutex> lock(link->fdLock);
        if (link->fd == fd) {
            ::close(fd);
            link->fd = -1;
        }
    }
    ConnectFailed(self, link, last);
}

void SocketThreads::OnConnected(const std::shared_ptr<BXSocket>& self, const std::shared_ptr<SocketLink>& link) {
    engine::Debug::Log("connect server success!");
    {
        // Set before the thread starts, so that a Close arriving in between waits for the receive
        // thread instead of taking it for ended.
        std::lock_guard<std::mutex> lock(link->runLock);
        link->recvRunning = true;
    }
    link->connected = true;
    // Receiving starts before the connect callback has run, since that waits for the next Update.
    // MessageHandler can therefore get messages on the receive thread while the game has not yet
    // been told of the connection.
    std::thread([self, link] {
        ThreadCount count;
        ReceiveThread(self, link);
    }).detach();
    bool pending;
    {
        std::lock_guard<std::mutex> lock(self->_lock);
        pending = static_cast<bool>(link->onConnected);
    }
    if (!pending) {
        if (!link->forceExit) engine::Debug::LogWarning("lack connecnt callback");  // else Close answered it
        return;
    }
    // The action captures a plain pointer because it is stored in this socket's own list: it can't
    // outlive the socket, whereas a shared_ptr would form a cycle that keeps the socket alive
    // until the action is run.
    BXSocket* socket = self.get();
    self->RunInMainThread([socket, link] { socket->AnswerConnect(link, nullptr); });
}

void SocketThreads::ConnectFailed(const std::shared_ptr<BXSocket>& self, const std::shared_ptr<SocketLink>& link,
                                  const SocketErrorText& error) {
    engine::Debug::LogWarning("connect failed: " + error.LogText());
    if (link->forceExit) return;  // Close has answered the connect
    BXSocket* socket = self.get();
    // `error` is captured by value, since the caller's object is gone by the time Update runs. The
    // address passed on is that of the lambda's copy, valid for the length of the call.
    self->RunInMainThread([socket, link, error] { socket->AnswerConnect(link, &error); });
}

void SocketThreads::ReceiveThread(const std::shared_ptr<BXSocket>& self, const std::shared_ptr<SocketLink>& link) {
    // Stored before the first read, so that a message handler calling Close on this thread is
    // recognised and Close doesn't wait for itself.
    link->recvThread = std::this_thread::get_id();
    try {
        while (!link->forceExit && link->connected) {
            bool goOn = ReadOnce(*self, *link);
            self->_idleTime = 0;
            if (!goOn) break;
        }
    } catch (const std::exception& e) {
        link->connected = false;
        // ReadOnce reports what it knows; anything else ends receiving too.
        if (!link->forceExit) Report(*self, *link, Fixed(e.what()));
    }
    engine::Debug::Log("Recv thread exit");
    {
        // Changed under the lock that Close waits with; otherwise the notification could fall
        // between its check and its sleep, and Close would sit out its whole time limit.
        std::lock_guard<std::mutex> lock(link->runLock);
        link->recvRunning = false;
    }
    link->runChanged.notify_all();
}

// Once Close has set forceExit, errors are the expected result of shutting the socket down, so
// they are logged and not passed to OnError.
void SocketThreads::Report(BXSocket& self, SocketLink& link, const SocketErrorText& error) {
    if (link.forceExit) {
        engine::Debug::Log("[RecvThread]recv thread has force exited!");
        return;
    }
    self.ReportError(error);
}

// One round of receiving: wait, read what is there, cut the complete frames into envelopes, then
// dispatch them together. Gives false when the thread should end. Bytes of an incomplete frame
// stay in the buffer for the next round.
bool SocketThreads::ReadOnce(BXSocket& self, SocketLink& link) {
    ByteArray& buf = link.recvBuf;
    // Room must be made before reading: recv with a size of 0 returns 0, which below would be
    // taken for the server closing the connection.
    if (buf.IsFull()) {
        int before = buf.GetSize();
        buf.AutoExpand(true, 0);
        engine::Debug::LogFormat("[recvThread]expandReceiveBuff, size={0}, sizeAfterExpand={1}", std::to_string(before),
                                 std::to_string(buf.GetSize()));
    }
    // A poll error (-2) is deliberately not singled out: the recv that follows meets the state of
    // the descriptor itself and yields the error to report.
    int ready = WaitReady(link.fd, POLLIN, link.wakeFd, -1);
    if (ready == -1 || link.forceExit) {
        engine::Debug::Log("[RecvThread]force exit socket, recv break");
        return false;
    }
    ssize_t n;
    do n = ::recv(link.fd, buf.GetBuf() + buf.GetLen(), static_cast<size_t>(buf.GetFreeSize()), 0);
    while (n < 0 && errno == EINTR);
    // Saved at once, because later calls such as logging may overwrite errno.
    int err = errno;
    if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) return true;
    if (link.forceExit) {
        engine::Debug::Log("[RecvThread]force exit socket, recv break");
        return false;
    }
    if (n == 0) {
        SocketErrorText e;
        e.text = kServerClosed;
        e.translate = true;
        e.arg = "0";
        Report(self, link, e);
        return false;
    }
    if (n < 0) {
        // A socket error ends the connection state; an orderly close by the
        // server leaves it to the next write (or the gameplay code) to find out.
        link.connected = false;
        Report(self, link, SocketError(err));
        return false;
    }
    buf.SetLen(buf.GetLen() + static_cast<int>(n));
    // Envelopes cut before a bad frame are still dispatched, in order, before
    // the error is reported.
    auto fail = [&](const SocketErrorText& error) {
        Dispatch(self, link);
        Report(self, link, error);
        return false;
    };
    // A frame starts with a 4-byte header, so fewer bytes can't be judged yet.
    while (buf.GetAvailable() > 3) {
        if (link.forceExit) return false;
        FrameHeader h = NetworkHelper::ReadHeader(buf);
        if (h.kind == FrameHeader::Kind::NeedMore) break;
        if (h.kind == FrameHeader::Kind::NotProtobuf) return fail(Fixed(NetworkHelper::NotProtobufText));
        if (h.kind == FrameHeader::Kind::IllegalLength) return fail(Fixed(NetworkHelper::IllegalLengthText(h.length)));
        // ReadHeader has moved the position to the payload. For a frame at offset 0 with 100
        // payload bytes, P is 4, decryption works in place on bytes 4 to 103, and the position is
        // then set to 104, where the next header begins. The error text uses P - 4 to name the
        // start of the frame.
        int P = buf.GetPos();
        if (h.encrypted) Codec::Decrypt(link.key, buf.GetBuf(), P, h.length, buf.GetBuf());
        const UserMessage::user_message* envelope;
        try {
            envelope = &NetworkHelper::ParseUserMessage(buf, h.length, link.NextEnvelope(h.length));
        } catch (const std::exception& e) {
            buf.SetPos(P + h.length);
            return fail(Fixed(std::string(e.what()) + "\n  at NetworkHelper.ParseUserMessage (frame at offset " +
                              std::to_string(P - 4) + ", payload " + std::to_string(h.length) + " bytes)"));
        }
        link.queue.push_back(envelope);
        buf.SetPos(P + h.length);
    }
    Dispatch(self, link);
    buf.Shrink();
    return true;
}

// Runs on the receive thread. An exception from one message is handed to the main thread for
// logging and the next message still goes out. After a Close the remaining envelopes are dropped.
// The queue holds pointers into `kept`, so large envelopes are freed only after the loop, and the
// queue is emptied straight after.
void SocketThreads::Dispatch(BXSocket& self, SocketLink& link) {
    for (auto* envelope : link.queue) {
        if (link.forceExit) break;
        try {
            MessageHandler::OnMessageReceived(self, *envelope);
        } catch (...) {
            auto failure = std::current_exception();
            self.RunInMainThread([failure] { engine::Debug::LogException(failure); });
        }
    }
    for (size_t i = 0; i < link.queue.size(); ++i)
        if (link.keptLarge[i]) link.kept[i].reset();
    link.queue.clear();
}

// ---- [SECTION] socket -------------------------------------------------------

BXSocket::BXSocket(std::string name, std::shared_ptr<HeartBeat> heartBeat)
    : _name(std::move(name)), _heartBeat(std::move(heartBeat)), _sendBuf(NetworkConfig::SEND_BUF_SIZE) {
    // Refused here because Update and the heartbeat methods use the pointer without checking it.
    if (!_heartBeat) throw engine::ArgumentNullException("heartBeat");
    _actions.reserve(8);
    _running.reserve(8);
}

BXSocket::~BXSocket() {
    // Threads hold the socket while they run, so nothing is left to wait for.
    auto link = std::move(_link);
    if (link) {
        link->forceExit = true;
        link->Wake();
    }
}

// Returns a shared copy, so a caller keeps the link and its descriptor alive while using them,
// even if Close or Connect replaces `_link` meanwhile.
std::shared_ptr<SocketLink> BXSocket::CurrentLink() const {
    std::lock_guard<std::mutex> lock(_linkLock);
    return _link;
}

bool BXSocket::IsCurrent(const std::shared_ptr<SocketLink>& link) const {
    std::lock_guard<std::mutex> lock(_linkLock);
    return _link == link;
}

bool BXSocket::IsConnected() const {
    auto link = CurrentLink();
    return link && link->connected && !link->forceExit;
}

void BXSocket::Connect(const std::string& host, int port, engine::Action onConnected,
                       ConnectFailedCallback onConnectFailed) {
    engine::Debug::LogFormat("connect to {0}:{1}", host, std::to_string(port));
    // Ends the earlier link without a reason, so OnClose isn't called. This can hold up the main
    // thread while the old receive thread finishes.
    CloseWith(nullptr);
    auto link = std::make_shared<SocketLink>();
    link->key = Codec::GetBrixKey();
    {
        // The callbacks are in place before the link is published below, so a Close that gets hold
        // of the link also finds the callbacks it has to answer.
        std::lock_guard<std::mutex> lock(_lock);
        link->onConnected = std::move(onConnected);
        link->onConnectFailed = std::move(onConnectFailed);
    }
    {
        std::lock_guard<std::mutex> lock(_linkLock);
        _link = link;
    }
    _idleTime = 0;
    // Without a wake-up descriptor the connect could not be cancelled, so no thread is started.
    // The failure still goes through the action list, so the callback runs in Update and not
    // inside Connect.
    if (link->wakeFd < 0) {
        SocketThreads::ConnectFailed(shared_from_this(), link, SocketError(errno));
        return;
    }
    auto self = shared_from_this();
    std::thread([self, link, host, port] {
        ThreadCount count;
        SocketThreads::ConnectThread(self, link, host, port);
    }).detach();
}

// Main thread: the one answer to the Connect of `link`, unless given
// already. A connect that succeeded but was closed (or replaced) before this
// ran, and one that Close cancelled, fail with the socket error text.
void BXSocket::AnswerConnect(const std::shared_ptr<SocketLink>& link, const SocketErrorText* failure) {
    engine::Action onConnected;
    ConnectFailedCallback onConnectFailed;
    {
        // Both callbacks are taken out under the lock, so a second queued answer for the same link
        // finds them empty and does nothing. They are called after the lock is released, because a
        // callback may call Connect or RunInMainThread, which take the same lock.
        std::lock_guard<std::mutex> lock(_lock);
        onConnected = std::move(link->onConnected);
        onConnectFailed = std::move(link->onConnectFailed);
        link->onConnected = nullptr;
        link->onConnectFailed = nullptr;
    }
    if (!failure && IsCurrent(link) && !link->forceExit) {
        if (onConnected) onConnected();
        return;
    }
    if (!onConnectFailed) return;
    SocketErrorText cancelled = SocketError(ECONNABORTED);
    onConnectFailed(failure ? failure->Resolve() : cancelled.Resolve());
}

void BXSocket::Close() { CloseWith(nullptr); }
void BXSocket::Close(const std::string& reason) { CloseWith(&reason); }

// Detaching the link under the lock makes one caller its closer; a second concurrent Close finds
// none and returns with a warning. Then the order matters: forceExit is set before the wake-up, so
// threads see why they were woken, and the socket is shut down before the wait for the receive
// thread.
void BXSocket::CloseWith(const std::string* reason) {
    std::shared_ptr<SocketLink> link;
    {
        std::lock_guard<std::mutex> lock(_linkLock);
        link = std::move(_link);
        _link = nullptr;
    }
    if (link) link->forceExit = true;
    if (reason)
        engine::Debug::LogFormat("close socket for reaseon: {0}", *reason);
    else
        engine::Debug::Log("close socket");
    if (!link) {
        engine::Debug::LogWarning("try to close socket, but the socket is null!");
        return;
    }
    link->Wake();
    // A connect still waiting for its answer fails (once) on the main thread.
    bool answerPending;
    {
        std::lock_guard<std::mutex> lock(_lock);
        answerPending = link->onConnected || link->onConnectFailed;
    }
    if (answerPending) RunInMainThread([this, link] { AnswerConnect(link, nullptr); });
    {
        std::lock_guard<std::mutex> lock(link->fdLock);
        // ENOTCONN means the peer has already ended the connection, which is no failure when
        // closing.
        if (link->fd >= 0 && link->connected && ::shutdown(link->fd, SHUT_RDWR) != 0 && errno != ENOTCONN) {
            std::string text = engine::FormatText("[{0}], Faild to shutdown socket: ", _name) + std::strerror(errno);
            engine::Debug::LogError(text);
            ReportError(Fixed(text));
        }
    }
    // The descriptor itself is closed when the last thread of the link lets
    // go of it, so it can never be reused under a thread still polling it.
    _idleTime = 0;
    if (link->recvThread.load() != std::this_thread::get_id()) {
        std::unique_lock<std::mutex> lock(link->runLock);
        // The condition is tested before sleeping, so a receive thread that has already ended
        // causes no delay. On a time-out the error is reported and closing goes on; the thread
        // keeps its own references to the socket and link.
        bool ended = link->runChanged.wait_for(lock, std::chrono::milliseconds(CloseWaitMilliseconds),
                                               [&] { return !link->recvRunning; });
        if (!ended) {
            lock.unlock();
            engine::Debug::LogError("close socket timeout!");
            ReportError(Fixed("close socket timeout!"));
        }
    }
    if (reason && OnClose) OnClose(*reason);
    engine::Debug::Log("close socket finish");
}

// With encryption enabled the payload is encrypted in place and the header rewritten, even if the
// link then proves unusable. A buffer must therefore be built anew before it is sent again. For
// 104 bytes in total, the header becomes the length 100 combined with the protobuf and encrypt
// flags.
bool BXSocket::WriteFrame(ByteArray& data, SocketErrorText& error) {
    int total = data.GetLen();
    if (NetworkConfig::EnableEncrypt && total >= 4) {
        Codec::Encrypt(data.GetBuf(), 4, total - 4);
        data.SetInt(0, static_cast<int32_t>(static_cast<uint32_t>(total - 4) | NetworkConfig::PACKAGE_FLAG_PROTOBUF |
                                            NetworkConfig::PACKAGE_FLAG_ENCRYPT));
    }
    auto link = CurrentLink();
    if (!link) {
        error = Fixed("socket is null!");
        return false;
    }
    if (!link->connected || link->forceExit) {
        error = SocketError(ENOTCONN);
        return false;
    }
    const uint8_t* p = data.GetBuf();
    int sent = 0;
    // One deadline covers the whole frame, not each send: with 10000 ms allowed and 4000 spent,
    // the next wait gets at most 6000. A partial write continues at `sent`. A frame given up
    // half-way leaves the stream out of step, so callers must close the link, as FailSend does.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SendTimeout());
    while (sent < total) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process.
        ssize_t n = ::send(link->fd, p + sent, static_cast<size_t>(total - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            int ready = left.count() <= 0 ? 0 : WaitReady(link->fd, POLLOUT, link->wakeFd, static_cast<int>(left.count()));
            if (ready == 1) continue;
            error = SocketError(ready == 0 ? ETIMEDOUT : ECONNABORTED);
            if (ready == 0) error.detail = "send timeout after " + std::to_string(SendTimeout()) + " ms";
            return false;
        }
        error = SocketError(n < 0 ? errno : EPIPE);
        link->connected = false;
        return false;
    }
    _idleTime = 0;
    return true;
}

void BXSocket::ReportError(const SocketErrorText& error) {
    engine::Debug::LogErrorFormat("[RecvThread] {0}", error.LogText());
    // The ignore flag is used up by the first error that arrives, whether from receiving or
    // sending. That error is still logged; just the OnError call is left out.
    if (_ignoreRecvErrorOnce.exchange(false)) return;
    // A weak pointer, because the action waits in the socket's own list and a strong one would
    // keep the socket alive through itself.
    std::weak_ptr<BXSocket> weak = weak_from_this();
    RunInMainThread([weak, error] {
        auto self = weak.lock();
        if (self && self->OnError) self->OnError(*self, error.Resolve());
    });
}

// The error is queued before closing, so OnError later runs ahead of the failure answer that
// CloseWith may queue for a pending connect.
void BXSocket::FailSend(const SocketErrorText& error) {
    ReportError(error);
    CloseWith(nullptr);
}

bool BXSocket::Send(ByteArray& data) {
    SocketErrorText error;
    if (WriteFrame(data, error)) return true;
    FailSend(error);
    return false;
}

bool BXSocket::SendEnvelope(const UserMessage::user_message& envelope) {
    SocketErrorText error;
    bool ok;
    {
        std::lock_guard<std::mutex> lock(_sendLock);
        NetworkHelper::CreateSendBuf(_sendBuf, envelope);
        ok = WriteFrame(_sendBuf, error);
    }
    // Done after `_sendLock` is released: CloseWith waits for the receive thread, and if that
    // thread were itself waiting to send, both would be stuck until the time-out.
    if (!ok) FailSend(error);
    return ok;
}

void BXSocket::RunInMainThread(engine::Action action) {
    if (!action) {
        engine::Debug::LogError("action is null");
        return;
    }
    Queue(MainAction{std::move(action), nullptr});
}

void BXSocket::Queue(MainAction action) {
    std::lock_guard<std::mutex> lock(_lock);
    _actions.push_back(std::move(action));
}

void BXSocket::Update(size_t maxActions) {
    {
        std::lock_guard<std::mutex> lock(_lock);
        // `_running` is empty here, so the swap takes the whole list and hands its storage back
        // for reuse. With 5 actions queued and a limit of 2, the two oldest are moved out and
        // three stay in order.
        if (_actions.size() <= maxActions) {
            _running.swap(_actions);
        } else {
            auto cut = _actions.begin() + static_cast<std::ptrdiff_t>(maxActions);
            _running.assign(std::make_move_iterator(_actions.begin()), std::make_move_iterator(cut));
            _actions.erase(_actions.begin(), cut);
        }
    }
    // Runs without the lock, so actions may queue further ones; these land in `_actions` and wait
    // for the next Update. An action must not call Update on the same socket, as that would change
    // the list being walked.
    for (auto& action : _running) {
        try {
            action();
        } catch (...) {
            engine::Debug::LogException(
                engine::Exception("Failed to handle messages in MainThread", std::current_exception()));
        }
    }
    _running.clear();
    // Time counts only while connected, and reads and successful writes set it back to 0. At 29.99
    // s idle, a frame of 0.02 s gives 30.01, which is above the limit, so a heartbeat is sent and
    // counting restarts.
    if (IsConnected()) {
        float idle = _idleTime.load() + engine::Time::unscaledDeltaTime();
        _idleTime = idle;
        if (idle > IdleTimeToSendHeartBeat) {
            _heartBeat->SendHeartBeat(*this);
            _idleTime = 0;
        }
    }
    // Called without a connection too, so HeartBeat must cope with a socket that has no link.
    _heartBeat->Update(*this);
}

void BXSocket::OnApplicationPause(bool pause) { _heartBeat->OnApplicationPause(pause); }
void BXSocket::OnHeartBeat() { _heartBeat->RecvHeartBeat(*this); }
void BXSocket::OnServerHeartBeat() { _heartBeat->OnServerHeartBeat(*this); }

}  // namespace bx
