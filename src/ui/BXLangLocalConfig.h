#pragma once
// Test switches of translation for the local platform and the debug tool,
// kept in the stored settings (each write saved at once). The switches need
// the access code of the framework setting "PsdForLangSwitch"; typed codes
// are never logged. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "ui/Lang.h"

namespace bx {

class BXLangLocalConfig {
public:
    static constexpr const char* TestResolveType = "Test+HowToResolveTranslationMissing";
    static constexpr const char* TestLang = "Test+LocalLangCode";
    static constexpr const char* TestLangEnabled = "Test+LangEnabled";

    static const std::vector<std::pair<Lang::TranslationMissingResolvingType, std::string>>& ResolvingTypes();
    static const std::vector<std::pair<std::string, std::string>>& Languages();

    static Lang::TranslationMissingResolvingType HowToResolveTranslationMissing();
    static void set_HowToResolveTranslationMissing(Lang::TranslationMissingResolvingType type);
    static std::string LocalLangCode();
    static void set_LocalLangCode(const std::string& code);
    static bool LangEnabled();
    static void set_LangEnabled(bool enabled);

    static int GetLocalLangIndex();
    static std::string GetLocalLangName();
    static bool SwitchLangOnOff(const std::string& password);
    static bool SwitchLangCode(int index, const std::string& password, std::string& error);
    static bool SwitchResolvingType(int index, const std::string& password, std::string& error);

    // Forgets the cached values (a new run in the same process).
    static void Reset();
};

}  // namespace bx
