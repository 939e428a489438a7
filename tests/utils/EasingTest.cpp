#include <gtest/gtest.h>

#include <cmath>

#include "util/Easing.h"

namespace {

using bx::Easing;
using Type = Easing::EaseType;

TEST(EasingTest, WorkedValues) {
    EXPECT_EQ(Easing::Linear(0, 10, 1.5f), 10);  // clamps
    EXPECT_EQ(Easing::Linear(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Easing::EaseInQuad(0, 10, 1.5f), 22.5f);  // does not
    EXPECT_FLOAT_EQ(Easing::EaseOutBounce(0, 1, 1), 1);
    EXPECT_FLOAT_EQ(Easing::EaseOutBounce(0, 1, 0.5f), 0.765625f);
    EXPECT_EQ(Easing::EaseInElastic(2, 5, 0), 2);
    EXPECT_EQ(Easing::EaseInElastic(2, 5, 1), 5);
    EXPECT_EQ(Easing::EaseOutElastic(2, 5, 0), 2);
    EXPECT_EQ(Easing::EaseOutElastic(2, 5, 1), 5);
    EXPECT_EQ(Easing::EaseInOutElastic(2, 5, 0), 2);
    EXPECT_EQ(Easing::EaseInOutElastic(2, 5, 1), 5);
    EXPECT_EQ(Easing::LinearD(3, 7, 5), 4);  // no clamping
    EXPECT_FLOAT_EQ(Easing::EaseInOutQuadD(0, 10, 0.25f), 5);
    EXPECT_FLOAT_EQ(Easing::EaseInOutQuadD(0, 10, 0.75f), 5);
}

TEST(EasingTest, EveryCurveRunsFromStartToEnd) {
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        auto f = Easing::GetEasingFunction(static_cast<Type>(i));
        ASSERT_NE(f, nullptr);
        // The expo curves miss their ends by 2^-10 of the range.
        EXPECT_NEAR(f(2, 5, 0), 2, 3.0 / 1024 + 1e-6);
        EXPECT_NEAR(f(2, 5, 1), 5, 3.0 / 1024 + 1e-6);
    }
}

TEST(EasingTest, LookupsByType) {
    EXPECT_EQ(Easing::GetEasingFunction(static_cast<Type>(21)), &Easing::Linear);
    EXPECT_EQ(Easing::GetEasingFunction(Type::Spring), &Easing::Spring);
    EXPECT_EQ(Easing::GetEasingFunction(Type::EaseInOutElastic), &Easing::EaseInOutElastic);
    EXPECT_EQ(Easing::GetEasingFunctionDerivative(Type::EaseInQuad), &Easing::EaseInQuadD);
    EXPECT_EQ(Easing::GetEasingFunctionDerivative(Type::EaseOutBounce), &Easing::EaseOutBounceD);
    EXPECT_EQ(Easing::GetEasingFunction(static_cast<Type>(32)), nullptr);
    EXPECT_EQ(Easing::GetEasingFunction(static_cast<Type>(-1)), nullptr);
    EXPECT_EQ(Easing::GetEasingFunctionDerivative(static_cast<Type>(32)), nullptr);
}

// Every slope partner against a central difference of its curve: with respect
// to v for the In and Out forms, with respect to w = 2v (half the v-slope) for
// the In-Out forms. The points keep clear of the pieces' joins.
TEST(EasingTest, SlopesMatchCentralDifferences) {
    const float points[] = {0.07f, 0.21f, 0.33f, 0.44f, 0.61f, 0.77f, 0.88f, 0.97f};
    const double h = 1e-3;
    for (int i = 0; i < 32; ++i) {
        auto type = static_cast<Type>(i);
        auto f = Easing::GetEasingFunction(type);
        auto slope = Easing::GetEasingFunctionDerivative(type);
        bool inOut = (i <= 20 && i % 3 == 2) || i == 25 || i == 28 || i == 31;
        for (float v : points) {
            double numeric = (f(1, 4, static_cast<float>(v + h)) - f(1, 4, static_cast<float>(v - h))) / (2 * h);
            if (inOut) numeric /= 2;
            double got = slope(1, 4, v);
            EXPECT_NEAR(got, numeric, 2e-2 * std::max(1.0, std::fabs(numeric))) << "type " << i << " at " << v;
        }
    }
}

}  // namespace
