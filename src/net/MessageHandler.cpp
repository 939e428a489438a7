#include "net/MessageHandler.h"

#include <mutex>

#include "engine/Exceptions.h"
#include "engine/Format.h"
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
}  // namespace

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

void MessageHandler::Clear() {
    std::lock_guard<std::mutex> lock(HookLock());
    GameHook() = nullptr;
    PushHook() = nullptr;
}

std::string MessageHandler::UndefinedOpcodeText(int opcode) {
    std::string name = UserMessage::opcode_IsValid(opcode) ? UserMessage::opcode_Name(static_cast<UserMessage::opcode>(opcode))
                                                          : std::to_string(opcode);
    return engine::FormatText("undefined opcode: {0}", name);
}

void MessageHandler::OnClientHeartBeat(BXSocket& socket) {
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
    default: {
        int op = static_cast<int>(message.opcode());
        socket.RunInMainThread([op] {
            // A plain text passes the translation of server texts unchanged.
            std::string text = UndefinedOpcodeText(op);
            Alert::OkN(text);
            engine::Debug::LogError(text);
        });
        return;
    }
    }
}

}  // namespace bx
