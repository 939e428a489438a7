/*
 * Answers platform operations on the spot, with a login panel, alerts and a simulated payment in
 * place of an SDK. A login ends as JSON handed to the SDKCallback component, at once when a name
 * and password are stored, otherwise when the panel's login button fires OnClose. A payment
 * answers through the same component after a second. The panel and the component are kept in Refs
 * and obtained again when a Ref is empty.
 */
#include "platform/PlatformLocal.h"

#include "app/BXApplication.h"
#include "util/DeploymentSettings.h"
#include "engine/Application.h"
#include "engine/Desktop.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/JsonRecord.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"
#include "engine/Url.h"
#include "net/BXServerConfig.h"
#include "platform/LocalAccount.h"
#include "platform/SDKCallback.h"
#include "res/BXResources.h"
#include "ui/Alert.h"
#include "ui/BXLangLocalConfig.h"
#include "ui/Lang.h"

namespace bx {

namespace {
constexpr const char* kSettingCustomerServiceGate = "CustomerServiceGateUrl";
constexpr const char* kDefaultCustomerServiceGate = "https://cs.q47game.com/gate.php";

// Always reports success, with the password as the session text and msg left empty: "ann" and "pw"
// give code 1, login_id "ann", login_session "pw", login_channel "local".
std::string LoginJson(const std::string& name, const std::string& password) {
    P_LoginData data;
    data.code = 1;
    data.login_id = name;
    data.login_session = password;
    data.login_channel = "local";
    return engine::Json::ToJson(data);
}

// Throws both when there is no application and when its object lacks the component, so a returned
// reference is never null.
SDKCallback& FindCallback() {
    auto* app = BXApplication::TryInstance();
    auto* cb = app ? app->gameObject()->GetComponent<SDKCallback>() : nullptr;
    if (!cb) throw engine::NullReferenceException("Can't find the SDKCallback Component: BXApplication");
    return *cb;
}

// The coroutine holds a Ref rather than a reference, because the component may be gone when the
// second has passed; then no answer is sent.
engine::Routine FakePay(engine::Ref<SDKCallback> target) {
    co_yield engine::WaitForSeconds(1);
    if (auto* cb = target.Get()) cb->OnPay(PlatformLocal::PayAnswer);
}
}  // namespace

std::string PlatformLocal::GetPlatformOSType() {
    // Desktop and editor runs therefore count as "android" too.
    return engine::Application::platform() == "IPhonePlayer" ? "ios" : "android";
}

std::string PlatformLocal::GetDeviceId() {
    std::string id = engine::SystemInfo::deviceUniqueIdentifier();
    // An identifier of 12 characters is cut from index 2, which leaves 10; one of exactly 10 is
    // cut from index 0 and stays whole.
    return id.size() > 9 ? id.substr(id.size() - 10) : id;
}

std::string PlatformLocal::GetMainServerUrl() {
    switch (BXServerConfig::TargetServerType()) {
        case BXServerConfig::ServerType::GsOnlineServer: return BXServerConfig::GsOnlineSerUrl();
        case BXServerConfig::ServerType::OnlineTestServer: return BXServerConfig::OnlineTestSerUrl();
        // Any other server type falls back to the local address.
        default: return BXServerConfig::LocalSerUrl();
    }
}

std::string PlatformLocal::GetLanguage() {
    std::string code = Lang::CurrentLangCode();
    // An empty code, "zh" and "zh-CN" all give "zh-CN"; another code, such as "en", passes
    // unchanged.
    return code.empty() || code == "zh" || code == "zh-CN" ? "zh-CN" : code;
}

P_LangConfig PlatformLocal::GetLangConfig() {
    P_LangConfig config;
    config.DefaultLang = BXLangLocalConfig::LocalLangCode();
    config.LangMode = 0;
    return config;
}

// ---- [SECTION] login --------------------------------------------------------------

SDKCallback& PlatformLocal::Callback() {
    if (!_sdkCallback) _sdkCallback = &FindCallback();
    return *_sdkCallback.Get();
}

// With both texts stored, OnLogin runs before this method returns, so a caller must be ready for
// the answer beforehand. If either is empty, the panel asks for them.
void PlatformLocal::DoLogin() {
    std::string name = LocalAccount::StoredName();
    std::string password = LocalAccount::StoredPassword();
    if (!name.empty() && !password.empty()) {
        Callback().OnLogin(LoginJson(name, password));
        return;
    }
    ShowPanel(Answer::OnLogin);
}

// Switching skips the stored login; going through DoLogin would just answer with the same account
// again.
void PlatformLocal::SwitchAccount() { ShowPanel(Answer::OnLogin); }
void PlatformLocal::SwitchAccountWithChannel(const std::string&) { ShowPanel(Answer::OnLogin); }
void PlatformLocal::SwitchChannelAccountInGame(const std::string&) { ShowPanel(Answer::OnChannelAccountChangeInGame); }

void PlatformLocal::ShowPanel(Answer answer) {
    Callback();  // the answer needs the component; fail before showing anything
    if (!_localAccount) {
        engine::Debug::Log("crate local account");
        auto* object = BXResources::LoadInstance(LocalAccount::TemplateName);
        if (!object) throw engine::NullReferenceException(std::string("BXResources.Load failed: ") + LocalAccount::TemplateName);
        _localAccount = object->GetComponent<LocalAccount>();
        if (!_localAccount) throw engine::NullReferenceException("pfb_LocalAccount has no LocalAccount component");
    }
    // Set at each showing, because one panel serves both kinds of answer and the last request
    // decides. The component is looked up at click time, so the handler holds no reference that
    // could outlive it.
    _localAccount->OnClose = [answer](const std::string& name, const std::string& password) {
        std::string json = LoginJson(name, password);
        if (answer == Answer::OnLogin) FindCallback().OnLogin(json);
        else FindCallback().OnChannelAccountChangeInGame(json);
    };
    // Shown only once the handler is in place. Cancel hides the panel without calling OnClose, so
    // the request then gets no answer.
    _localAccount->gameObject()->SetActive(true);
}

// ---- [SECTION] pay, update, services ---------------------------------------------------

void PlatformLocal::DoPay(const std::string&) {
    // The pay data is ignored. The component runs the coroutine, since this class is not a
    // component itself.
    auto& cb = Callback();
    cb.StartCoroutine(FakePay(engine::Ref<SDKCallback>(&cb)));
}

void PlatformLocal::DoPackageUpdate(const std::string& url, int32_t mode, int32_t force, engine::Action callback) {
    engine::Debug::Log("PlatformLocal.DoPackageUpdate, url=" + url + ", mode=" + std::to_string(mode) +
                       ", force=" + std::to_string(force) + ".");
    // Only the value 1 forces the update; 0 or 2, for instance, makes it optional.
    const bool forced = force == 1;
    const std::string kind = forced ? "必要" : "可选";
    AlertOkN* alert = nullptr;
    // Modes 1 and 2 open the given address. The other modes only show a notice and leave the
    // address unused.
    if (mode == 1 || mode == 2) {
        alert = Alert::OkN("发现新版本, 需要下载安装包更新! 该版本为" + kind + "更新.");
        if (alert) {
            alert->SetButtonText("下  载")->SetCallback([url, forced, callback] {
                engine::UrlOpener::OpenURL(url);
                // The callback lets the caller carry on, so a forced update never runs it.
                if (!forced && callback) callback();
            });
        }
    } else {
        alert = Alert::OkN("发现新版本, 需要到应用商店或对应平台下载更新! 该版本为" + kind + "更新.");
        if (alert) {
            alert->SetCallback([forced, callback] {
                // With no address to open, a forced update ends the application when the button is
                // pressed.
                if (forced) engine::Application::Quit();
                else if (callback) callback();
            });
        }
    }
    // AutoClose is off just for a forced update.
    if (alert) alert->set_AutoClose(!forced);
}

std::string PlatformLocal::CustomerServiceUrl(const std::string& data) {
    auto doc = engine::Json::Parse(data);
    if (!doc.is_object()) throw engine::FormatException("OpenCustomerService: the data is not a JSON object");
    // A deployment setting can replace the built-in gate address. The "?" is added here, so the
    // setting should not bring its own.
    std::string url = DeploymentSettings::GetString(kSettingCustomerServiceGate, kDefaultCustomerServiceGate) + "?";
    bool first = true;
    for (auto& [key, value] : doc.items()) {
        if (!first) url += '&';
        first = false;
        // Key and value are encoded separately, so an "&" or "=" inside them cannot split the
        // query. {"a":"x y","b":"z"} adds a=x%20y&b=z, and an empty object leaves the address
        // ending in "?".
        url += engine::Url::EscapeDataString(key) + "=" + engine::Url::EscapeDataString(engine::Json::TextForm(value));
    }
    return url;
}

void PlatformLocal::OpenCustomerService(const std::string& data) { engine::UrlOpener::OpenURL(CustomerServiceUrl(data)); }

// Null until ShowPanel has made the panel.
LocalAccount* PlatformLocal::accountPanel() const { return _localAccount.Get(); }

void PlatformLocal::DoAppExit() {
    // Without a current engine there is nothing to quit, and the call does nothing.
    if (engine::Engine::TryCurrent()) engine::Application::Quit();
}

std::string PlatformLocal::GetClipBoardString() { return engine::Clipboard::GetText(); }
void PlatformLocal::SetClipBoardString(const std::string& text) { engine::Clipboard::SetText(text); }

}  // namespace bx
