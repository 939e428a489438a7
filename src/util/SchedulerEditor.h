#pragma once
// A scene component offering next-frame and delayed calls as instance
// operations, for scenes that run without the application object. The last
// component created is the instance; destroying any one of them empties it.
// Its routines end with the component. Main thread only.
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace bx {

class SchedulerEditor : public engine::Component {
public:
    // The live instance; throws "The _Scheduler hasn't inited" when none.
    static SchedulerEditor& Instance();

    // Calls `callback` (when not empty) one frame later.
    void PerformInNextFrame(engine::Action callback);
    // Calls `callback` (when not empty) after `delayTime` seconds of scaled
    // game time; the handle stops it.
    engine::RoutineHandle PerformWithDelay(float delayTime, engine::Action callback);
    void Stop(const engine::RoutineHandle& handle);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace bx
