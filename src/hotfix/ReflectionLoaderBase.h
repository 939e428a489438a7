#pragma once
// What the two reflection loaders share: the gameplay assembly in the root
// domain, reached by public members.
#include <string>

#include "hotfix/ICodeLoader.h"

namespace bx {

class ReflectionLoaderBase : public ICodeLoader {
public:
    script::ObjectHandle CreateInstance(const std::string& type) override;
    void Invoke(const script::ObjectHandle& instance, const std::string& method,
                const std::vector<script::Value>& args) override;
    script::Method GetMethod(const script::ObjectHandle& instance, const std::string& method, int paramCount) override;
    void InvokeCached(const script::ObjectHandle& instance, const script::Method& method,
                      const std::vector<script::Value>& args) override;
    script::Type GetType(const std::string& name) override;
    void LoadLibrary() override {}
    void UnloadLibrary() override {}

protected:
    std::string _asm;  // the simple name of the loaded assembly in the root domain
};

}  // namespace bx
