#pragma once
// Base of the application services. The application object creates each
// service, registers it by its class name and drives it through wake,
// start, per-frame update, pause, quit and terminate.
#include <cstdint>
#include <string>

namespace bx {

class BXApplication;

class IBXService {
public:
    virtual ~IBXService() = default;

    uint32_t priority = 0;

    virtual void OnApplicationAwake(BXApplication& context) = 0;
    virtual void OnApplicationStart(BXApplication& context) = 0;
    virtual void OnApplicationPause(bool pause) = 0;
    virtual void OnApplicationQuit() = 0;
    virtual void Update() = 0;
    virtual void Terminate() = 0;

    // The run-time class name without namespace ("BXVersionService").
    std::string ClassName() const;

protected:
    IBXService() = default;
};

}  // namespace bx
