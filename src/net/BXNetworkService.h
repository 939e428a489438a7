#pragma once
#include "app/IBXService.h"

namespace bx {

// The service that creates "Managers" under the application object with the
// HTTP component, the socket manager and the audio manager. Its awake first
// reads the eight HTTP body keys and fails on a bad one, naming its setting.
class BXNetworkService final : public IBXService {
public:
    void OnApplicationAwake(BXApplication& context) override;
    void Terminate() override;
};

}  // namespace bx
