#pragma once
// Runs the gameplay assembly in its own child domain, which an update can
// unload and load afresh. Construction loads the assembly and sets the
// domain up (ILRAdaptor::Init).
#include <memory>
#include <vector>

#include "hotfix/CodeLoaderBase.h"

namespace bx {

class ILRCodeLoader final : public CodeLoaderBase {
public:
    struct LoadResult {
        std::vector<uint8_t> Dll;
        std::vector<uint8_t> Pdb;  // always empty
    };
    static LoadResult LoadDll();

    ILRCodeLoader();
    ~ILRCodeLoader() override;

    // The method of that name and parameter count, or "Can't find method: <type>.<method>".
    void Invoke(const script::ObjectHandle& instance, const std::string& method,
                const std::vector<script::Value>& args) override;
    void InvokeStaticMethod(const std::string& className, const std::string& funcName) override;
    void LoadLibrary() override;
    void UnloadLibrary() override;

    // The domain, null after UnloadLibrary.
    const std::shared_ptr<script::Domain>& appDomain() const { return _appDomain; }

protected:
    // Throws "The gameplay domain is unloaded" after UnloadLibrary.
    script::Domain& GameplayDomain() override;
    // Script types only: a type of the runtime throws an invalid cast.
    void CheckCreatable(const script::Type& type) override;
    script::Method FindCallable(const script::Type& type, const std::string& method, int paramCount) override;
    const char* NullCachedMethodText() const override { return "Object reference not set to an instance of an object"; }

private:
    std::shared_ptr<script::Domain> _appDomain;
    std::vector<uint8_t> _fs;  // the assembly image, kept while the domain lives
};

}  // namespace bx
