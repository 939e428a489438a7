#pragma once
#include "engine/GameObject.h"

namespace bx {

// The component on "Managers" that owns the game-server sockets and ticks
// them each frame.
class BXSocketManager : public engine::Component {
public:
    // The live manager; throws a null-reference exception when there is none.
    static BXSocketManager& Instance();
    static BXSocketManager* TryInstance();
    // Closes every socket and makes fresh idle ones.
    void ClearAllSockets();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace bx
