#pragma once
// The steps of the install-time unpacker and the delegate it reports them to.
#include <cstdint>
#include <string>

namespace bx {

enum class AssetsCheckStep : int32_t { None = 0, UnZip = 1, HotFix = 2, Finish = 3 };

// What the unpacker tells about its steps, in slot order. Percent is a
// fraction from 0 to 1. Main thread.
class IAssetsManagerDelegate {
public:
    virtual ~IAssetsManagerDelegate() = default;
    virtual void OnStart(AssetsCheckStep step) = 0;
    virtual void OnProgress(float percent, AssetsCheckStep step) = 0;
    virtual void OnSuccess(AssetsCheckStep step) = 0;
    virtual void OnError(const std::string& errorInfo, AssetsCheckStep step) = 0;
};

}  // namespace bx
