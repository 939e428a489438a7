#pragma once
// The one interface through which the framework and the gameplay code reach
// the phone's native SDK.
#include <string>

namespace bx {

enum class PlatformType : int32_t { Local = 0, Android = 1, Ios = 2 };

class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual std::string GetPlatformName() = 0;
    virtual void GameInitSuccess() = 0;
    virtual void OnGameLogout() = 0;
    // Hands the exit to the native SDK; the local platform makes the engine quit.
    virtual void DoAppExit() = 0;
    virtual bool IsOversea() = 0;
};

}  // namespace bx
