#pragma once
// A script protocol-buffer message as the request layer sends it: the
// message adaptor's face gives the type's namespace and name, and the bytes
// that the script's WriteTo writes.
#include <memory>

#include "hotfix/IScriptMessage.h"
#include "net/IRpcMessage.h"

namespace bx {

class ScriptRpcMessage final : public IRpcMessage {
public:
    // `face` must not be null.
    explicit ScriptRpcMessage(std::shared_ptr<IScriptMessage> face);
    std::string TypeNamespace() const override;
    std::string TypeName() const override;
    // Runs the script's WriteTo; its failure is thrown (and fails the send).
    bool SerializeTo(std::string& out) const override;

private:
    std::shared_ptr<IScriptMessage> _face;
};

}  // namespace bx
