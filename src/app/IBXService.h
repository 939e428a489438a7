#pragma once
// Base of the application services. The application object creates each
// service, registers it by its class name and drives it through wake,
// start, per-frame update, pause, quit and terminate. Each step does nothing
// unless the service overrides it.
#include <cstdint>
#include <string>

namespace bx {

class BXApplication;

class IBXService {
public:
    virtual ~IBXService() = default;

    uint32_t priority = 0;

    virtual void OnApplicationAwake(BXApplication& context) {}
    virtual void OnApplicationStart(BXApplication& context) {}
    virtual void OnApplicationPause(bool pause) {}
    virtual void OnApplicationQuit() {}
    virtual void Update() {}
    virtual void Terminate() {}

    // The run-time class name without namespace ("BXVersionService").
    std::string ClassName() const;

protected:
    IBXService() = default;
};

}  // namespace bx
