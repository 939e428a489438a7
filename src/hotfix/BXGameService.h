#pragma once
#include "app/IBXService.h"

namespace bx {

// The service that picks the code loader from the run mode and enters the
// gameplay assembly on "OnEnterGame".
class BXGameService final : public IBXService {
public:
    void OnApplicationAwake(BXApplication& context) override;
    void OnApplicationStart(BXApplication& context) override {}
    void OnApplicationPause(bool pause) override {}
    void OnApplicationQuit() override {}
    void Update() override {}
    void Terminate() override {}
};

}  // namespace bx
