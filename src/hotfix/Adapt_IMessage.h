#pragma once
// The cross-binding adaptor of script protocol-buffer messages.
#include <memory>

#include "hotfix/IScriptMessage.h"
#include "hotfix/MyAdaptor.h"
#include "script/Registries.h"

namespace bx {

class Adapt_IMessage final : public script::CrossBindingAdaptor {
public:
    static constexpr const char* BaseCLRType = "Google.Protobuf.IMessage";

    // The face: MergeFrom (row 0), WriteTo (row 1), CalculateSize (row 2).
    class Adaptor final : public MyAdaptor, public IScriptMessage {
    public:
        using MyAdaptor::MyAdaptor;
        std::vector<AdaptHelper::AdaptMethod> GetAdaptMethods() const override;
        // The script calls with a script coded stream (an object handle).
        void MergeFrom(const script::ObjectHandle& input);
        void WriteTo(const script::ObjectHandle& output);
        int32_t CalculateSize() override;
        std::string TypeNamespace() const override;
        std::string TypeName() const override;
        std::vector<uint8_t> Serialize() override;
        void Parse(const std::vector<uint8_t>& bytes) override;
    };

    std::vector<std::string> BaseCLRTypes() const override { return {BaseCLRType}; }
    std::string AdaptorType() const override { return "Adapt_IMessage::Adaptor"; }
    std::shared_ptr<void> CreateCLRInstance(script::Domain& domain, const script::ObjectHandle& instance) override;

    // The message face of a script object of `domain`.
    static std::shared_ptr<Adaptor> Face(script::Domain& domain, const script::ObjectHandle& instance);
    // The message face of a script object, in the domain that holds it (what
    // a native body such as BaseRpc::Send receives).
    static std::shared_ptr<Adaptor> Face(const script::ObjectHandle& instance);
};

}  // namespace bx
