#include "platform/BXSDKService.h"

#include "app/BXApplication.h"
#include "engine/Exceptions.h"
#include "engine/Log.h"
#include "platform/PlatformSdk.h"
#include "platform/SDKCallback.h"

namespace bx {

void BXSDKService::OnApplicationAwake(BXApplication& context) {
    context.gameObject()->AddComponent<SDKCallback>();
    PlatformSdk::GetInstance();
}

void BXSDKService::Terminate() { SDKCallback::Clear(); }

void BXSDKService::ReportException(const std::exception& exception, const std::string& message) {
    engine::Debug::LogError("crash report: " + message + " " + engine::DescribeException(exception));
}

void BXSDKService::SetUid(const std::string& uid) { engine::Debug::Log("crash report user set"); }

}  // namespace bx
