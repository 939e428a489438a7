#pragma once
// What every code loader does alike: find a gameplay type in the domain the
// assembly lives in, create an object of it, look a method up on an object
// and call a method found before. A loader says only where the assembly is
// and which types and methods it lets the framework reach.
#include <string>
#include <vector>

#include "hotfix/ICodeLoader.h"

namespace bx {

class CodeLoaderBase : public ICodeLoader {
public:
    // The named type of the gameplay assembly; empty when none.
    script::Type GetType(const std::string& name) override;
    // Throws "Can't find the type: <type>" when there is none.
    script::ObjectHandle CreateInstance(const std::string& type) override;
    // Throws a null reference for a null object and "Can't find method:
    // <type>.<method>" when the loader finds no such method.
    script::Method GetMethod(const script::ObjectHandle& instance, const std::string& method, int paramCount) override;
    // A null method throws a null reference with NullCachedMethodText().
    void InvokeCached(const script::ObjectHandle& instance, const script::Method& method,
                      const std::vector<script::Value>& args) override;

protected:
    // The domain the gameplay assembly is in; throws when it is unloaded.
    virtual script::Domain& GameplayDomain() = 0;
    // Throws when the framework may not create objects of the type.
    virtual void CheckCreatable(const script::Type& type) = 0;
    // The method the framework may call on objects of the type, or none.
    virtual script::Method FindCallable(const script::Type& type, const std::string& method, int paramCount) = 0;
    virtual const char* NullCachedMethodText() const = 0;

    std::string _asm;  // the simple name of the gameplay assembly; "" searches the whole domain
};

}  // namespace bx
