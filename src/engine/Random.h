#pragma once
// The engine's random numbers: one generator for the process, seeded from
// the clock at start-up; InitState makes a run repeatable.
#include <cstdint>

namespace engine::Random {

void InitState(uint32_t seed);
// A float in [min, max], both ends included (min when max is below it).
float Range(float min, float max);
// An integer in [min, max), max excluded (min when max is not above it).
int32_t Range(int32_t min, int32_t max);
// A float in [0, 1].
float value();

}  // namespace engine::Random
