#pragma once
// Loads the gameplay assembly into the root domain (once per process: the
// root domain cannot unload it) and calls it by reflection.
#include "hotfix/ReflectionLoaderBase.h"

namespace bx {

class ReflectionCodeLoader final : public ReflectionLoaderBase {
public:
    // Throws "There already has assembly: GamePlay loaded!" when one is
    // loaded, "Can't find assembly: GamePlay" when the load gives none.
    ReflectionCodeLoader();
    void InvokeStaticMethod(const std::string& className, const std::string& funcName) override;
};

}  // namespace bx
