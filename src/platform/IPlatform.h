#pragma once
// The one interface through which the framework and the gameplay code reach
// the phone's native SDK. Operations are listed in slot order (0 to 44).
// Answers that come later arrive at SDKCallback as engine messages to
// "BXApplication". Main thread only.
#include <cstdint>
#include <string>

#include "engine/Delegate.h"
#include "platform/PlatformRecords.h"

namespace bx {

enum class PlatformType : int32_t { Local = 0, Android = 1, Ios = 2 };

// "Local", "Android", "Ios", or the number for any other value.
std::string PlatformTypeName(PlatformType type);

class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual std::string getPlatformName() = 0;                  // 0
    virtual std::string GetChannel() = 0;                       // 1
    virtual std::string GetPlatformOSType() = 0;                // 2
    virtual std::string GetPackageName() = 0;                   // 3
    virtual std::string GetAppCountry() = 0;                    // 4
    virtual std::string GetAdsChannel() = 0;                    // 5
    virtual std::string GetDeviceModel() = 0;                   // 6
    virtual std::string GetDevicePushId() = 0;                  // 7
    virtual std::string GetDeviceId() = 0;                      // 8
    virtual std::string GetDeviceIdIMEI() = 0;                  // 9
    virtual std::string GetDeviceIdfa() = 0;                    // 10
    // Base address of the HTTP services of the chosen server (no path).
    virtual std::string GetMainServerUrl() = 0;                 // 11
    virtual std::string GetCurrencyCode() = 0;                  // 12
    virtual std::string GetLanguage() = 0;                      // 13
    virtual P_LangConfig GetLangConfig() = 0;                   // 14
    virtual bool IsOversea() = 0;                               // 15
    virtual bool IsInnerRelease() = 0;                          // 16
    virtual bool IsCoverRelogin() = 0;                          // 17
    // Login and account switches answer at SDKCallback::OnLogin;
    // SwitchChannelAccountInGame at OnChannelAccountChangeInGame.
    virtual void DoLoginWithChannel(const std::string& channel) = 0;          // 18
    virtual void SwitchAccountWithChannel(const std::string& channel) = 0;    // 19
    virtual void SwitchChannelAccountInGame(const std::string& channel) = 0;  // 20
    virtual void LogoutChannelAccount(const std::string& channel) = 0;        // 21
    virtual void DoLogin() = 0;                                 // 22
    virtual void SwitchAccount() = 0;                           // 23
    // Answers at SDKCallback::OnPay.
    virtual void DoPay(const std::string& data) = 0;            // 24
    // `callback` runs (local platform only) after the player has answered a
    // non-forced update; none by default.
    virtual void DoPackageUpdate(const std::string& url, int32_t mode, int32_t force,
                                 engine::Action callback = nullptr) = 0;  // 25
    virtual void GameInitSuccess() = 0;                         // 26
    virtual void OpenCustomerService(const std::string& data) = 0;  // 27
    virtual bool IsNeedSdkExit() = 0;                           // 28
    // Answers at SDKCallback::DoExitGame.
    virtual void DoSdkExit() = 0;                               // 29
    virtual void DoAppExit() = 0;                               // 30
    virtual void SubmitUinfo(const std::string& data) = 0;      // 31
    virtual void CreateUinfo(const std::string& data) = 0;      // 32
    virtual void CompleteGuide() = 0;                           // 33
    virtual void AFLogEvent(const std::string& eventName, const std::string& extra) = 0;        // 34
    virtual void PlatformLogEvent(const std::string& eventName, const std::string& extra) = 0;  // 35
    // The SDK's start time in milliseconds.
    virtual std::string GetInitTime() = 0;                      // 36
    virtual std::string GetClipBoardString() = 0;               // 37
    virtual void SetClipBoardString(const std::string& text) = 0;  // 38
    // Copies the packaged bundle archive to `path`; the caller checks that the file exists.
    virtual void CopyAssetBundleZip(const std::string& path) = 0;   // 39
    virtual void ShareScreenshots(const std::string& imgPath) = 0;  // 40
    virtual void InitNaverCafe() = 0;                           // 41
    virtual void OpenNaverCafe() = 0;                           // 42
    virtual std::string GetLogoType() = 0;                      // 43
    virtual void OnGameLogout() = 0;                            // 44

    // Earlier spelling of slot 0.
    std::string GetPlatformName() { return getPlatformName(); }
};

}  // namespace bx
