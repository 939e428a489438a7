#pragma once
// The dispatcher that every socket's receive thread calls for each envelope,
// in arrival order: replies (opcode 1) to OnGame, pushes (4) to OnPush, the
// answer to our heartbeat (5) to the socket on the main thread, the server's
// heartbeat (6) to an immediate echo; any other opcode shows the alert
// "undefined opcode: <name or number>" on the main thread. At most one such
// alert is open per socket at a time: undefined opcodes that arrive while
// it is queued or open are counted and logged (the 1st, 10th, 100th ...),
// so a server flooding them costs a counter, not an alert each.
#include <cstdint>
#include <string>

#include "engine/Delegate.h"
#include "user_message.pb.h"

namespace bx {

class BXSocket;

class MessageHandler {
public:
    using Hook = engine::Delegate<void(BXSocket&, const UserMessage::user_message&)>;

    // The hooks; any thread (each call reads a hook once).
    static Hook OnGame();
    static void set_OnGame(Hook hook);
    static Hook OnPush();
    static void set_OnPush(Hook hook);

    // Receive thread. A missing hook throws "There is not a handler to
    // handle socket OnGameMessage!" / "...OnPushMessage!".
    static void OnMessageReceived(BXSocket& socket, const UserMessage::user_message& message);
    static void Clear();

    // "undefined opcode: " and the enum name of a defined value, or the number.
    static std::string UndefinedOpcodeText(int opcode);

    // Undefined opcodes of one socket so far: all received, and those that
    // opened an alert. Any thread.
    struct UndefinedOpcodeStats {
        uint64_t received = 0;
        uint64_t alerts = 0;
    };
    static UndefinedOpcodeStats UndefinedOpcodes(const BXSocket& socket);

private:
    static void OnClientHeartBeat(BXSocket& socket);
    static void OnServerHeartBeat(BXSocket& socket);
    static void OnUndefinedOpcode(BXSocket& socket, int opcode);
};

}  // namespace bx
