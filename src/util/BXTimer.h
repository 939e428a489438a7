#pragma once
// An interval timer that its owner polls, on game time (mode 1: scaled, stands
// still while the game is paused) or on real time since start-up (any other
// mode). It has no thread: it only moves when polled. Main thread only.
//
// The first poll after construction or Clear arms the timer and answers false.
#include <cstdint>

namespace bx {

class BXTimer {
public:
    explicit BXTimer(int mode = 0) : _mode(mode) {}

    // True at most once per `sec` whole seconds; on success the reference moves
    // by the whole seconds elapsed (DeltaTime), the fraction carries over.
    bool Second(int sec);
    bool PerSecond() { return Second(1); }
    // True once per `sec` seconds; the reference moves by exactly `sec`, so a
    // late poll is made up by the following ones. Leaves DeltaTime alone.
    bool AnyTime(float sec);
    // Disarms the timer.
    void Clear();
    // The whole seconds consumed by the last successful Second; 0 otherwise.
    int32_t DeltaTime() const { return _deltaTime; }

private:
    float Now() const;

    float _lastTime = -1;
    int32_t _mode;
    int32_t _deltaTime = 0;
};

}  // namespace bx
