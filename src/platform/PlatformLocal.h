#pragma once
// The platform that answers without any SDK (desktop and editor): fixed
// texts for the getters, a local account panel for login, a fake pay, the
// package update as an alert. Its answers go to the SDKCallback component of
// the application object, with the same JSON as native answers.
#include <string>

#include "engine/GameObject.h"
#include "platform/IPlatform.h"

namespace bx {

class LocalAccount;
class SDKCallback;

class PlatformLocal : public IPlatform {
public:
    static constexpr const char* DefaultValueString = "defaultstring";
    // The fixed answer of the fake pay.
    static constexpr const char* PayAnswer = "{\"code\":1,\"msg\":\"本地包无法完成支付流程，请在数据后台进行支付\"}";

    std::string getPlatformName() override { return "local"; }
    std::string GetChannel() override { return "local"; }
    std::string GetPlatformOSType() override;
    std::string GetPackageName() override { return DefaultValueString; }
    std::string GetAppCountry() override { return "CN"; }
    std::string GetAdsChannel() override { return "local"; }
    std::string GetDeviceModel() override { return DefaultValueString; }
    std::string GetDevicePushId() override { return DefaultValueString; }
    // The device identifier; when longer than 9 characters, its last 10.
    std::string GetDeviceId() override;
    std::string GetDeviceIdIMEI() override { return DefaultValueString; }
    std::string GetDeviceIdfa() override { return DefaultValueString; }
    std::string GetMainServerUrl() override;
    std::string GetCurrencyCode() override { return "gp-usd"; }
    std::string GetLanguage() override;
    P_LangConfig GetLangConfig() override;
    bool IsOversea() override { return false; }
    bool IsInnerRelease() override { return true; }
    bool IsCoverRelogin() override { return false; }
    void DoLoginWithChannel(const std::string& channel) override { DoLogin(); }
    void SwitchAccountWithChannel(const std::string& channel) override;
    void SwitchChannelAccountInGame(const std::string& channel) override;
    void LogoutChannelAccount(const std::string&) override {}
    void DoLogin() override;
    void SwitchAccount() override;
    void DoPay(const std::string& data) override;
    void DoPackageUpdate(const std::string& url, int32_t mode, int32_t force, engine::Action callback = nullptr) override;
    void GameInitSuccess() override {}
    void OpenCustomerService(const std::string& data) override;
    bool IsNeedSdkExit() override { return false; }
    void DoSdkExit() override {}
    void DoAppExit() override;
    void SubmitUinfo(const std::string&) override {}
    void CreateUinfo(const std::string&) override {}
    void CompleteGuide() override {}
    void AFLogEvent(const std::string&, const std::string&) override {}
    void PlatformLogEvent(const std::string&, const std::string&) override {}
    std::string GetInitTime() override { return "0"; }
    std::string GetClipBoardString() override;
    void SetClipBoardString(const std::string& text) override;
    void CopyAssetBundleZip(const std::string&) override {}
    void ShareScreenshots(const std::string&) override {}
    void InitNaverCafe() override {}
    void OpenNaverCafe() override {}
    std::string GetLogoType() override { return "1"; }
    void OnGameLogout() override {}

    // The customer-service address for `data` (a JSON object); its members
    // follow "?" as key=value joined by "&", each percent-encoded.
    // Throws FormatException when `data` is not a JSON object.
    static std::string CustomerServiceUrl(const std::string& data);
    // The panel, once made (tests).
    LocalAccount* accountPanel() const;

private:
    enum class Answer { OnLogin, OnChannelAccountChangeInGame };
    SDKCallback& Callback();
    void ShowPanel(Answer answer);

    engine::Ref<LocalAccount> _localAccount;
    engine::Ref<SDKCallback> _sdkCallback;
};

}  // namespace bx
