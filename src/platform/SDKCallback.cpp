/*
 * Routes engine messages, looked up by name, to static callback slots. Awake binds the names to
 * the handlers; the login and account handlers parse a login record and branch on its code, where
 * 1 raises the handler's own slot and anything else sends the message text to the shared
 * OnLoginError. The slots belong to the class, so callbacks outlive a component and are seen by
 * all its instances. An answer whose slot is empty is dropped silently.
 */
#include "platform/SDKCallback.h"

#include "engine/JsonRecord.h"

namespace bx {

engine::Delegate<void(const P_LoginData&)> SDKCallback::OnLoginCallback;
engine::Delegate<void(const std::string&)> SDKCallback::OnLoginError;
engine::Action SDKCallback::OnSdkAccountReload;
engine::Delegate<void(const P_LoginData&)> SDKCallback::OnSdkAccountChange;
engine::Delegate<void(const P_LoginData&)> SDKCallback::OnChannelAccountChange;
engine::Delegate<void(int32_t, const std::string&)> SDKCallback::OnCharge;
engine::Action SDKCallback::OnExitGame;
engine::Action SDKCallback::OnRequestExitGame;
engine::Action SDKCallback::OnShareScreenshots;

void SDKCallback::Clear() {
    OnExitGame = nullptr;
    OnSdkAccountChange = nullptr;
    OnSdkAccountReload = nullptr;
}

void SDKCallback::Awake() {
    // The strings are the message names the sender must use, so changing one here alone cuts off
    // its handler. The lambdas hold a plain this pointer and must not be called after the
    // component is gone.
    RegisterMessageHandler("OnLogin", [this](const std::string& t) { OnLogin(t); });
    RegisterMessageHandler("OnRelogin", [this](const std::string& t) { OnRelogin(t); });
    RegisterMessageHandler("OnAccountChangeInGame", [this](const std::string& t) { OnAccountChangeInGame(t); });
    RegisterMessageHandler("OnChannelAccountChangeInGame",
                           [this](const std::string& t) { OnChannelAccountChangeInGame(t); });
    RegisterMessageHandler("OnPay", [this](const std::string& t) { OnPay(t); });
    RegisterMessageHandler("DoClearLoginInfo", [this](const std::string& t) { DoClearLoginInfo(t); });
    RegisterMessageHandler("DoExitGame", [this](const std::string& t) { DoExitGame(t); });
    RegisterMessageHandler("RequestExitGame", [this](const std::string& t) { RequestExitGame(t); });
    RegisterMessageHandler("PlatformShareScreenshots", [this](const std::string& t) { PlatformShareScreenshots(t); });
}

void SDKCallback::OnLogin(const std::string& json) {
    auto data = engine::Json::FromJson<P_LoginData>(json);
    if (data.code == 1) {
        // The slot is copied before the call, so a callback may clear or replace the slot without
        // destroying the function that is running. The other handlers follow the same pattern.
        if (auto cb = OnLoginCallback) cb(data);
    } else if (auto cb = OnLoginError) {
        cb(data.msg);
    }
}

void SDKCallback::OnRelogin(const std::string& json) {
    auto data = engine::Json::FromJson<P_LoginData>(json);
    if (data.code == 1) {
        // Success here carries no account data: the parsed record serves only to read the code,
        // and the listener is told just that a reload is due.
        if (auto cb = OnSdkAccountReload) cb();
    } else if (auto cb = OnLoginError) {
        cb(data.msg);
    }
}

void SDKCallback::OnAccountChangeInGame(const std::string& json) {
    auto data = engine::Json::FromJson<P_LoginData>(json);
    if (data.code == 1) {
        if (auto cb = OnSdkAccountChange) cb(data);
    } else if (auto cb = OnLoginError) {
        cb(data.msg);
    }
}

void SDKCallback::OnChannelAccountChangeInGame(const std::string& json) {
    auto data = engine::Json::FromJson<P_LoginData>(json);
    // The order matters. Parsing comes first, so a malformed payload leaves the slot filled; the
    // slot is then emptied before the call, so the callback can install a successor that survives.
    // A code other than 1 empties it too, although only OnLoginError is called.
    auto once = OnChannelAccountChange;
    OnChannelAccountChange = nullptr;
    if (data.code == 1) {
        if (once) once(data);
    } else if (auto cb = OnLoginError) {
        cb(data.msg);
    }
}

void SDKCallback::OnPay(const std::string& json) {
    auto data = engine::Json::FromJson<P_ReceiveCodeData>(json);
    // Unlike the login handlers, this one does not judge the code: success and failure both go to
    // OnCharge, and the listener must tell them apart.
    if (auto cb = OnCharge) cb(data.code, data.msg);
}

void SDKCallback::DoClearLoginInfo(const std::string&) {}
// The payload is ignored rather than parsed, so malformed text cannot stop this message or the two
// handlers after it.
void SDKCallback::DoExitGame(const std::string&) {
    if (auto cb = OnExitGame) cb();
}
void SDKCallback::RequestExitGame(const std::string&) {
    if (auto cb = OnRequestExitGame) cb();
}
void SDKCallback::PlatformShareScreenshots(const std::string&) {
    if (auto cb = OnShareScreenshots) cb();
}

}  // namespace bx
