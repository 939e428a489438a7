#pragma once
// The component on "Managers" that owns the game-server sockets (one, named
// "socket_0"), ticks them once per frame and replaces them all with
// ClearAllSockets. Main thread.
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "net/NetworkConfig.h"

namespace bx {

class BXSocket;

class BXSocketManager : public engine::Component {
public:
    // The most actions each socket runs per frame step (replies, heartbeat
    // answers, alerts the receive threads queued): a flooding server cannot
    // stall a frame; what is left runs in the next steps, in order.
    static constexpr size_t MaxActionsPerStep = NetworkConfig::MAX_MESSAGE_IN_QUEUE;

    // The live manager; throws a null-reference exception when there is none.
    static BXSocketManager& Instance();
    static BXSocketManager* TryInstance();
    // True on the thread that created the live manager (the main thread).
    static bool IsMainThread();

    // The socket at `index`; "Should create sockets first!" while there is
    // no socket array, an out-of-range exception outside it.
    std::shared_ptr<BXSocket> GetSocket(int index) const;
    std::shared_ptr<BXSocket> DefaultSocket() const { return GetSocket(0); }
    // Logs "Clear all sockets", closes every socket that is connected or
    // connecting, and makes new idle sockets at once; old socket objects and
    // their hooks are dropped. Called during the per-frame pass (a heartbeat
    // time-out, a queued action), the pass ends with the socket it is in.
    void ClearAllSockets();
    void CreateIdleSockets();
    int socketCount() const { return static_cast<int>(_sockets.size()); }

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool pause) override;
    void OnDestroy() override;

private:
    int _socketNum = 1;
    std::vector<std::shared_ptr<BXSocket>> _sockets;
    bool _hasSockets = false;
    uint64_t _generation = 0;  // counts replacements of the sockets
};

}  // namespace bx
