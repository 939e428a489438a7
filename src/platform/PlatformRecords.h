#pragma once
// The JSON records that cross the platform boundary. The JSON key of each
// field is its name; records sent are written with every field in this
// order, records received leave absent keys at their defaults (engine/JsonRecord.h).
#include <cstdint>
#include <string>

namespace bx {

// An answer to a login or an account change; code 1 is success.
struct P_LoginData {
    int32_t code = 0;
    std::string login_id;
    std::string login_session;
    std::string login_channel;
    std::string msg;  // the failure message
    template <class V>
    void VisitFields(V&& v) {
        v("code", code);
        v("login_id", login_id);
        v("login_session", login_session);
        v("login_channel", login_channel);
        v("msg", msg);
    }
};

// Sent with the login, account-switch and SDK-exit calls.
struct P_SdkParamWithFunc {
    std::string callback;  // the answer address "BXApplication:<handler>"
    std::string otherParams;
    template <class V>
    void VisitFields(V&& v) {
        v("callback", callback);
        v("otherParams", otherParams);
    }
};

// Sent with pay; otherParams is the gameplay's pay data, unchanged.
struct P_PayParams {
    std::string callback;
    std::string otherParams;
    template <class V>
    void VisitFields(V&& v) {
        v("callback", callback);
        v("otherParams", otherParams);
    }
};

struct P_PlatformLogEvent {
    std::string eventName;
    std::string extra;
    template <class V>
    void VisitFields(V&& v) {
        v("eventName", eventName);
        v("extra", extra);
    }
};

// Sent with the package update: mode is DOWNLOAD 1, OPEN_URL 2, OPEN_STORE 3,
// NOTICE 4; force 1 means the update is forced.
struct P_UpdateParams {
    std::string url;
    int32_t mode = 0;
    int32_t force = 0;
    template <class V>
    void VisitFields(V&& v) {
        v("url", url);
        v("mode", mode);
        v("force", force);
    }
};

// The SDK's language settings.
struct P_LangConfig {
    std::string DefaultLang;
    int32_t LangMode = 0;
    template <class V>
    void VisitFields(V&& v) {
        v("DefaultLang", DefaultLang);
        v("LangMode", LangMode);
    }
};

// Sent with the game-start notice on Android.
struct DeviceInfo {
    std::string Device, Gpu, GLESVersion, Cpu, TotalMemory, OS, Screen, Channel, Platform;
    template <class V>
    void VisitFields(V&& v) {
        v("Device", Device);
        v("Gpu", Gpu);
        v("GLESVersion", GLESVersion);
        v("Cpu", Cpu);
        v("TotalMemory", TotalMemory);
        v("OS", OS);
        v("Screen", Screen);
        v("Channel", Channel);
        v("Platform", Platform);
    }
};

// The configuration keys of the native SDK's game-configuration query; a
// flag is true exactly when the answer is the text "1".
struct SDKConfigKey {
    static constexpr const char* Oversea = "Oversea";
    static constexpr const char* NeedSdkExit = "NeedSdkExit";
    static constexpr const char* CoverRelogin = "CoverRelogin";
    static constexpr const char* LogoType = "LogoType";
    static bool IsFlag(const std::string& answer) { return answer == "1"; }
};

}  // namespace bx
