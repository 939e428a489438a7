/*
 * Carries protocol-buffer messages between native code and script objects by calling the script's
 * own methods. Serialize and Parse make a script coded stream in the adaptor's domain and hand it
 * to WriteTo or MergeFrom, so a message crosses as a byte vector. Both Face overloads refuse a
 * null object before building an adaptor; CreateCLRInstance builds one without that check.
 */
#include "hotfix/Adapt_IMessage.h"

namespace bx {

// Row order matters: Invoke takes a row's index, so Invoke(1, ...) reaches WriteTo. Moving a row
// means renumbering the calls below.
std::vector<AdaptHelper::AdaptMethod> Adapt_IMessage::Adaptor::GetAdaptMethods() const {
    return {{"MergeFrom", 1, {}}, {"WriteTo", 1, {}}, {"CalculateSize", 0, {}}};
}

void Adapt_IMessage::Adaptor::MergeFrom(const script::ObjectHandle& input) { Invoke(0, {input}); }
void Adapt_IMessage::Adaptor::WriteTo(const script::ObjectHandle& output) { Invoke(1, {output}); }

int32_t Adapt_IMessage::Adaptor::CalculateSize() {
    script::Value v = Invoke(2, {});
    // No conversion is tried: an int64_t or empty result throws as well.
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    throw engine::InvalidOperationException("CalculateSize did not give an int");
}

std::string Adapt_IMessage::Adaptor::TypeNamespace() const { return script::TypeOf(_instance).Namespace(); }
std::string Adapt_IMessage::Adaptor::TypeName() const { return script::TypeOf(_instance).Name(); }

std::vector<uint8_t> Adapt_IMessage::Adaptor::Serialize() {
    script::Type streamType = AppDomain->FindType("Google.Protobuf.CodedOutputStream");
    if (!streamType) throw engine::InvalidOperationException("Can't find the type: Google.Protobuf.CodedOutputStream");
    script::ObjectHandle stream = streamType.CreateInstance(true);
    WriteTo(stream);
    // A result that holds no object handle makes std::get on the next line throw
    // std::bad_variant_access.
    script::Value bytes = streamType.FindMethod("ToArray", 0).Invoke(stream);
    return script::ByteArrayOf(std::get<script::ObjectHandle>(bytes));
}

void Adapt_IMessage::Adaptor::Parse(const std::vector<uint8_t>& bytes) {
    script::Type streamType = AppDomain->FindType("Google.Protobuf.CodedInputStream");
    if (!streamType) throw engine::InvalidOperationException("Can't find the type: Google.Protobuf.CodedInputStream");
    script::ObjectHandle stream = streamType.CreateInstance(false);
    // The one-argument constructor gives the stream its bytes, so it must run before MergeFrom
    // reads.
    streamType.FindMethod(".ctor", 1).Invoke(stream, {script::NewByteArray(*AppDomain, bytes)});
    MergeFrom(stream);
}

std::shared_ptr<void> Adapt_IMessage::CreateCLRInstance(script::Domain& domain, const script::ObjectHandle& instance) {
    return std::make_shared<Adaptor>(domain.shared_from_this(), instance);
}

std::shared_ptr<Adapt_IMessage::Adaptor> Adapt_IMessage::Face(script::Domain& domain, const script::ObjectHandle& instance) {
    if (instance.IsNull()) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: message");
    // shared_from_this needs a domain already owned by a shared_ptr, else it throws
    // std::bad_weak_ptr.
    return std::make_shared<Adaptor>(domain.shared_from_this(), instance);
}

std::shared_ptr<Adapt_IMessage::Adaptor> Adapt_IMessage::Face(const script::ObjectHandle& instance) {
    if (instance.IsNull()) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: message");
    auto domain = script::DomainOf(instance);
    if (!domain) throw script::StaleHandleError("The script message belongs to an unloaded domain");
    return std::make_shared<Adaptor>(domain, instance);
}

}  // namespace bx
