// The native bodies of the binding assembly's game-server calls: sockets,
// the dispatcher's hooks, the request layer, texts and alerts.
//
// Script hooks and callbacks become native delegates that, when called
// (on the receive thread for OnGame, OnPush and request callbacks), make the
// script-side socket, envelope and request in the delegate's own domain and
// then call the script. A hook whose domain was unloaded throws a
// stale-handle error instead. Script sockets carry an id that names the
// native socket without keeping it alive.
#include <cstdlib>
#include <mutex>
#include <vector>

#include "app/BXApplication.h"
#include "util/DeploymentSettings.h"
#include "engine/Exceptions.h"
#include "hotfix/Adapt_IMessage.h"
#include "hotfix/ScriptRpcMessage.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "net/BaseRpc.h"
#include "net/MessageHandler.h"
#include "script/Domain.h"
#include "script/Interop.h"
#include "script/NativeDelegate.h"
#include "ui/Alert.h"
#include "ui/Lang.h"

namespace bx::icall {

using script::ObjectHandle;
using script::RawArray;
using script::RawObject;
using script::RawString;

namespace {

// ---- [SECTION] socket ids ----

std::mutex g_socketLock;
std::vector<std::weak_ptr<BXSocket>> g_sockets;  // id = index + 1

int64_t IdOf(const std::shared_ptr<BXSocket>& socket) {
    std::lock_guard<std::mutex> lock(g_socketLock);
    for (size_t i = 0; i < g_sockets.size(); ++i) {
        const auto& w = g_sockets[i];
        if (!w.owner_before(socket) && !socket.owner_before(w)) return static_cast<int64_t>(i + 1);
    }
    for (size_t i = 0; i < g_sockets.size(); ++i) {
        if (g_sockets[i].expired()) {
            g_sockets[i] = socket;
            return static_cast<int64_t>(i + 1);
        }
    }
    g_sockets.push_back(socket);
    return static_cast<int64_t>(g_sockets.size());
}

std::shared_ptr<BXSocket> SocketOf(int64_t id) {
    std::shared_ptr<BXSocket> socket;
    {
        std::lock_guard<std::mutex> lock(g_socketLock);
        if (id >= 1 && static_cast<size_t>(id) <= g_sockets.size()) socket = g_sockets[static_cast<size_t>(id - 1)].lock();
    }
    if (!socket) throw engine::InvalidOperationException("The socket was closed and replaced");
    return socket;
}

// ---- [SECTION] script objects of a hook's call ----

std::shared_ptr<script::Domain> DomainOfDelegate(const ObjectHandle& del) {
    auto domain = script::DomainOf(del);
    if (!domain) throw script::StaleHandleError("The script delegate belongs to an unloaded domain");
    return domain;
}

ObjectHandle Make(script::Domain& domain, const char* type, std::vector<script::Value> args) {
    script::Type t = domain.FindType(type, "Framework");
    if (!t) throw engine::InvalidOperationException(std::string("Can't find the type: ") + type);
    script::Method make = t.FindMethod("Make", static_cast<int>(args.size()));
    script::Value v = make.Invoke(ObjectHandle(), args);
    return std::get<ObjectHandle>(v);
}

ObjectHandle ScriptSocket(script::Domain& domain, BXSocket* socket) {
    if (!socket) return ObjectHandle();
    return Make(domain, "BXSocket", {int64_t{IdOf(socket->shared_from_this())}});
}

ObjectHandle ScriptMessage(script::Domain& domain, const UserMessage::user_message& m) {
    auto bytes = [&](const std::string& s) { return script::NewByteArray(domain, {s.begin(), s.end()}); };
    std::string envelope;
    m.SerializeToString(&envelope);
    return Make(domain, "user_message",
                {static_cast<int32_t>(m.opcode()), uint32_t{m.messageid()}, uint32_t{m.callback().r()}, bytes(m.callback().d()),
                 m.callback().msg(), uint64_t{m.callback().ts()}, m.call().handlename(), m.call().funcname(),
                 bytes(m.call().data()), bytes(envelope)});
}

// A script delegate (null for none) called with the script faces of a socket
// and an envelope.
MessageHandler::Hook SocketMessageHook(RawObject* hook) {
    if (!hook) return {};
    ObjectHandle del = script::Hold(hook);
    auto call = script::ToNative<void(ObjectHandle, ObjectHandle)>(del);
    return MessageHandler::Hook(
        [del, call](BXSocket& socket, const UserMessage::user_message& m) {
            auto domain = DomainOfDelegate(del);
            call(ScriptSocket(*domain, &socket), ScriptMessage(*domain, m));
        },
        del.Key(), nullptr);
}

ObjectHandle Required(RawObject* o, const char* name) {
    if (!o) throw engine::ArgumentNullException(std::string("Value cannot be null.\nParameter name: ") + name);
    return script::Hold(o);
}

}  // namespace

// ---- [SECTION] application object and server address ----

void BXApplication_RegisterSyncTimestamp(RawObject* callback) {
    BXApplication::RegisterSyncTimestamp(script::ToNative<void(uint64_t)>(Required(callback, "callback")));
}

RawString* BXServerConfig_GameServerHost() {
    return script::NewString(DeploymentSettings::GetString("GameServerHost", "127.0.0.1"));
}

int32_t BXServerConfig_GameServerPort() {
    std::string text = DeploymentSettings::GetString("GameServerPort", "18748");
    char* end = nullptr;
    long port = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || port < 1 || port > 65535)
        throw engine::InvalidOperationException("Bad game server port: " + text);
    return static_cast<int32_t>(port);
}

// ---- [SECTION] sockets ----

bool BXSocketManager_HasInstance() { return BXSocketManager::TryInstance() != nullptr; }
int64_t BXSocketManager_DefaultSocket() { return IdOf(BXSocketManager::Instance().DefaultSocket()); }
void BXSocketManager_ClearAllSockets() { BXSocketManager::Instance().ClearAllSockets(); }

void BXSocket_Connect(int64_t id, RawString* host, int32_t port, RawObject* onConnected, RawObject* onConnectFailed) {
    auto socket = SocketOf(id);
    engine::Action connected;
    if (onConnected) connected = script::ToNative<void()>(script::Hold(onConnected));
    BXSocket::ConnectFailedCallback failed;
    if (onConnectFailed) failed = script::ToNative<void(const std::string&)>(script::Hold(onConnectFailed));
    socket->Connect(script::ToUtf8(host), port, connected, failed);
}

void BXSocket_Close(int64_t id) { SocketOf(id)->Close(); }
bool BXSocket_IsConnected(int64_t id) { return SocketOf(id)->IsConnected(); }

void BXSocket_RunInMainThread(int64_t id, RawObject* action) {
    SocketOf(id)->RunInMainThread(script::ToNative<void()>(Required(action, "action")));
}

void BXSocket_SetOnClose(int64_t id, RawObject* hook) {
    auto socket = SocketOf(id);
    socket->OnClose = hook ? script::ToNative<void(const std::string&)>(script::Hold(hook)) : BXSocket::CloseHook();
}

void BXSocket_SetOnError(int64_t id, RawObject* hook) {
    auto socket = SocketOf(id);
    if (!hook) {
        socket->OnError = {};
        return;
    }
    ObjectHandle del = script::Hold(hook);
    auto call = script::ToNative<void(ObjectHandle, const std::string&)>(del);
    socket->OnError = BXSocket::ErrorHook(
        [del, call](BXSocket& s, const std::string& error) { call(ScriptSocket(*DomainOfDelegate(del), &s), error); },
        del.Key(), nullptr);
}

// ---- [SECTION] dispatcher hooks and requests ----

void MessageHandler_SetOnGame(RawObject* hook) { MessageHandler::set_OnGame(SocketMessageHook(hook)); }
void MessageHandler_SetOnPush(RawObject* hook) { MessageHandler::set_OnPush(SocketMessageHook(hook)); }

void BaseRpc_Init() { BaseRpc::Init(); }
void BaseRpc_Clear() { BaseRpc::Clear(); }

void BaseRpc_Send(RawObject* message, RawObject* callback, bool isShowLoading, bool isTouchBlocking) {
    ScriptRpcMessage pbObj(Adapt_IMessage::Face(Required(message, "message")));
    Request::CallbackFn native;
    if (callback) {
        ObjectHandle del = script::Hold(callback);
        auto call = script::ToNative<void(ObjectHandle, ObjectHandle, ObjectHandle)>(del);
        native = Request::CallbackFn(
            [del, call](BXSocket* socket, const UserMessage::user_message& reply, Request& request) {
                auto domain = DomainOfDelegate(del);
                ObjectHandle data = ScriptMessage(*domain, request.Data);
                call(ScriptSocket(*domain, socket), ScriptMessage(*domain, reply), Make(*domain, "Request", {data}));
            },
            del.Key(), nullptr);
    }
    BaseRpc::Send(pbObj, native, isShowLoading, isTouchBlocking);
}

void BaseRpc_OnGame(int64_t socketId, RawArray* envelope) {
    if (!envelope) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: message");
    std::vector<uint8_t> bytes = script::ToBytes(envelope);
    UserMessage::user_message m;
    if (!m.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw engine::ArgumentException("The envelope cannot be parsed");
    BaseRpc::OnGame(*SocketOf(socketId), m);
}

// ---- [SECTION] texts and alerts ----

RawString* Lang_Get(RawString* text) { return script::NewString(Lang::Get(script::ToUtf8(text))); }

void Alert_OkN(RawString* text) {
    if (BXSocketManager::TryInstance() && !BXSocketManager::IsMainThread())
        throw engine::InvalidOperationException("Alert.OkN runs on the main thread; use the socket's RunInMainThread");
    Alert::OkN(script::ToUtf8(text));
}

}  // namespace bx::icall
