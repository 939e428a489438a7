#pragma once
#include "app/IBXService.h"

namespace bx {

// The service that unloads every bundle at wake and advances scene dependency loading each frame.
class BXResourceService final : public IBXService {
public:
    void OnApplicationAwake(BXApplication& context) override;
    void OnApplicationStart(BXApplication& context) override;
    void OnApplicationPause(bool pause) override {}
    void OnApplicationQuit() override {}
    void Update() override;
    void Terminate() override;
};

}  // namespace bx
