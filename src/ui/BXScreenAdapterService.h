#pragma once
#include "app/IBXService.h"

namespace bx {

// The service that places the letterbox bars at start.
class BXScreenAdapterService final : public IBXService {
public:
    void OnApplicationAwake(BXApplication& context) override;
};

}  // namespace bx
