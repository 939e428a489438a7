/*
 * Routes each received message by its opcode: heartbeats go to the socket, game and push messages
 * to one replaceable hook each, the rest to an alert. Hooks run on the thread that calls
 * OnMessageReceived, while client heartbeat answers and alerts go through the socket's
 * RunInMainThread. One mutex guards the hooks and another the per-socket alert states; neither is
 * held while a hook runs. Both hooks must be set before their messages arrive, since a missing one
 * throws.
 */
#include "net/MessageHandler.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "engine/Exceptions.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "net/BXSocket.h"
#include "ui/Alert.h"
#include "ui/Lang.h"

namespace bx {

namespace {
std::mutex& HookLock() {
    static std::mutex m;
    return m;
}
MessageHandler::Hook& GameHook() {
    static MessageHandler::Hook h;
    return h;
}
MessageHandler::Hook& PushHook() {
    static MessageHandler::Hook h;
    return h;
}

// The undefined-opcode alert of one socket: set from queueing it until its
// object is destroyed (closed by its button or with every alert).
struct OpcodeAlertState {
    std::atomic<bool> open{false};
    // received counts each undefined opcode and alerts those that raised an alert; the difference
    // is the number dropped.
    std::atomic<uint64_t> received{0}, alerts{0};
};
using OpcodeStates = std::map<std::weak_ptr<const BXSocket>, std::shared_ptr<OpcodeAlertState>, std::owner_less<>>;
std::mutex& OpcodeLock() {
    static std::mutex m;
    return m;
}
OpcodeStates& States() {
    static OpcodeStates states;
    return states;
}
// Keys are weak pointers compared by owner, so an entry does not keep its socket alive, and a new
// socket at a reused address cannot match an old entry. The shared_ptr returned keeps the state
// valid for queued tasks and alerts even after its entry is erased.
std::shared_ptr<OpcodeAlertState> StateOf(const BXSocket& socket, bool create) {
    std::weak_ptr<const BXSocket> key = socket.weak_from_this();
    std::lock_guard<std::mutex> lock(OpcodeLock());
    auto& states = States();
    auto it = states.find(key);
    if (it != states.end()) return it->second;
    if (!create) return nullptr;
    // Dead sockets' entries go whenever a new one is added, so the map does not grow with every
    // socket ever seen.
    std::erase_if(states, [](auto& entry) { return entry.first.expired(); });
    return states.emplace(key, std::make_shared<OpcodeAlertState>()).first->second;
}

// Sits on the alert's own object, so destroying that object by any route lets the next alert
// through. The state is assigned after AddComponent, hence the null check.
class OpcodeAlertWatch : public engine::Component {
public:
    std::shared_ptr<OpcodeAlertState> state;

protected:
    void OnDestroy() override {
        if (state) state->open = false;
    }
};

// Strips factors of ten: 100 ends at 1 and passes, 20 ends at 2 and fails, 0 skips the loop and
// fails.
bool IsPowerOfTen(uint64_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}
}  // namespace

// Returns a copy so that the caller can run the hook without the lock. A hook may then call the
// setters or Clear without deadlock, and stays alive if it is replaced while running.
MessageHandler::Hook MessageHandler::OnGame() {
    std::lock_guard<std::mutex> lock(HookLock());
    return GameHook();
}
void MessageHandler::set_OnGame(Hook hook) {
    std::lock_guard<std::mutex> lock(HookLock());
    GameHook() = std::move(hook);
}
MessageHandler::Hook MessageHandler::OnPush() {
    std::lock_guard<std::mutex> lock(HookLock());
    return PushHook();
}
void MessageHandler::set_OnPush(Hook hook) {
    std::lock_guard<std::mutex> lock(HookLock());
    PushHook() = std::move(hook);
}

// Does not stop a hook that a dispatching thread has already copied; it may still run after this
// returns.
void MessageHandler::Clear() {
    std::lock_guard<std::mutex> lock(HookLock());
    GameHook() = nullptr;
    PushHook() = nullptr;
}

std::string MessageHandler::UndefinedOpcodeText(int opcode) {
    // An opcode can be valid in the protocol and still have no case in OnMessageReceived; it is
    // then shown by name, otherwise by number.
    std::string name = UserMessage::opcode_IsValid(opcode) ? UserMessage::opcode_Name(static_cast<UserMessage::opcode>(opcode))
                                                          : std::to_string(opcode);
    return engine::FormatText("undefined opcode: {0}", name);
}

void MessageHandler::OnClientHeartBeat(BXSocket& socket) {
    // The task may run after the socket is gone, so it holds a weak pointer and then does nothing.
    std::weak_ptr<BXSocket> weak = socket.weak_from_this();
    socket.RunInMainThread([weak] {
        if (auto s = weak.lock()) s->OnHeartBeat();
    });
}

void MessageHandler::OnServerHeartBeat(BXSocket& socket) { socket.OnServerHeartBeat(); }

void MessageHandler::OnMessageReceived(BXSocket& socket, const UserMessage::user_message& message) {
    switch (message.opcode()) {
    case UserMessage::ClientHeartBeat:
        OnClientHeartBeat(socket);
        return;
    case UserMessage::ServerHeartBeat:
        OnServerHeartBeat(socket);
        return;
    case UserMessage::ReqNeedCallback: {
        Hook hook = OnGame();
        if (!hook) throw engine::InvalidOperationException("There is not a handler to handle socket OnGameMessage!");
        hook(socket, message);
        return;
    }
    case UserMessage::AckNoCallback: {
        Hook hook = OnPush();
        if (!hook) throw engine::InvalidOperationException("There is not a handler to handle socket OnPushMessage!");
        hook(socket, message);
        return;
    }
    default:
        OnUndefinedOpcode(socket, static_cast<int>(message.opcode()));
        return;
    }
}

void MessageHandler::OnUndefinedOpcode(BXSocket& socket, int op) {
    auto state = StateOf(socket, true);
    ++state->received;
    // Tests and sets in one step: when several threads arrive together, one sees false and raises
    // the alert, and the others only count.
    if (state->open.exchange(true)) {
        // The first opcode raises the alert (received 1, alerts 1); the second makes dropped 1 and
        // is logged, then the 10th and 100th dropped. The count runs over the socket's whole life
        // and does not restart with a new alert.
        uint64_t dropped = state->received.load() - state->alerts.load();
        if (IsPowerOfTen(dropped))
            engine::Debug::LogError(UndefinedOpcodeText(op) + " (" + std::to_string(dropped) +
                                    " undefined opcodes while its alert is open)");
        return;
    }
    ++state->alerts;
    // Captures the state and not the socket, so the alert still works once the socket is gone.
    socket.RunInMainThread([state, op] {
        // A plain text passes the translation of server texts unchanged.
        std::string text = UndefinedOpcodeText(op);
        auto* alert = Alert::OkN(text);
        engine::Debug::LogError(text);
        // Without an alert object no OnDestroy would ever clear the flag, and later alerts for
        // this socket would stay blocked; the else branch clears it at once.
        if (alert && alert->gameObject()) alert->gameObject()->AddComponent<OpcodeAlertWatch>()->state = state;
        else state->open = false;
    });
}

MessageHandler::UndefinedOpcodeStats MessageHandler::UndefinedOpcodes(const BXSocket& socket) {
    // Looks up without creating, so a query adds no entry; a socket with no undefined opcodes
    // yields zeros.
    auto state = StateOf(socket, false);
    if (!state) return {};
    return {state->received.load(), state->alerts.load()};
}

}  // namespace bx
