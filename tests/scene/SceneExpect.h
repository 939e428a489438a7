#pragma once
// Comparisons the scene tests share.
#include <gtest/gtest.h>

#include "engine/Math.h"

namespace scenetest {

// Each axis of `a` within `tolerance` of `b`'s.
inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace scenetest
