/*
 * Starts crash reporting and the receiver of native SDK answers when the application wakes, and
 * later passes exceptions and the user id on to the crash reporter. The reporter's setup needs the
 * channel from the platform, so the platform instance is already reached there, before the
 * explicit GetInstance call.
 */
#include "platform/BXSDKService.h"

#include "app/BXAppConfiguration.h"
#include "app/BXApplication.h"
#include "engine/CrashReporter.h"
#include "engine/Log.h"
#include "platform/PlatformSdk.h"
#include "platform/SDKCallback.h"
#include "res/VersionManager.h"

namespace bx {

namespace {
void InitCrashReportSdk() {
    namespace cr = engine::CrashReporter;
    engine::Debug::Log("InitCrashReportSdk: start");
    std::string channel = PlatformSdk::GetInstance().GetChannel();
    cr::ConfigDefault(channel, VersionManager::GetVersion(), "", 0);
    cr::ConfigDebugMode(false);
    cr::Init(BXAppConfiguration::CrashReportAppID);
    cr::ConfigAutoReportLogLevel(cr::Level::Assert);
    cr::ConfigAutoQuitApplication(false);
    cr::RegisterLogCallback();
    engine::Debug::Log("InitCrashReportSdk: finished");
}
}  // namespace

void BXSDKService::OnApplicationAwake(BXApplication& context) {
    // Added before the first use of the platform, so that an answer sent to the application object
    // finds its receiver.
    context.gameObject()->AddComponent<SDKCallback>();
    InitCrashReportSdk();
    PlatformSdk::GetInstance();
}

void BXSDKService::Terminate() { SDKCallback::Clear(); }

void BXSDKService::ReportException(const std::exception& exception, const std::string& message) {
    engine::CrashReporter::ReportException(exception, message);
}

void BXSDKService::SetUid(const std::string& uid) { engine::CrashReporter::SetUserId(uid); }

}  // namespace bx
