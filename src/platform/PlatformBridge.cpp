/*
 * Turns platform operations into native calls found by method name, packing several values into
 * one JSON text where needed. Subclasses supply Call and CallVoid, which decide how a call reaches
 * the native side. For login, account switch, SDK exit and pay the returned text is ignored: the
 * record names a handler, and the outcome is expected there.
 */
#include "platform/PlatformBridge.h"

#include "engine/JsonRecord.h"
#include "engine/Log.h"
#include "net/BXServerConfig.h"

namespace bx {

namespace {
// Each address is an object name, a colon and a handler name. The compiler does not check these
// texts, so renaming a handler means changing its address too.
constexpr const char* kAnswerOnLogin = "BXApplication:OnLogin";
constexpr const char* kAnswerOnChannelAccountChange = "BXApplication:OnChannelAccountChangeInGame";
constexpr const char* kAnswerOnPay = "BXApplication:OnPay";
constexpr const char* kAnswerDoExitGame = "BXApplication:DoExitGame";

// The extra text becomes a JSON string value, not a nested object: {"a":1} is sent as "{\"a\":1}",
// so a reader has to parse it a second time.
std::string EventRecord(const std::string& eventName, const std::string& extra) {
    P_PlatformLogEvent event;
    event.eventName = eventName;
    event.extra = extra;
    return engine::Json::ToJson(event);
}
}  // namespace

std::string PlatformBridge::GetMainServerUrl() { return Call("getMainServerUrl", BXServerConfig::GetServerIndex()); }

P_LangConfig PlatformBridge::GetLangConfig() {
    std::string answer = Call("getSDKConfig", "");
    if (answer.empty()) {
        // A native side that has no language settings (iOS without its
        // native part answers nothing at all): the client starts in the
        // language of its source texts.
        if (!_emptyLangConfigLogged) {
            // The flag belongs to the object, so another instance would warn once more.
            engine::Debug::LogWarning(std::string("getSDKConfig gave no language settings: the defaults (") +
                                      DefaultLangCode + ", 0) are used");
            _emptyLangConfigLogged = true;
        }
        // LangMode keeps its initial 0, which is the mode the warning reports.
        P_LangConfig defaults;
        defaults.DefaultLang = DefaultLangCode;
        return defaults;
    }
    // An absent key keeps its default: {"DefaultLang":"en"} gives "en" with LangMode 0.
    return engine::Json::FromJson<P_LangConfig>(answer);
}

// DoLogin, for example, sends {"callback":"BXApplication:OnLogin","otherParams":""}. The channel
// is empty for the operations that take none.
void PlatformBridge::SendLogin(const char* method, const char* answer, const std::string& channel) {
    P_SdkParamWithFunc params;
    params.callback = answer;
    params.otherParams = channel;
    Call(method, engine::Json::ToJson(params));
}

void PlatformBridge::DoLoginWithChannel(const std::string& channel) {
    SendLogin("PlatformLoginWithChannel", kAnswerOnLogin, channel);
}
void PlatformBridge::SwitchAccountWithChannel(const std::string& channel) {
    SendLogin("PlatfromSwitchAccountWithChannel", kAnswerOnLogin, channel);
}
void PlatformBridge::SwitchChannelAccountInGame(const std::string& channel) {
    // Only the callback address tells this request from SwitchAccountWithChannel, so the in-game
    // change reaches its own handler.
    SendLogin("PlatfromSwitchAccountWithChannel", kAnswerOnChannelAccountChange, channel);
}
void PlatformBridge::DoLogin() { SendLogin("PlatformLogin", kAnswerOnLogin, ""); }
void PlatformBridge::SwitchAccount() { SendLogin("PlatformSwitchAccount", kAnswerOnLogin, ""); }
void PlatformBridge::DoSdkExit() { SendLogin("PlatformDoSdkExit", kAnswerDoExitGame, ""); }

std::string PlatformBridge::MaskedPayRecord(const P_PayParams& params) {
    // Masking works on a copy, so the record that DoPay sends afterwards still holds the real pay
    // data.
    P_PayParams shown = params;
    shown.otherParams = "***";
    return engine::Json::ToJson(shown);
}

void PlatformBridge::DoPay(const std::string& data) {
    P_PayParams params;
    params.callback = kAnswerOnPay;
    params.otherParams = data;
    // The pay data carries the order and its tokens: never in a log.
    engine::Debug::Log("DoPay: data  " + MaskedPayRecord(params));
    Call("PlatformPay", engine::Json::ToJson(params));
}

void PlatformBridge::DoPackageUpdate(const std::string& url, int32_t mode, int32_t force, engine::Action) {
    P_UpdateParams params;
    params.url = url;
    params.mode = mode;
    params.force = force;
    Call("doPackageUpdate", engine::Json::ToJson(params));
}

void PlatformBridge::AFLogEvent(const std::string& eventName, const std::string& extra) {
    Call("afLogEvent", EventRecord(eventName, extra));
}
void PlatformBridge::PlatformLogEvent(const std::string& eventName, const std::string& extra) {
    Call("PlatformLogEvent", EventRecord(eventName, extra));
}

}  // namespace bx
