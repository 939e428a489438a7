/*
 * Polls a clock chosen by the mode and measures it against a stored reference, where -1 means not
 * armed. A successful poll moves the reference forward by the time consumed, not up to the
 * present.
 */
#include "util/BXTimer.h"

#include <cmath>

#include "util/GLobal.h"
#include "engine/Time.h"

namespace bx {

float BXTimer::Now() const {
    return static_cast<float>(_mode == 1 ? engine::Time::time() : engine::Time::realtimeSinceStartup());
}

bool BXTimer::Second(int sec) {
    float now = Now();
    _deltaTime = 0;
    if (_lastTime == -1) {
        _lastTime = now;
        return false;
    }
    float elapsed = now - _lastTime;
    if (elapsed >= static_cast<float>(sec)) {
        _deltaTime = GLobal::SaturateToInt(std::floor(elapsed));
        // With sec 1 and 2.7 s elapsed, the reference moves by 2 and 0.7 s counts towards the next
        // interval.
        _lastTime += static_cast<float>(_deltaTime);
        return true;
    }
    return false;
}

bool BXTimer::AnyTime(float sec) {
    float now = Now();
    if (_lastTime == -1) {
        _lastTime = now;
        return false;
    }
    if (now - _lastTime >= sec) {
        _lastTime += sec;
        return true;
    }
    return false;
}

void BXTimer::Clear() {
    _lastTime = -1;
    _deltaTime = 0;
}

}  // namespace bx
