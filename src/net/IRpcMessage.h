#pragma once
// A request message as BaseRpc::Send takes it: the type's namespace and
// name (which pick the handler and function on the server) and its
// serialized bytes. The script message adaptor implements it for messages
// of the gameplay code; native messages implement it directly.
#include <memory>
#include <string>

namespace bx {

struct DumpNode;

class IRpcMessage {
public:
    virtual ~IRpcMessage() = default;
    // The namespace of the message type ("" for none).
    virtual std::string TypeNamespace() const = 0;
    // The type name, whose second "_"-separated piece is the function name.
    virtual std::string TypeName() const = 0;
    // Appends the serialized message to `out`; false (or a throw) fails the send.
    virtual bool SerializeTo(std::string& out) const = 0;
    // The message as the request layer's debug line dumps it
    // (BXDebug::DumpAsString). By default a message of the gameplay code,
    // which the dump does not look into; native messages give their fields.
    virtual std::shared_ptr<DumpNode> Dump() const;
};

}  // namespace bx
