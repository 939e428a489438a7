/*
 * Tracks one outstanding heartbeat and closes the socket when the answer is late. SendHeartBeat
 * sets a waiting flag and a time stamp, RecvHeartBeat clears the flag, and Update has to be called
 * repeatedly to compare the stamp with real time while the flag is set.
 */
#include "net/HeartBeat.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "user_message.pb.h"

namespace bx {

namespace {
UserMessage::user_message Beat(UserMessage::opcode op) {
    UserMessage::user_message m;
    m.set_opcode(op);
    m.set_messageid(0);
    return m;
}
}  // namespace

void HeartBeat::SendHeartBeat(BXSocket& socket) {
    // A repeated call while an answer is awaited must not renew the stamp, or the timeout would
    // keep moving away.
    if (_isChecking) return;
    socket.SendEnvelope(Beat(UserMessage::ClientHeartBeat));
    engine::Debug::Log("*** send heart beat");
    _isChecking = true;
    _time = static_cast<float>(engine::Time::realtimeSinceStartup());
}

void HeartBeat::RecvHeartBeat(BXSocket&) {
    _isChecking = false;
    _time = static_cast<float>(engine::Time::realtimeSinceStartup());
    engine::Debug::Log("*** recv heart beat response");
}

// Touches neither field, so it can run beside the main-thread methods without a lock.
void HeartBeat::OnServerHeartBeat(BXSocket& socket) { socket.SendEnvelope(Beat(UserMessage::ServerHeartBeat)); }

void HeartBeat::OnApplicationPause(bool) {
    _time = 0;
    _isChecking = false;
}

void HeartBeat::Update(BXSocket& socket) {
    if (!_isChecking || engine::Time::realtimeSinceStartup() - _time < HeartBeatWaitTime) return;
    engine::Debug::Log("HeartBeat timeout, close the socket");
    // Cleared before Close, so a further Update does not report the same timeout again.
    _isChecking = false;
    _time = 0;
    socket.Close("HeartBeat timeout");
    // Replacing the sockets drops this object's socket; the manager's pass
    // holds it (and so this object) until its update returns.
    if (auto* manager = BXSocketManager::TryInstance()) manager->ClearAllSockets();
}

}  // namespace bx
