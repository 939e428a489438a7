/*
 * Runs a debug panel whose buttons and lists switch language, server, test mode and update tests.
 * Most handlers pass the typed text to the configuration class concerned, which accepts or refuses
 * it; Accepted or ChangeChoice then reports a refusal in the message line. Awake fills the lists
 * and hooks up the language and server list controls, Start the remaining buttons. Accepted server
 * switches and update tests close the panel, while the other switches leave it open and show their
 * result.
 */
#include "ui/DebugSmallTools.h"

#include <vector>

#include "app/BXAppConfiguration.h"
#include "app/BXApplication.h"
#include "engine/ComponentRegistry.h"
#include "engine/Exceptions.h"
#include "net/BXServerConfig.h"
#include "platform/PlatformSdk.h"
#include "res/BXResources.h"
#include "res/VersionManager.h"
#include "ui/BXLangLocalConfig.h"
#include "util/DeploymentSettings.h"

namespace bx {

namespace {
// Default of the setting SettingServerListAccessCode.
constexpr const char* kServerListAccessCode = "k36fabric-mellow";
// Tells the user that the password is wrong.
constexpr const char* kRefused = "密码有误";

// A field the template sets; a template without it is broken.
template <class T>
T& Need(const engine::Ref<T>& field, const char* name) {
    // The field's name goes into the message, so a broken template can be traced to the exact
    // reference.
    if (!field) throw engine::NullReferenceException(std::string("DebugSmallTools.") + name + " is not set");
    return *field;
}

// Adds `handler` of the panel to `event`, called while the panel lives.
template <class... A>
void Listen(engine::UIEvent<A...>& event, DebugSmallTools* panel, void (DebugSmallTools::*handler)(A...)) {
    // The listener holds a Ref instead of a bare pointer, so an event that fires after the panel
    // is gone finds null and does nothing.
    engine::Ref<DebugSmallTools> alive(panel);
    event.AddListener([alive, handler](A... args) {
        if (auto* self = alive.Get()) (self->*handler)(args...);
    });
}
}  // namespace

const engine::Wait DebugSmallTools::_time = engine::WaitForSeconds(1);

DebugSmallTools* DebugSmallTools::Open() {
    engine::GameObject* panel = BXResources::LoadInstance(TemplateName);
    auto* tools = panel ? panel->GetComponent<DebugSmallTools>() : nullptr;
    if (!tools) {
        // The instance has already been created; without this it would remain after the exception.
        if (panel) engine::Object::Destroy(panel);
        throw engine::NullReferenceException(std::string(TemplateName) + " carries no DebugSmallTools");
    }
    return tools;
}

// ---- the creation step: lists, translation and server list -----------------------------

void DebugSmallTools::Awake() {
    // The lists get their callbacks after their values, so the values in
    // use trigger nothing.
    auto& langList = Need(_dropdownLang, "_dropdownLang");
    langList.ClearOptions();
    std::vector<std::string> names;
    for (auto& language : BXLangLocalConfig::Languages()) names.push_back(language.second);
    langList.AddOptions(names);
    langList.set_value(BXLangLocalConfig::GetLocalLangIndex());
    // Remembered so that ChangeChoice can tell a real change from choosing the entry in use again.
    _realLangIndex = langList.value();
    Listen(langList.onValueChanged, this, &DebugSmallTools::OnLangChanged);

    auto& policyList = Need(_dropdownResolvingType, "_dropdownResolvingType");
    policyList.ClearOptions();
    names.clear();
    for (auto& policy : BXLangLocalConfig::ResolvingTypes()) names.push_back(policy.second);
    policyList.AddOptions(names);
    // The enum's number doubles as the position in the list, so the options must come in the order
    // of the enum values.
    int policy = static_cast<int>(BXLangLocalConfig::HowToResolveTranslationMissing());
    policyList.set_value(policy);
    _realIndex = policy;
    Listen(policyList.onValueChanged, this, &DebugSmallTools::OnResolvingTypeChanged);

    Listen(Need(_btnLangOnOff, "_btnLangOnOff").onClick, this, &DebugSmallTools::OnLangOnOff);
    Listen(Need(_btnServerListOnOff, "_btnServerListOnOff").onClick, this, &DebugSmallTools::OnServerListOnOff);
    ShowLangLabel();
}

void DebugSmallTools::OnLangChanged(int index) {
    ChangeChoice(index, _realLangIndex, Need(_dropdownLang, "_dropdownLang"), &BXLangLocalConfig::SwitchLangCode,
                 &BXLangLocalConfig::GetLocalLangIndex, "切换至语言:");
}

void DebugSmallTools::OnResolvingTypeChanged(int index) {
    ChangeChoice(index, _realIndex, Need(_dropdownResolvingType, "_dropdownResolvingType"),
                 &BXLangLocalConfig::SwitchResolvingType,
                 [] { return static_cast<int>(BXLangLocalConfig::HowToResolveTranslationMissing()); },
                 "切换翻译丢失返回类型:");
}

void DebugSmallTools::ChangeChoice(int index, int& applied, engine::ui::Dropdown& list, ChoiceSwitch apply,
                                   int (*inUse)(), const char* told) {
    // Choosing the entry in use needs no password and shows no message.
    if (index == applied) return;
    std::string error;
    // `applied` moves only on success. If entry 0 is in use and entry 2 is refused, it stays 0, so
    // choosing 2 again makes a new attempt.
    if (apply(index, Typed(), error)) {
        applied = index;
        ShowMsg(told + list.options.at(static_cast<size_t>(index)).text, false);
        return;
    }
    // Puts the list back to what the configuration reports. Doing so without notifying keeps the
    // correction from calling the change handler again.
    list.SetValueWithoutNotify(inUse());
    ShowMsg(error);
}

bool DebugSmallTools::Accepted(bool accepted) {
    // The caller's switch has already run when this is called, as it is the argument; only the
    // refusal is reported here, and success messages are left to the caller.
    if (!accepted) ShowMsg(kRefused);
    return accepted;
}

void DebugSmallTools::OnLangOnOff() {
    if (!Accepted(BXLangLocalConfig::SwitchLangOnOff(Typed()))) return;
    // The label is refreshed after the switch because it is read from the new state.
    ShowLangLabel();
    ShowMsg(BXLangLocalConfig::LangEnabled() ? "多语言已开启" : "多语言已关闭", false);
}

void DebugSmallTools::OnServerListOnOff() {
    // SwitchServerOnOff takes no typed text, so the code is checked beforehand; the constant
    // serves when the setting has no value of its own.
    if (!Accepted(DeploymentSettings::CheckAccessCode(SettingServerListAccessCode, kServerListAccessCode, Typed())))
        return;
    // Toggles the stored switch and fires "OnSwitchServerListOnOff"; the panel stays.
    BXApplication::SwitchServerOnOff(false);
}

void DebugSmallTools::ShowLangLabel() {
    // The button names the action a press will take, not the present state: while translation is
    // on it offers to turn it off. The message in OnLangOnOff names the new state instead.
    Need(_textLang, "_textLang").text = BXLangLocalConfig::LangEnabled() ? "关闭多语言" : "开启多语言";
}

// ---- the first-frame step: close, servers, test mode, updates ---------------------------

void DebugSmallTools::Start() {
    // These handlers are added in Start, so the buttons do nothing until the panel's first frame.
    Listen(Need(_btnNo, "_btnNo").onClick, this, &DebugSmallTools::Close);
    Listen(Need(_btnForLocalSer, "_btnForLocalSer").onClick, this, &DebugSmallTools::OnLocalSer);
    Listen(Need(_btnForOnlineTestSer, "_btnForOnlineTestSer").onClick, this, &DebugSmallTools::OnOnlineTestSer);
    Listen(Need(_btnForFactory, "_btnForFactory").onClick, this, &DebugSmallTools::OnFactory);
    Listen(Need(_btnForTestMode, "_btnForTestMode").onClick, this, &DebugSmallTools::OnTestMode);
    Listen(Need(_btnPackageUpdate, "_btnPackageUpdate").onClick, this, &DebugSmallTools::OnPackageUpdate);
    Listen(Need(_btnHotUpdate, "_btnHotUpdate").onClick, this, &DebugSmallTools::OnHotUpdate);
    ShowTestModeLabel();
}

void DebugSmallTools::OnLocalSer() { SwitchServer(static_cast<int>(BXServerConfig::ServerType::LocalServer)); }

void DebugSmallTools::OnOnlineTestSer() {
    SwitchServer(static_cast<int>(BXServerConfig::ServerType::OnlineTestServer));
}

void DebugSmallTools::SwitchServer(int serverType) {
    // A refusal returns before the refresh and leaves the panel open for another try with a
    // different password.
    if (!Accepted(BXServerConfig::SwitchServer(static_cast<BXServerConfig::ServerType>(serverType), Typed()))) return;
    BXApplication::FoceRefreshServerList();
    Close();
}

void DebugSmallTools::OnFactory() {
    // The reset comes before the refresh, so the refresh already runs with the reset server in
    // place.
    BXServerConfig::ResetServer();
    BXApplication::FoceRefreshServerList();
    if (PlatformSdk::GetInstance().IsOversea()) BXApplication::SwitchServerOnOff(false);
    Close();
}

void DebugSmallTools::OnTestMode() {
    if (!Accepted(BXAppConfiguration::SwitchTestMode(Typed()))) return;
    ShowTestModeLabel();
    // DebugEnable is read after the switch, so the message and the label both follow the mode now
    // in force.
    ShowMsg(BXApplication::Instance().DebugEnable() ? "测试模式已打开" : "测试模式已关闭", false);
}

void DebugSmallTools::OnPackageUpdate() {
    // Closes only on acceptance; otherwise the panel stays to show the refusal.
    if (Accepted(VersionManager::TestPackageUpdate(Typed()))) Close();
}

void DebugSmallTools::OnHotUpdate() {
    if (Accepted(VersionManager::TestHotUpdate(Typed()))) Close();
}

void DebugSmallTools::ShowTestModeLabel() {
    Need(_textTestMode, "_textTestMode").text = BXApplication::Instance().DebugEnable() ? "关闭测试模式" : "打开测试模式";
}

// ---- the message line and closing ------------------------------------------------------

void DebugSmallTools::ShowMsg(const std::string& msg, bool isError) {
    auto& line = Need(_textMsg, "_textMsg");
    // Stops the previous message's timer. With messages at 0 and 0.6 seconds, the old timer would
    // hide the second one at 1.0; restarted, it hides it at 1.6.
    StopCoroutine(_hideRoutine);
    // A punch still running ends on its final (the line's own) scale first,
    // so the new one swings about that scale.
    if (_msgPunch && _msgPunch->IsActive()) _msgPunch->Kill(true);
    line.text = msg;
    // Errors are red, confirmations blue.
    line.color = isError ? engine::Color{1, 0, 0, 1} : engine::Color{0, 0, 1, 1};
    // An earlier Hide may have switched the line off, so it is switched on for each message.
    line.gameObject()->SetActive(true);
    _msgPunch = engine::Tween::PunchScale(line.transform(), {0.5f, 0.5f, 0.5f}, 1, 10, 1);
    // The routine runs on the panel rather than on the line, which it deactivates.
    _hideRoutine = StartCoroutine(Hide());
}

engine::Routine DebugSmallTools::Hide() {
    co_yield _time;
    // The line is looked up again after the wait, since it may have been destroyed in that second.
    if (auto* line = _textMsg.Get()) line->gameObject()->SetActive(false);
}

void DebugSmallTools::Close() {
    // A second request to close, such as another press before the object is gone, is ignored once
    // the panel counts as destroyed.
    if (!IsDestroyed() && gameObject()) engine::Object::Destroy(gameObject());
}

// Read afresh at each use, so a handler gets what the input holds at the moment of the press.
std::string DebugSmallTools::Typed() const { return Need(_input, "_input").text(); }

}  // namespace bx

// Templates stored as data make the panel by its type name.
namespace {
// Registration happens while the program's static objects are initialized, before any template is
// loaded by later code.
const bool kDebugSmallToolsRegistered = [] {
    using R = engine::ComponentRegistry;
    using T = bx::DebugSmallTools;
    const char* n = "DebugSmallTools";
    R::Register<T>(n);
    // Ties each field name in the template data to its member. A new template field needs an entry
    // here too; left unset, it would make Need throw on first use.
    R::Field(&T::_btnNo, n, "_btnNo");
    R::Field(&T::_input, n, "_input");
    R::Field(&T::_btnForFactory, n, "_btnForFactory");
    R::Field(&T::_btnForLocalSer, n, "_btnForLocalSer");
    R::Field(&T::_btnForOnlineTestSer, n, "_btnForOnlineTestSer");
    R::Field(&T::_btnForTestMode, n, "_btnForTestMode");
    R::Field(&T::_textTestMode, n, "_textTestMode");
    R::Field(&T::_btnHotUpdate, n, "_btnHotUpdate");
    R::Field(&T::_btnPackageUpdate, n, "_btnPackageUpdate");
    R::Field(&T::_dropdownResolvingType, n, "_dropdownResolvingType");
    R::Field(&T::_dropdownLang, n, "_dropdownLang");
    R::Field(&T::_btnLangOnOff, n, "_btnLangOnOff");
    R::Field(&T::_textLang, n, "_textLang");
    R::Field(&T::_btnServerListOnOff, n, "_btnServerListOnOff");
    R::Field(&T::_textMsg, n, "_textMsg");
    return true;
}();
}  // namespace
