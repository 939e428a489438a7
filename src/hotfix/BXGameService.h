#pragma once
#include <string>

#include "app/IBXService.h"

namespace bx {

// The service that picks the code loader from the run mode and enters the
// gameplay assembly on "OnEnterGame": it creates "Game" and calls its
// "Awake" with 2147483647.
class BXGameService final : public IBXService {
public:
    void OnApplicationAwake(BXApplication& context) override;

    // The entry; ignores its argument ("EnterGame"). Failures pass to the caller.
    static void HandleEnterGame(const std::string& text);
    // True when an applied update waits for the next entry to reload the
    // gameplay assembly.
    static bool ReloadPending();
    // Forgets the pending reload (a new run in the same process, as tests make).
    static void ResetProcessState();
    // Off: the service registers no entry (a run of the framework alone).
    static void SetEntryEnabled(bool enabled);
};

}  // namespace bx
