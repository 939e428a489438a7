#pragma once
// The keep-alive state of one socket. After 30 s without traffic the socket
// sends a heartbeat (opcode 5, id 0); when no answer comes within 60 s of
// real time the socket is closed with "HeartBeat timeout" and all sockets
// are replaced once the manager's per-frame pass is over. Main thread, but
// OnServerHeartBeat (receive thread).
#include <cstdint>

namespace bx {

class BXSocket;

class HeartBeat {
public:
    static constexpr float IdleTimeToSendHeartBeat = 30.0f;

    void SendHeartBeat(BXSocket& socket);
    void RecvHeartBeat(BXSocket& socket);
    // Echoes the server's heartbeat (opcode 6, id 0) at once.
    void OnServerHeartBeat(BXSocket& socket);
    // Either way, a heartbeat awaited across the pause is forgotten.
    void OnApplicationPause(bool pause);
    void Update(BXSocket& socket);

    bool isChecking() const { return _isChecking; }
    float time() const { return _time; }

    // The frames this class sends, for peers and tests.
    static constexpr uint8_t ClientHeartBeatFrame[6] = {0x08, 0x00, 0x00, 0x02, 0x08, 0x05};
    static constexpr uint8_t ServerHeartBeatEcho[6] = {0x08, 0x00, 0x00, 0x02, 0x08, 0x06};

private:
    static constexpr float HeartBeatWaitTime = 60.0f;
    bool _isChecking = false;
    float _time = 0;
};

}  // namespace bx
