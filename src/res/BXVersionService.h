#pragma once
#include "app/IBXService.h"
#include "engine/Delegate.h"

namespace bx {

// The service that cleans up after a new installation at wake and runs the
// version check at start. It calls resultCallback once the check has ended
// without an error.
class BXVersionService final : public IBXService {
public:
    static engine::Action resultCallback;

    void OnApplicationAwake(BXApplication& context) override;
    void OnApplicationStart(BXApplication& context) override;
    void OnApplicationPause(bool pause) override {}
    void OnApplicationQuit() override {}
    void Update() override {}
    void Terminate() override {}
};

}  // namespace bx
