#pragma once
#include <memory>

#include "app/IBXService.h"

namespace engine {
class LanguageSource;
}

namespace bx {

// The service that configures translation at wake from the platform's
// language settings and the saved language; terminate switches it off.
class BXLangService final : public IBXService {
public:
    // The language source built into the player (the framework's own texts),
    // registered under LocalizationConfig::LangSourceFile until bundles carry one.
    static std::shared_ptr<engine::LanguageSource> BuiltinSource();

    void OnApplicationAwake(BXApplication& context) override;
    void Terminate() override;
};

}  // namespace bx
