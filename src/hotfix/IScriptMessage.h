#pragma once
// The native face of a script protocol-buffer message, as the request layer
// sends it: the type's namespace and name, and its serialized bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace bx {

class IScriptMessage {
public:
    virtual ~IScriptMessage() = default;
    virtual std::string TypeNamespace() const = 0;
    virtual std::string TypeName() const = 0;
    // The message's bytes, written by its WriteTo.
    virtual std::vector<uint8_t> Serialize() = 0;
    // Reads the message's fields from `bytes` through its MergeFrom.
    virtual void Parse(const std::vector<uint8_t>& bytes) = 0;
    virtual int32_t CalculateSize() = 0;
};

}  // namespace bx
