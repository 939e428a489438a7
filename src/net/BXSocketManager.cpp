#include "net/BXSocketManager.h"

#include <atomic>

#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "net/BXSocket.h"
#include "net/HeartBeat.h"
#include "net/MessageHandler.h"

namespace bx {

namespace {
engine::Ref<BXSocketManager> g_instance;
std::atomic<std::thread::id> g_mainThread{};
}  // namespace

BXSocketManager& BXSocketManager::Instance() {
    auto* m = g_instance.Get();
    if (!m) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    return *m;
}

BXSocketManager* BXSocketManager::TryInstance() { return g_instance.Get(); }

bool BXSocketManager::IsMainThread() { return g_mainThread.load() == std::this_thread::get_id(); }

void BXSocketManager::Awake() {
    g_instance = engine::Ref<BXSocketManager>(this);
    g_mainThread = std::this_thread::get_id();
    CreateIdleSockets();
}

void BXSocketManager::OnDestroy() {
    for (auto& socket : _sockets)
        if (socket && socket->HasLink()) socket->Close();
    _sockets.clear();
    _hasSockets = false;
    MessageHandler::Clear();
    if (g_instance.Get() == this) g_instance.Reset();
}

std::shared_ptr<BXSocket> BXSocketManager::GetSocket(int index) const {
    if (!_hasSockets) throw engine::NullReferenceException("Should create sockets first!");
    if (index < 0 || index >= static_cast<int>(_sockets.size()))
        throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    return _sockets[static_cast<size_t>(index)];
}

void BXSocketManager::CreateIdleSockets() {
    std::vector<std::shared_ptr<BXSocket>> fresh;
    for (int i = 0; i < _socketNum; ++i)
        fresh.push_back(std::make_shared<BXSocket>("socket_" + std::to_string(i), std::make_shared<HeartBeat>()));
    _sockets.swap(fresh);
    _hasSockets = true;
    ++_generation;
}

void BXSocketManager::ClearAllSockets() {
    engine::Debug::Log("Clear all sockets");
    // A socket that is still connecting is closed too, so its connect is
    // cancelled and a late success cannot reach the dropped object's hooks.
    for (auto& socket : _sockets)
        if (socket && socket->HasLink()) socket->Close();
    CreateIdleSockets();
}

void BXSocketManager::Update() {
    // The sockets may be replaced during the pass (a heartbeat time-out, a
    // queued action calling ClearAllSockets): the pass then ends with the
    // socket it is in, which its own reference keeps alive through its
    // update, and the new sockets start with the next frame.
    uint64_t generation = _generation;
    for (size_t i = 0; i < _sockets.size() && generation == _generation; ++i) {
        std::shared_ptr<BXSocket> socket = _sockets[i];
        try {
            socket->Update(MaxActionsPerStep);
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
}

void BXSocketManager::OnApplicationPause(bool pause) {
    for (auto& socket : _sockets) socket->OnApplicationPause(pause);
}

}  // namespace bx
