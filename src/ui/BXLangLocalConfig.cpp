/*
 * Keeps the test language, the missing-translation mode and the on/off switch in PlayerPrefs and
 * passes changes on to Lang. The first two are read once into optionals and served from there, so
 * their setters must update store and cache together; the on/off flag is read from the store at
 * each call. The Switch methods check the access code, then any index, and hand over to the plain
 * setters, which check neither.
 */
#include "ui/BXLangLocalConfig.h"

#include <optional>

#include "util/DeploymentSettings.h"
#include "engine/PlayerPrefs.h"

namespace bx {

namespace {
constexpr const char* kPsdSetting = "PsdForLangSwitch";
constexpr const char* kPsdDefault = "k84+dune";

// A function-local static is built on first use, so it is ready even for a call from another
// static initialiser; an empty optional means not read yet.
std::optional<Lang::TranslationMissingResolvingType>& CachedType() {
    static std::optional<Lang::TranslationMissingResolvingType> v;
    return v;
}
std::optional<std::string>& CachedCode() {
    static std::optional<std::string> v;
    return v;
}
bool CodeOk(const std::string& password) { return DeploymentSettings::CheckAccessCode(kPsdSetting, kPsdDefault, password); }
}  // namespace

const std::vector<std::pair<Lang::TranslationMissingResolvingType, std::string>>& BXLangLocalConfig::ResolvingTypes() {
    using T = Lang::TranslationMissingResolvingType;
    static const std::vector<std::pair<T, std::string>> list{
        {T::Empty, "空白文本"}, {T::Warnning, "翻译缺失文本"}, {T::Fallback, "兼容或原文本"}};
    return list;
}

const std::vector<std::pair<std::string, std::string>>& BXLangLocalConfig::Languages() {
    static const std::vector<std::pair<std::string, std::string>> list{{"zh", "简体中文"}, {"en", "English"}};
    return list;
}

Lang::TranslationMissingResolvingType BXLangLocalConfig::HowToResolveTranslationMissing() {
    if (!CachedType())
        CachedType() = static_cast<Lang::TranslationMissingResolvingType>(engine::PlayerPrefs::GetInt(TestResolveType, 2));
    return *CachedType();
}

void BXLangLocalConfig::set_HowToResolveTranslationMissing(Lang::TranslationMissingResolvingType type) {
    // The getter in this comparison also fills the cache; an unchanged value costs no write and no
    // call to Lang.
    if (type == HowToResolveTranslationMissing()) return;
    engine::PlayerPrefs::SetInt(TestResolveType, static_cast<int>(type));
    engine::PlayerPrefs::Save();
    CachedType() = type;
    Lang::set_HowToResolveTranslationMissing(type);
}

std::string BXLangLocalConfig::LocalLangCode() {
    if (!CachedCode()) CachedCode() = engine::PlayerPrefs::GetString(TestLang, "zh");
    return *CachedCode();
}

void BXLangLocalConfig::set_LocalLangCode(const std::string& code) {
    if (code == LocalLangCode()) return;
    engine::PlayerPrefs::SetString(TestLang, code);
    engine::PlayerPrefs::Save();
    CachedCode() = code;
}

bool BXLangLocalConfig::LangEnabled() { return engine::PlayerPrefs::GetInt(TestLangEnabled, 0) == 1; }

void BXLangLocalConfig::set_LangEnabled(bool enabled) {
    engine::PlayerPrefs::SetInt(TestLangEnabled, enabled ? 1 : 0);
    engine::PlayerPrefs::Save();
    Lang::set_Enabled(enabled);
}

int BXLangLocalConfig::GetLocalLangIndex() {
    auto& list = Languages();
    std::string code = LocalLangCode();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].first == code) return static_cast<int>(i);
    // A stored code missing from the list, such as "fr", is overwritten with the first entry, so a
    // mere read can change the stored setting.
    set_LocalLangCode(list[0].first);
    return 0;
}

std::string BXLangLocalConfig::GetLocalLangName() { return Languages()[static_cast<size_t>(GetLocalLangIndex())].second; }

bool BXLangLocalConfig::SwitchLangOnOff(const std::string& password) {
    if (!CodeOk(password)) return false;
    // Flips the live state in Lang, not the stored flag, so the two agree again after the call.
    set_LangEnabled(!Lang::Enabled());
    return true;
}

bool BXLangLocalConfig::SwitchLangCode(int index, const std::string& password, std::string& error) {
    error.clear();
    if (!CodeOk(password)) {
        error = "密码有误";
        return false;
    }
    // With two languages, indexes 0 and 1 pass; 2 or -1 leaves the settings alone and puts the
    // number in the error text.
    if (index >= 0 && index < static_cast<int>(Languages().size())) {
        const std::string& code = Languages()[static_cast<size_t>(index)].first;
        set_LocalLangCode(code);
        // set_LocalLangCode stores the code without telling Lang, so the running translation is
        // switched separately.
        Lang::set_CurrentLangCode(code);
        return true;
    }
    error = "语言索引有误:" + std::to_string(index);
    return false;
}

bool BXLangLocalConfig::SwitchResolvingType(int index, const std::string& password, std::string& error) {
    error.clear();
    if (!CodeOk(password)) {
        error = "密码有误";
        return false;
    }
    if (index >= 0 && index < static_cast<int>(ResolvingTypes().size())) {
        set_HowToResolveTranslationMissing(ResolvingTypes()[static_cast<size_t>(index)].first);
        return true;
    }
    error = "翻译丢失返回类型索引有误:" + std::to_string(index);
    return false;
}

void BXLangLocalConfig::Reset() {
    CachedType().reset();
    CachedCode().reset();
}

}  // namespace bx
