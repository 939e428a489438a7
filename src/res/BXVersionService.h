#pragma once
#include "app/IBXService.h"
#include "engine/Delegate.h"

namespace bx {

// The service that cleans up after a new installation at wake and runs the
// version check at start. It calls resultCallback once the check has ended
// without an error, or when the player goes on without an update that is
// not forced; a failed update otherwise offers only quitting.
class BXVersionService final : public IBXService {
public:
    static engine::Action resultCallback;

    // The check with the standard completion (also called by the gameplay
    // code). A failure of the completion is raised again wrapped as
    // "Game updata failed".
    static void CheckUpdate();

    void OnApplicationAwake(BXApplication& context) override;
    void OnApplicationStart(BXApplication& context) override;
};

}  // namespace bx
