#pragma once
#include "app/IBXService.h"

namespace bx {

// The service that places the letterbox bars at start.
class BXScreenAdapterService final : public IBXService {
public:
    void OnApplicationAwake(BXApplication& context) override;
    void OnApplicationStart(BXApplication& context) override;
    void OnApplicationPause(bool pause) override {}
    void OnApplicationQuit() override {}
    void Update() override;
    void Terminate() override;
};

}  // namespace bx
