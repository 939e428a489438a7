#pragma once
// The operations of a code loader: how the framework creates and calls
// gameplay objects, whatever runs the gameplay assembly.
#include <string>
#include <vector>

#include "script/Domain.h"

namespace bx {

class ICodeLoader {
public:
    virtual ~ICodeLoader() = default;
    virtual script::ObjectHandle CreateInstance(const std::string& type) = 0;
    // The result is dropped. No arguments: an empty list.
    virtual void Invoke(const script::ObjectHandle& instance, const std::string& method,
                        const std::vector<script::Value>& args) = 0;
    virtual script::Method GetMethod(const script::ObjectHandle& instance, const std::string& method, int paramCount) = 0;
    // `method` may be empty (none).
    virtual void InvokeCached(const script::ObjectHandle& instance, const script::Method& method,
                              const std::vector<script::Value>& args) = 0;
    virtual void InvokeStaticMethod(const std::string& className, const std::string& funcName) = 0;
    // The named type, empty when none.
    virtual script::Type GetType(const std::string& name) = 0;
    virtual void LoadLibrary() = 0;
    virtual void UnloadLibrary() = 0;
};

}  // namespace bx
