/*
 * Records the object's position on sampled frames; the rate is tested first so that zero never
 * reaches the modulo.
 */
#include "world/MovingTracker.h"

#include "engine/Time.h"

namespace bx {

bool MovingTracker::IsSampleFrame(int64_t frameCount, int32_t sampleRate) {
    return sampleRate <= 0 || frameCount % sampleRate == 0;
}

void MovingTracker::Update() {
    if (IsSampleFrame(engine::Time::frameCount(), SampleRate)) _posList.push_back(transform().position());
}

}  // namespace bx
