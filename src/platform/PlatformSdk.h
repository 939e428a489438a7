#pragma once
#include <memory>

#include "platform/IPlatform.h"

namespace bx {

// The factory of the single platform instance.
class PlatformSdk {
public:
    static IPlatform& GetInstance();
    static PlatformType Type();
    // Drops the instance (tests; a new engine run).
    static void Reset();
};

}  // namespace bx
