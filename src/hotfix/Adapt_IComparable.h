#pragma once
// The cross-binding adaptor of script comparables.
#include <memory>

#include "script/Domain.h"
#include "script/Registries.h"

namespace bx {

class Adapt_IComparable final : public script::CrossBindingAdaptor {
public:
    static constexpr const char* BaseCLRType = "System.IComparable";

    class Adaptor {
    public:
        // Logs "adapt ctor: " and the script type's full name.
        Adaptor(std::shared_ptr<script::Domain> appdomain, script::ObjectHandle instance);
        // The script CompareTo(other); 0 when the script type has none (looked
        // up once, on the first call).
        int32_t CompareTo(const script::Value& other);
        const script::ObjectHandle& ILInstance() const { return _instance; }

    private:
        std::shared_ptr<script::Domain> AppDomain;
        script::ObjectHandle _instance;
        bool _compareToGot = false;
        script::Method _compareTo;
    };

    std::vector<std::string> BaseCLRTypes() const override { return {BaseCLRType}; }
    std::string AdaptorType() const override { return "Adapt_IComparable::Adaptor"; }
    std::shared_ptr<void> CreateCLRInstance(script::Domain& domain, const script::ObjectHandle& instance) override;
};

}  // namespace bx
