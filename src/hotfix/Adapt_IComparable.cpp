/*
 * Lets native code compare script objects by forwarding each comparison to the script's own
 * method, looked up on first use and kept per instance.
 */
#include "hotfix/Adapt_IComparable.h"

#include "engine/Log.h"

namespace bx {

Adapt_IComparable::Adaptor::Adaptor(std::shared_ptr<script::Domain> appdomain, script::ObjectHandle instance)
    : AppDomain(std::move(appdomain)), _instance(std::move(instance)) {
    engine::Debug::Log("adapt ctor: " + script::TypeOf(_instance).FullName());
}

int32_t Adapt_IComparable::Adaptor::CompareTo(const script::Value& other) {
    // The flag is separate from the method so that a failed lookup is remembered too and not
    // repeated.
    if (!_compareToGot) {
        _compareTo = script::TypeOf(_instance).FindMethod("CompareTo", 1);
        _compareToGot = true;
    }
    if (!_compareTo) return 0;
    script::Value r = _compareTo.Invoke(_instance, {other});
    // Only an exact int32_t passes; an empty or otherwise typed result throws.
    if (auto* i = std::get_if<int32_t>(&r)) return *i;
    throw engine::InvalidOperationException("CompareTo did not give an int");
}

std::shared_ptr<void> Adapt_IComparable::CreateCLRInstance(script::Domain& domain, const script::ObjectHandle& instance) {
    return std::make_shared<Adaptor>(domain.shared_from_this(), instance);
}

}  // namespace bx
