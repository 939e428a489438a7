/*
 * Records what the framework registers on a domain and answers look-ups from those records.
 * Delegate shapes, binders, redirected method names and adaptors are appended to vectors that keep
 * the order of registration; searches walk them from the front, except that binders are found
 * through a map by script type name. Null arguments, delegate shapes without a registration and
 * unknown struct types raise exceptions, while plain look-ups give null or false. Nothing here
 * takes a lock.
 */
#include "script/Registries.h"

#include "script/Domain.h"
#include "script/ScriptException.h"

namespace script {

std::string DelegateSignature::ToString() const {
    std::string s = "(";
    for (size_t i = 0; i < params.size(); ++i) s += (i ? "," : "") + params[i];
    return s + ")->" + result;
}

// ---- [SECTION] delegate shapes ----

void DelegateShapes::RegisterAction(std::vector<std::string> params) {
    DelegateRegistration r;
    r.kind = DelegateRegistration::Kind::Action;
    r.signature.params = std::move(params);
    _order.push_back(std::move(r));
}

void DelegateShapes::RegisterFunction(std::vector<std::string> params, std::string result) {
    DelegateRegistration r;
    r.kind = DelegateRegistration::Kind::Function;
    r.signature.params = std::move(params);
    r.signature.result = std::move(result);
    _order.push_back(std::move(r));
}

void DelegateShapes::RegisterConvertor(std::shared_ptr<const DelegateConvertor> convertor) {
    if (!convertor) throw engine::ArgumentNullException("convertor");
    DelegateRegistration r;
    r.kind = DelegateRegistration::Kind::Convertor;
    r.convertor = std::move(convertor);
    _order.push_back(std::move(r));
}

size_t DelegateShapes::Count(DelegateRegistration::Kind kind) const {
    size_t n = 0;
    for (auto& r : _order) n += r.kind == kind;
    return n;
}

// The opening bracket is part of the prefix, so System.Action<System.Int32> matches, but a type
// called System.ActionList does not and needs a convertor.
static bool IsGenericDelegate(const std::string& type) {
    return type == "System.Action" || type.rfind("System.Action<", 0) == 0 || type.rfind("System.Func<", 0) == 0;
}

// A convertor for the exact type wins before the signature is looked at. Otherwise
// System.Func<System.Int32,System.Boolean>, with signature (System.Int32)->System.Boolean, is
// searched among the Function registrations because its result is not System.Void.
void DelegateShapes::Check(const std::string& delegateType, const DelegateSignature& signature) const {
    for (auto& r : _order)
        if (r.kind == DelegateRegistration::Kind::Convertor && r.convertor->targetType == delegateType) return;
    if (IsGenericDelegate(delegateType)) {
        if (signature.params.empty() && signature.result == "System.Void") return;  // built in
        auto kind = signature.result == "System.Void" ? DelegateRegistration::Kind::Action
                                                      : DelegateRegistration::Kind::Function;
        for (auto& r : _order)
            if (r.kind == kind && r.signature == signature) return;
    }
    throw InvalidCastException("No delegate adapter registered for " + delegateType + " " + signature.ToString());
}

// ---- [SECTION] value structs ----

void ValueStructs::Register(Domain& domain, std::shared_ptr<ValueBinderBase> binder) {
    if (!binder) throw engine::ArgumentNullException("binder");
    // The map holds a bare pointer and the vector owns the binder. Registering a type name again
    // makes the newer binder the one found, while the older stays owned in the vector.
    _byName[binder->ScriptTypeName()] = binder.get();
    _order.push_back(binder);
    binder->RegisterCLRRedirection(domain);
}

const ValueBinderBase* ValueStructs::Find(const std::string& scriptTypeName) const {
    auto it = _byName.find(scriptTypeName);
    return it == _byName.end() ? nullptr : it->second;
}

StructValue ValueStructs::ToScript(const std::string& scriptTypeName, const void* native) const {
    auto* b = Find(scriptTypeName);
    if (!b) throw InvalidCastException("No value binder registered for " + scriptTypeName);
    // The bytes start as zero, so any that the binder leaves unwritten, such as padding, have a
    // fixed value.
    StructValue v{scriptTypeName, std::vector<uint8_t>(b->ScriptSize(), 0)};
    b->CopyValueTypeToStack(native, v.bytes.data());
    return v;
}

void ValueStructs::FromScript(const std::string& scriptTypeName, const Value& value, void* native) const {
    auto* b = Find(scriptTypeName);
    if (!b) throw InvalidCastException("No value binder registered for " + scriptTypeName);
    auto* s = std::get_if<StructValue>(&value);
    // The size check keeps the binder from reading past the end of the bytes; on a mismatch the
    // throw comes before `native` is written.
    if (!s || s->typeName != scriptTypeName || s->bytes.size() != b->ScriptSize())
        throw InvalidCastException("Specified cast is not valid: " + std::string(ValueKindName(value)) + " is not " +
                                   scriptTypeName);
    b->AssignFromStack(native, s->bytes.data());
}

// ---- [SECTION] redirections and adaptors ----

void Redirections::Register(const std::string& scriptMethod, const void* nativeFunction) {
    if (!nativeFunction) throw engine::ArgumentNullException("No native body for " + scriptMethod);
    // Only the name is kept; the function pointer is checked for null and not stored.
    _order.push_back(scriptMethod);
}

bool Redirections::Has(const std::string& scriptMethod) const {
    for (auto& n : _order)
        if (n == scriptMethod) return true;
    return false;
}

void Adaptors::Register(std::shared_ptr<CrossBindingAdaptor> adaptor) {
    if (!adaptor) throw engine::ArgumentNullException("adaptor");
    _order.push_back(std::move(adaptor));
}

CrossBindingAdaptor* Adaptors::Find(const std::string& baseType) const {
    for (auto& a : _order)
        for (auto& t : a->BaseCLRTypes())
            if (t == baseType) return a.get();
    return nullptr;
}

}  // namespace script
