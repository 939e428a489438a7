// The native bodies of the game-server members that need more than one
// call, and the script faces of envelopes and requests.
//
// An envelope crosses into a script callback (a dispatcher hook or a
// request callback, on the receive thread) as a new user_message of the
// callback's domain read from its bytes; a request as its one Request
// object.
#include <cstdlib>

#include "hotfix/Adapt_IMessage.h"
#include "FrameworkBindings.g.h"
#include "hotfix/BindingSupport.h"
#include "hotfix/FrameworkBindings.h"
#include "hotfix/ScriptRpcMessage.h"
#include "net/BXSocket.h"
#include "net/BaseRpc.h"
#include "util/DeploymentSettings.h"

namespace bx::icall {

namespace {

script::ObjectHandle Make(script::Domain& domain, const char* type, std::vector<script::Value> args) {
    script::Type t = domain.FindType(type, "Framework");
    if (!t) throw engine::InvalidOperationException(std::string("Can't find the type: ") + type);
    script::Method make = t.FindMethod("Make", static_cast<int>(args.size()));
    if (!make) throw engine::InvalidOperationException(std::string("Can't find method: ") + type + ".Make");
    return std::get<script::ObjectHandle>(make.Invoke(script::ObjectHandle(), args));
}

}  // namespace

// ---- [SECTION] server address ----

std::string BXServerConfig_GameServerHost() { return DeploymentSettings::GetString("GameServerHost", "127.0.0.1"); }

int32_t BXServerConfig_GameServerPort() {
    std::string text = DeploymentSettings::GetString("GameServerPort", "18748");
    char* end = nullptr;
    long port = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || port < 1 || port > 65535)
        throw engine::InvalidOperationException("Bad game server port: " + text);
    return static_cast<int32_t>(port);
}

// ---- [SECTION] requests ----

void BaseRpc_OnGame(BXSocket& socket, const std::vector<uint8_t>& envelope) {
    UserMessage::user_message m;
    if (!m.ParseFromArray(envelope.data(), static_cast<int>(envelope.size())))
        throw engine::ArgumentException("The envelope cannot be parsed");
    BaseRpc::OnGame(socket, m);
}

}  // namespace bx::icall

// ---- [SECTION] script faces of envelopes and requests ----

namespace UserMessage {

script::Value ToScriptValue(script::Domain& domain, const user_message& m) {
    std::string envelope;
    m.SerializeToString(&envelope);
    return bx::icall::Make(domain, "user_message", {script::NewByteArray(domain, {envelope.begin(), envelope.end()})});
}

}  // namespace UserMessage

namespace bx {

// The request's one script object: it keeps the request alive while script
// code holds it.
script::Value ToScriptValue(script::Domain& domain, const Request& request) {
    auto& r = const_cast<Request&>(request);
    std::shared_ptr<Request> keep = r.shared_from_this();
    script::NativeRef ref{keep.get(), keep.get(), keep, {}, nullptr, true};
    return script::Value(script::NativeObjects::WrapIn(domain, std::move(ref), binding::Bound<Request>::kClass));
}

}  // namespace bx
