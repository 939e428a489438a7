#pragma once
// The platforms that reach a native SDK by method name: one native call per
// operation, with one argument text, named and filled as the Android bridge
// class declares them. PlatformAndroid and PlatformIos differ only in how a
// call reaches the native side and in the few operations they override.
//
// Results: "returned" texts pass through unchanged; a flag is true exactly
// when the answer is "1"; GetLangConfig reads its answer as a P_LangConfig
// (an empty answer is no configuration: the defaults, logged once); the
// other answers are dropped. A failed native call (the bridge's exception)
// leaves the operation; nothing is caught here. Main thread only.
#include <string>

#include "platform/IPlatform.h"

namespace bx {

class PlatformBridge : public IPlatform {
public:
    // The language settings an empty getSDKConfig answer stands for: the
    // language of the source texts, mode 0.
    static constexpr const char* DefaultLangCode = "zh";

    std::string getPlatformName() override { return Call("PlatformGetName", ""); }
    std::string GetChannel() override { return Call("PlatformGetChannel", ""); }
    std::string GetPlatformOSType() override { return Call("getPlatformOS", ""); }
    std::string GetPackageName() override { return Call("getPackageName", ""); }
    std::string GetAppCountry() override { return Call("getAppCountry", ""); }
    std::string GetAdsChannel() override { return Call("getAdsChannel", ""); }
    std::string GetDeviceModel() override { return Call("getDeviceModel", ""); }
    std::string GetDevicePushId() override { return Call("getDevicePushId", ""); }
    std::string GetDeviceId() override { return Call("getDeviceId", ""); }
    std::string GetDeviceIdIMEI() override { return Call("getDeviceImei", ""); }
    std::string GetDeviceIdfa() override { return Call("getDeviceIdfa", ""); }
    // The argument is BXServerConfig::GetServerIndex(): {"ServerIndex":N}.
    std::string GetMainServerUrl() override;
    std::string GetCurrencyCode() override { return Call("getCurrency", ""); }
    std::string GetLanguage() override { return Call("getLanguage", ""); }
    P_LangConfig GetLangConfig() override;
    bool IsOversea() override { return Flag(SDKConfigKey::Oversea); }
    // Internal releases are not told by the native side.
    bool IsInnerRelease() override { return false; }
    bool IsCoverRelogin() override { return Flag(SDKConfigKey::CoverRelogin); }
    void DoLoginWithChannel(const std::string& channel) override;
    void SwitchAccountWithChannel(const std::string& channel) override;
    // The same native method as SwitchAccountWithChannel, answering elsewhere.
    void SwitchChannelAccountInGame(const std::string& channel) override;
    void LogoutChannelAccount(const std::string& channel) override { Call("doChannelLogout", channel); }
    void DoLogin() override;
    void SwitchAccount() override;
    // Logs "DoPay: data  " and the record with the pay data masked.
    void DoPay(const std::string& data) override;
    // The callback is not used: the native side takes the update over.
    void DoPackageUpdate(const std::string& url, int32_t mode, int32_t force, engine::Action callback = nullptr) override;
    void OpenCustomerService(const std::string& data) override { Call("PlatformOpenKefu", data); }
    bool IsNeedSdkExit() override { return Flag(SDKConfigKey::NeedSdkExit); }
    void DoSdkExit() override;
    void SubmitUinfo(const std::string& data) override { Call("PlatformSubmitUinfo", data); }
    void CreateUinfo(const std::string& data) override { Call("PlatformCreateUinfo", data); }
    void CompleteGuide() override { Call("PlatformCompleteGuide", ""); }
    void AFLogEvent(const std::string& eventName, const std::string& extra) override;
    void PlatformLogEvent(const std::string& eventName, const std::string& extra) override;
    std::string GetInitTime() override { return Call("getInitTimeMillis", ""); }
    std::string GetClipBoardString() override { return Call("getClipBoardString", ""); }
    void SetClipBoardString(const std::string& text) override { Call("setClipBoardString", text); }
    void CopyAssetBundleZip(const std::string& path) override { CallVoid("copyAssetBundleZip", path); }
    void ShareScreenshots(const std::string& imgPath) override { CallVoid("PlatformShareScreenshots", imgPath); }
    void InitNaverCafe() override { CallVoid("PlatformInitNaverCafe", ""); }
    void OpenNaverCafe() override { CallVoid("PlatformOpenNaverCafe", ""); }
    std::string GetLogoType() override { return Call("getGameConfig", SDKConfigKey::LogoType); }
    void OnGameLogout() override { Call("onGameLogout", ""); }

    // The pay record as the log shows it: its pay data replaced by "***".
    static std::string MaskedPayRecord(const P_PayParams& params);

protected:
    // One native call of a method that answers a text.
    virtual std::string Call(const std::string& method, const std::string& arg) = 0;
    // One native call of a method that answers nothing.
    virtual void CallVoid(const std::string& method, const std::string& arg) = 0;

private:
    bool Flag(const char* key) { return SDKConfigKey::IsFlag(Call("getGameConfig", key)); }
    void SendLogin(const char* method, const char* answer, const std::string& channel);
    bool _emptyLangConfigLogged = false;
};

}  // namespace bx
