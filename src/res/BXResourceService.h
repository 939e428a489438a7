#pragma once
#include "app/IBXService.h"

namespace bx {

// The service that unloads every bundle at wake and advances scene dependency loading each frame.
class BXResourceService final : public IBXService {
public:
    void OnApplicationAwake(BXApplication& context) override;
    void Update() override;
};

}  // namespace bx
