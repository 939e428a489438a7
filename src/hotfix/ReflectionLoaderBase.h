#pragma once
// What the two reflection loaders share: the gameplay assembly in the root
// domain, reached by public members.
#include <string>

#include "hotfix/CodeLoaderBase.h"

namespace bx {

class ReflectionLoaderBase : public CodeLoaderBase {
public:
    // Throws "Can't find the method: <type>.<method>" when the object has no
    // public method of that name.
    void Invoke(const script::ObjectHandle& instance, const std::string& method,
                const std::vector<script::Value>& args) override;
    void LoadLibrary() override {}
    void UnloadLibrary() override {}

protected:
    script::Domain& GameplayDomain() override;
    // A public constructor without parameters declared by the type itself.
    void CheckCreatable(const script::Type& type) override;
    // A public method of that name, whatever its parameter count.
    script::Method FindCallable(const script::Type& type, const std::string& method, int paramCount) override;
    const char* NullCachedMethodText() const override { return "the cached method is null!"; }
};

}  // namespace bx
