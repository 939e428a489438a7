#pragma once
// Runs the gameplay assembly in its own child domain, which an update can
// unload and load afresh. Construction loads the assembly and sets the
// domain up (ILRAdaptor::Init).
#include <memory>
#include <vector>

#include "hotfix/ICodeLoader.h"

namespace bx {

class ILRCodeLoader final : public ICodeLoader {
public:
    struct LoadResult {
        std::vector<uint8_t> Dll;
        std::vector<uint8_t> Pdb;  // always empty
    };
    static LoadResult LoadDll();

    ILRCodeLoader();
    ~ILRCodeLoader() override;

    script::ObjectHandle CreateInstance(const std::string& type) override;
    void Invoke(const script::ObjectHandle& instance, const std::string& method,
                const std::vector<script::Value>& args) override;
    script::Method GetMethod(const script::ObjectHandle& instance, const std::string& method, int paramCount) override;
    void InvokeCached(const script::ObjectHandle& instance, const script::Method& method,
                      const std::vector<script::Value>& args) override;
    void InvokeStaticMethod(const std::string& className, const std::string& funcName) override;
    script::Type GetType(const std::string& name) override;
    void LoadLibrary() override;
    void UnloadLibrary() override;

    // The domain, null after UnloadLibrary.
    const std::shared_ptr<script::Domain>& appDomain() const { return _appDomain; }

private:
    std::shared_ptr<script::Domain> _appDomain;
    std::vector<uint8_t> _fs;  // the assembly image, kept while the domain lives
};

}  // namespace bx
