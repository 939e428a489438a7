/*
 * Passes the request layer's questions on to a script message's face, which it shares ownership of
 * and requires to be non-null.
 */
#include "hotfix/ScriptRpcMessage.h"

#include "engine/Exceptions.h"

namespace bx {

ScriptRpcMessage::ScriptRpcMessage(std::shared_ptr<IScriptMessage> face) : _face(std::move(face)) {
    if (!_face) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: message");
}

std::string ScriptRpcMessage::TypeNamespace() const { return _face->TypeNamespace(); }
std::string ScriptRpcMessage::TypeName() const { return _face->TypeName(); }

bool ScriptRpcMessage::SerializeTo(std::string& out) const {
    std::vector<uint8_t> bytes = _face->Serialize();
    // Appends, so bytes already in `out` stay in front.
    out.append(bytes.begin(), bytes.end());
    return true;
}

}  // namespace bx
