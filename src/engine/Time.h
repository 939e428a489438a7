#pragma once
// The engine clock. Scaled and unscaled frame time, game time, real time
// since start-up, the time scale and the frame count. The player runs on the
// real clock; tests run on the manual clock and step frames with a chosen
// delta, real time then advancing by that delta as well.
#include <cstdint>

namespace engine::detail {
// The running engine's scaled frame time, which deltaTime reads inline (it
// is read once per object per frame); null while no engine runs.
extern const float* g_frameDelta;
[[noreturn]] void ThrowNoEngine();
}  // namespace engine::detail

namespace engine::Time {

// Scaled seconds of this frame.
inline float deltaTime() {
    if (!detail::g_frameDelta) detail::ThrowNoEngine();
    return *detail::g_frameDelta;
}
float unscaledDeltaTime();    // seconds of this frame
double time();                // scaled game seconds since start-up
double timeSinceLevelLoad();  // scaled game seconds since the last scene load
double unscaledTime();        // unscaled seconds since start-up, by frames
double realtimeSinceStartup();
float timeScale();
void set_timeScale(float scale);
int64_t frameCount();
float fixedDeltaTime();
void set_fixedDeltaTime(float seconds);

}  // namespace engine::Time
