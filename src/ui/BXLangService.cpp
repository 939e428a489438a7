/*
 * Starts translation in a fixed order: switch off and clear, choose the language, load the source,
 * init, then decide whether it is on. The language saved by Lang wins over the platform's default,
 * which is saved when nothing was there. Terminate switches off before clearing.
 */
#include "ui/BXLangService.h"

#include "engine/Localization.h"
#include "engine/Log.h"
#include "platform/PlatformSdk.h"
#include "res/BXResources.h"
#include "ui/BXLangLocalConfig.h"
#include "ui/Lang.h"
#include "ui/LocalizationConfig.h"

namespace bx {

void BXLangService::OnApplicationAwake(BXApplication&) {
    Lang::set_Enabled(false);
    Lang::Clear();
    auto& platform = PlatformSdk::GetInstance();
    P_LangConfig config = platform.GetLangConfig();
    std::string code = config.DefaultLang;
    engine::Debug::Log("PlatformLangConfig, langCode = " + code + ", langMode = " + std::to_string(config.LangMode));
    std::string saved = Lang::SavedLangCode();
    engine::Debug::Log("Lang.SavedLangCode = " + saved);
    if (saved.empty()) Lang::set_SavedLangCode(code);
    else code = saved;
    auto source = BXResources::Load<engine::LanguageSource>(LocalizationConfig::LangSourceFile()).lock();
    if (!source) engine::Debug::LogError(std::string("BXResources.Load failed: ") + LocalizationConfig::LangSourceFile());
    Lang::Init(code, {source});
    bool enabled;
    // Off the Local platform, translation stays off when the platform is not oversea and the
    // language resolves to "zh"; a Local run follows the stored test switch.
    if (PlatformSdk::platformType() != PlatformType::Local)
        enabled = platform.IsOversea() || Lang::HandleLangCode(Lang::CurrentLangCode()) != "zh";
    else
        enabled = BXLangLocalConfig::LangEnabled();
    Lang::set_Enabled(enabled);
    engine::Debug::Log(std::string("Lang.Enabled = ") + (enabled ? "True" : "False"));
}

void BXLangService::Terminate() {
    Lang::set_Enabled(false);
    Lang::Clear();
}

}  // namespace bx
