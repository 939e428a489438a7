#pragma once
#include <exception>
#include <string>

#include "app/IBXService.h"

namespace bx {

// The service that wires the platform SDK: SDKCallback on the application
// object, the crash reporter, the platform instance.
class BXSDKService final : public IBXService {
public:
    static void ReportException(const std::exception& exception, const std::string& message);
    static void SetUid(const std::string& uid);

    void OnApplicationAwake(BXApplication& context) override;
    void Terminate() override;
};

}  // namespace bx
