#pragma once
// Uses a "GamePlay" assembly already loaded in the root domain.
#include "hotfix/ReflectionLoaderBase.h"

namespace bx {

class NoneCodeLoader final : public ReflectionLoaderBase {
public:
    // Throws "Can't find assembly: GamePlay" when none is loaded.
    NoneCodeLoader();
    void InvokeStaticMethod(const std::string& className, const std::string& funcName) override;
};

}  // namespace bx
