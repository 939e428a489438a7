/*
 * Accepts loopback TCP clients and gives each one a reader thread that cuts frames out of the byte
 * stream, records the parsed envelopes and answers them. Start opens the listening socket and the
 * accept thread; Stop wakes the threads through one eventfd, joins them and then closes the
 * sockets. Scripted sends from other threads take a snapshot of the connections with Open and go
 * through WriteTo. The server's _lock guards the shared lists, while a connection's writeLock
 * keeps writes whole and orders them against the closing of the descriptor.
 */
#include "devserver/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "net/ByteArray.h"
#include "net/Codec.h"
#include "net/NetworkHelper.h"

namespace bxdev {

struct GameServer::Connection {
    int fd = -1;
    std::mutex writeLock;
    // Other threads clear this to ask for a close; the reader thread notices it and closes the
    // descriptor itself.
    std::atomic<bool> open{true};
    std::atomic<bool> reset{false};
    bool pushed = false;  // the push after the first request; read thread only
    ~Connection() {
        // ReadLoop sets fd to -1 after its own close, so a descriptor number the kernel has reused
        // is not closed a second time here.
        if (fd >= 0) ::close(fd);
    }
};

namespace {
uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}
}  // namespace

GameServer::GameServer() = default;
// The threads use the members, and destroying a joinable std::thread ends the process, so they are
// joined first.
GameServer::~GameServer() { Stop(); }

int GameServer::Start(int port) {
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listenFd < 0) throw std::runtime_error("game server: socket failed");
    int one = 1;
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listenFd, 16) != 0)
        throw std::runtime_error("game server: cannot listen on 127.0.0.1:" + std::to_string(port));
    // With port 0 the kernel picks the port, so the real one is read back from the socket.
    socklen_t len = sizeof addr;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // Both loops poll this descriptor, so it has to exist before the accept thread starts.
    _wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    _acceptThread = std::thread([this] { AcceptLoop(); });
    return _port;
}

void GameServer::Stop() {
    // A second call, such as the destructor's after an explicit Stop, returns here. The flag is
    // not cleared again, so one object goes through Start and Stop once.
    if (_stopping.exchange(true)) return;
    if (_wakeFd >= 0) {
        uint64_t one = 1;
        // No loop reads the eventfd, so it stays readable and wakes every thread that polls it,
        // not just the first.
        [[maybe_unused]] auto r = ::write(_wakeFd, &one, sizeof one);
    }
    // The accept thread is the only one that adds readers, so after this join the list is final.
    if (_acceptThread.joinable()) _acceptThread.join();
    std::vector<std::thread> readers;
    {
        std::lock_guard<std::mutex> lock(_lock);
        // The readers are moved out and joined without the lock, because ReadLoop takes _lock on
        // its way out and would deadlock with a join that held it.
        readers.swap(_readers);
    }
    for (auto& t : readers) t.join();
    {
        std::lock_guard<std::mutex> lock(_lock);
        _connections.clear();
    }
    // The descriptors are closed only after the threads that poll them have ended.
    if (_listenFd >= 0) ::close(_listenFd);
    if (_wakeFd >= 0) ::close(_wakeFd);
    _listenFd = _wakeFd = -1;
}

void GameServer::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{_listenFd, POLLIN, 0}, {_wakeFd, POLLIN, 0}};
        // There is no timeout here, so the eventfd is what ends the wait on Stop.
        int r = ::poll(fds, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || fds[1].revents || _stopping) return;
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        // The connection is listed and counted under one lock, so a caller woken in WaitAccepted
        // also finds it through Open, unless it has closed since.
        std::lock_guard<std::mutex> lock(_lock);
        _connections.push_back(c);
        ++_accepted;
        _readers.emplace_back([this, c] { ReadLoop(c); });
        _changed.notify_all();
    }
}

void GameServer::ReadLoop(std::shared_ptr<Connection> c) {
    bx::ByteArray buf(4096);
    while (!_stopping && c->open) {
        if (_silent) {
            // The socket is left alone while silent, so incoming bytes pile up in the kernel and
            // are read once silence ends. The short wait lets the loop recheck its flags.
            pollfd fds[1] = {{_wakeFd, POLLIN, 0}};
            ::poll(fds, 1, 20);
            continue;
        }
        // A full buffer would make recv ask for 0 bytes and return 0, which reads as a close by
        // the peer.
        if (buf.IsFull()) buf.AutoExpand(true, 0);
        pollfd fds[2] = {{c->fd, POLLIN, 0}, {_wakeFd, POLLIN, 0}};
        // Closing, resetting and silencing do not write the eventfd; the 50 ms limit is what makes
        // the reader notice them.
        int r = ::poll(fds, 2, 50);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || fds[1].revents) break;
        if (r == 0) continue;
        ssize_t n = ::recv(c->fd, buf.GetBuf() + buf.GetLen(), static_cast<size_t>(buf.GetFreeSize()), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        buf.SetLen(buf.GetLen() + static_cast<int>(n));
        bool bad = false;
        // One recv can bring several frames or part of one. Complete frames are taken in turn, and
        // an unfinished one waits in the buffer for more bytes.
        while (buf.GetAvailable() > 3) {
            bx::FrameHeader h = bx::NetworkHelper::ReadHeader(buf);
            if (h.kind == bx::FrameHeader::Kind::NeedMore) break;
            if (h.kind != bx::FrameHeader::Kind::Frame) {
                // After a bad header the start of the next frame is unknown, so the connection is
                // given up.
                bad = true;
                break;
            }
            int at = buf.GetPos();
            if (h.encrypted) {
                std::u16string key = bx::Codec::GetBrixKey();
                // Deciphers in place, so the parser below sees plain bytes in the same spot for
                // both kinds of frame.
                bx::Codec::Decrypt(key, buf.GetBuf(), at, h.length, buf.GetBuf());
            }
            UserMessage::user_message m;
            try {
                bx::NetworkHelper::ParseUserMessage(buf, h.length, m);
            } catch (const std::exception&) {
                // An exception leaving the thread function would end the process; here it costs
                // only this connection.
                bad = true;
                break;
            }
            // The next frame is found from the header's length, not from where the parser stopped:
            // a payload at 4 with length 10 puts it at 14.
            buf.SetPos(at + h.length);
            OnEnvelope(*c, m);
        }
        if (bad) break;
        buf.Shrink();
    }
    {
        // Holding writeLock waits for a running WriteTo to finish, and later ones see open as
        // false before they touch the descriptor.
        std::lock_guard<std::mutex> lock(c->writeLock);
        c->open = false;
        if (c->reset) {
            // Lingering for zero seconds makes close drop unsent data and send RST in place of
            // FIN.
            linger hard{1, 0};
            ::setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(c->fd);
            c->fd = -1;
        } else {
            ::close(c->fd);
            c->fd = -1;
        }
    }
    std::lock_guard<std::mutex> lock(_lock);
    _changed.notify_all();
}

// Runs on the connection's reader thread. Recording comes before any answer, so whoever has seen a
// reply already finds its request in Received, if recording is on.
void GameServer::OnEnvelope(Connection& c, const UserMessage::user_message& m) {
    if (_recording) {
        std::lock_guard<std::mutex> lock(_lock);
        _received.push_back(m);
        _changed.notify_all();
    }
    if (m.opcode() == UserMessage::ClientHeartBeat && _answerHeartBeat) {
        UserMessage::user_message answer;
        answer.set_opcode(UserMessage::ClientHeartBeat);
        WriteTo(c, Frame(answer));
        return;
    }
    if (m.opcode() != UserMessage::ReqNeedCallback || !_autoReply) return;
    auto reply = Reply(m.messageid(), NowMs(), m.call().data());
    std::vector<UserMessage::user_message> out;
    {
        std::lock_guard<std::mutex> lock(_lock);
        _held.push_back(reply);
        // With a window of 3, requests 1 and 2 return here and request 3 releases the replies as
        // 3, 2, 1. With a window of 1 each reply leaves at once.
        if (static_cast<int>(_held.size()) < _window) return;
        out.assign(_held.rbegin(), _held.rend());
        _held.clear();
        // Reached only when replies go out, so the push follows them; the flag keeps it to one per
        // connection.
        if (!c.pushed && !_firstPush.empty()) {
            c.pushed = true;
            out.push_back(Push(_firstPush));
        }
    }
    // The frames are joined into one write so that no other thread's bytes get between them.
    std::vector<uint8_t> bytes;
    for (auto& r : out) {
        auto f = Frame(r);
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    WriteTo(c, bytes);
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a write to a closed peer
// into an error instead of a fatal SIGPIPE. Failures are not reported to the caller.
void GameServer::WriteTo(Connection& c, const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(c.writeLock);
    size_t sent = 0;
    while (sent < bytes.size() && c.open) {
        ssize_t n = ::send(c.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// The shared pointers keep the connections alive after the lock is released, so a slow send does
// not hold up accepting or recording.
std::vector<std::shared_ptr<GameServer::Connection>> GameServer::Open() const {
    std::lock_guard<std::mutex> lock(_lock);
    std::vector<std::shared_ptr<Connection>> open;
    for (auto& c : _connections)
        if (c->open) open.push_back(c);
    return open;
}

std::vector<UserMessage::user_message> GameServer::Received() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _received;
}

// The count is a total since the server was made, not since this call, and it stands still while
// recording is off. The result is the condition's state when the wait ends, so false means a
// timeout.
bool GameServer::WaitReceived(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(_lock);
    return _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return _received.size() >= count; });
}

int GameServer::AcceptedCount() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _accepted;
}

bool GameServer::WaitAccepted(int count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(_lock);
    return _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return _accepted >= count; });
}

// A connection stops counting once its open flag is cleared, which can be shortly before its
// descriptor closes.
int GameServer::OpenCount() const { return static_cast<int>(Open().size()); }

UserMessage::user_message GameServer::Reply(uint32_t id, uint64_t ts, const std::string& data) {
    UserMessage::user_message m;
    m.set_opcode(UserMessage::ReqNeedCallback);
    m.set_messageid(id);
    auto* cb = m.mutable_callback();
    cb->set_r(0);
    cb->set_d(data);
    cb->set_msg("ok");
    cb->set_ts(ts);
    return m;
}

void GameServer::SetPushAfterFirstRequest(const std::string& data) {
    std::lock_guard<std::mutex> lock(_lock);
    _firstPush = data;
}

// The data travels in the callback part although no request is answered, and no message id is set.
UserMessage::user_message GameServer::Push(const std::string& data) {
    UserMessage::user_message m;
    m.set_opcode(UserMessage::AckNoCallback);
    m.mutable_callback()->set_d(data);
    return m;
}

std::vector<uint8_t> GameServer::Frame(const UserMessage::user_message& message) {
    bx::ByteArray buf(64);
    bx::NetworkHelper::CreateSendBuf(buf, message);
    return buf.GetBuf(0, buf.GetLen());
}

void GameServer::Send(const UserMessage::user_message& message) { SendRaw(Frame(message)); }

void GameServer::SendServerHeartBeat() {
    UserMessage::user_message m;
    m.set_opcode(UserMessage::ServerHeartBeat);
    Send(m);
}

// The bytes are neither framed nor checked, which lets a caller send half a frame or a broken
// header.
void GameServer::SendRaw(const std::vector<uint8_t>& bytes) {
    for (auto& c : Open()) WriteTo(*c, bytes);
}

void GameServer::SendChunks(const std::vector<std::vector<uint8_t>>& chunks, int delayMs) {
    for (size_t i = 0; i < chunks.size(); ++i) {
        // The delay falls only between chunks: three chunks have two waits.
        if (i > 0 && delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        SendRaw(chunks[i]);
    }
}

void GameServer::CloseConnections() {
    // The reader sees it within one poll and closes the descriptor: later
    // writes of the client then meet a reset.
    for (auto& c : Open()) c->open = false;
}

void GameServer::ResetConnections() {
    for (auto& c : Open()) {
        // Set before open is cleared, since the reader looks at reset once it sees the connection
        // closed; in the other order it could send a plain FIN.
        c->reset = true;
        c->open = false;
    }
}

}  // namespace bxdev
