/*
 * Draws from one shared Mersenne Twister, created on first use; a Range call with an empty
 * interval returns early and leaves the sequence untouched.
 */
#include "engine/Random.h"

#include <chrono>
#include <random>

namespace engine::Random {

namespace {
std::mt19937& Generator() {
    static std::mt19937 g(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return g;
}
}  // namespace

void InitState(uint32_t seed) { Generator().seed(seed); }

float value() {
    // 24 random bits over 2^24 - 1, so that both 0 and 1 can come out.
    return static_cast<float>(Generator()() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Range(float min, float max) {
    if (!(max > min)) return min;
    return min + (max - min) * value();
}

int32_t Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence the minus 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int32_t>(d(Generator()));
}

}  // namespace engine::Random
