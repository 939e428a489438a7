/*
 * Evaluates easing curves and their slopes in closed form: a curve is the start plus the distance
 * (e - s) times a shape of the progress v, and its partner is that distance times the derivative
 * of the shape. The In-Out curves other than sine join two half-height pieces at v = 0.5. The
 * bounce curves share one helper that yields value and slope together. The lookups at the end turn
 * an ease type into a function pointer through two parallel tables. No function keeps state, so
 * calls may come in any order.
 */
#include "util/Easing.h"

#include <cmath>

// Index: helpers, polynomial curves, sine / expo / circ, bounce, back,
// elastic, spring and linear, lookups.

namespace bx {

namespace {

// ---- [SECTION] helpers ------------------------------------------------------

constexpr float NATURAL_LOG_OF_2 = 0.6931472f;
constexpr float PI = 3.14159265358979323846f;
// Sets how far the back curves overshoot: EaseInBack is lowest near v = 0.42, about 10% of the
// distance before the start.
constexpr float BackS = 1.70158f;
// Larger than BackS because the halves of EaseInOutBack have half the height; the overshoot stays
// near 10% of the whole distance.
constexpr float BackS2 = 2.5949094f;  // 1.70158 x 1.525
// Angular frequency of a wave with period 0.3. The shift of 0.075 in the elastic curves is a
// quarter period: 0.075 * ElasticK = PI / 2.
constexpr float ElasticK = 2 * PI / 0.3f;

// A NaN passes through, since both comparisons are false for it.
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Pow2(float x) { return std::pow(2.0f, x); }

// The bounce shape: four parabolas. Returns b(v) and its slope.
float Bounce(float v, float* slope) {
    // The parabolas share the factor 7.5625 = 2.75 squared, and `top` is chosen so that neighbours
    // meet at height 1: at v = 2 / 2.75 the second arch gives 7.5625 * (0.5 / 2.75)^2 + 0.75 =
    // 0.25 + 0.75.
    float centre, top;
    if (v < 1 / 2.75f) {
        centre = 0;
        top = 0;
    } else if (v < 2 / 2.75f) {
        centre = 1.5f / 2.75f;
        top = 0.75f;
    } else if (static_cast<double>(v) < 2.5 / 2.75) {
        centre = 2.25f / 2.75f;
        top = 0.9375f;
    } else {
        centre = 2.625f / 2.75f;
        top = 0.984375f;
    }
    float u = v - centre;
    // The slope jumps where two arches meet: it is 5.5 just before v = 1 / 2.75 and -2.75 just
    // after.
    if (slope) *slope = 2 * 7.5625f * u;
    return 7.5625f * u * u + top;
}

}  // namespace

// ---- [SECTION] polynomial curves --------------------------------------------

float Easing::EaseInQuad(float s, float e, float v) { return (e - s) * v * v + s; }
float Easing::EaseInQuadD(float s, float e, float v) { return 2 * (e - s) * v; }
// The same as 1 - (1 - v)^2 of the distance: v = 0.5 gives 0.75.
float Easing::EaseOutQuad(float s, float e, float v) { return -(e - s) * v * (v - 2) + s; }
// The product rule on v * (v - 2); it simplifies to 2 * (e - s) * (1 - v), which falls to 0 at v =
// 1.
float Easing::EaseOutQuadD(float s, float e, float v) { return -(e - s) * v - (e - s) * (v - 2); }
float Easing::EaseInOutQuad(float s, float e, float v) {
    // w runs from 0 to 2, one unit for each half. With distance 1, v = 0.75 gives w = 1.5 and u =
    // 0.5, hence -0.5 * (0.5 * -1.5 - 1) = 0.875.
    float d = e - s, w = v * 2;
    if (w < 1) return d * 0.5f * w * w + s;
    float u = w - 1;
    return -d * 0.5f * (u * (u - 2) - 1) + s;
}
float Easing::EaseInOutQuadD(float s, float e, float v) {
    // The factor 2 of the chain rule is left out: with distance 1, v = 0.25 returns 0.5, while the
    // curve rises at a rate of 1 per unit of v.
    float d = e - s, w = v * 2;
    if (w < 1) return d * w;
    return d * (2 - w);
}

float Easing::EaseInCubic(float s, float e, float v) { return (e - s) * v * v * v + s; }
float Easing::EaseInCubicD(float s, float e, float v) { return 3 * (e - s) * v * v; }
float Easing::EaseOutCubic(float s, float e, float v) {
    // u runs from -1 to 0, so u^3 + 1 climbs from 0 to 1; v = 0.5 gives 0.875.
    float u = v - 1;
    return (e - s) * (u * u * u + 1) + s;
}
float Easing::EaseOutCubicD(float s, float e, float v) {
    float u = v - 1;
    return 3 * (e - s) * u * u;
}
float Easing::EaseInOutCubic(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return d * 0.5f * w * w * w + s;
    // In the second half u runs from -1 to 0. At w = 1 the result is 0.5 * (-1 + 2) = 0.5 of the
    // distance, the height at which the first half ends.
    float u = w - 2;
    return d * 0.5f * (u * u * u + 2) + s;
}
float Easing::EaseInOutCubicD(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return 1.5f * d * w * w;
    float u = w - 2;
    return 1.5f * d * u * u;
}

float Easing::EaseInQuart(float s, float e, float v) { return (e - s) * v * v * v * v + s; }
float Easing::EaseInQuartD(float s, float e, float v) { return 4 * (e - s) * v * v * v; }
float Easing::EaseOutQuart(float s, float e, float v) {
    float u = v - 1;
    // An even power drops the sign of u, so the shape is 1 - u^4 here, where Cubic and Quint add 1
    // to an odd power.
    return -(e - s) * (u * u * u * u - 1) + s;
}
float Easing::EaseOutQuartD(float s, float e, float v) {
    float u = v - 1;
    // The minus offsets the odd power: u^3 is negative for v below 1.
    return -4 * (e - s) * u * u * u;
}
float Easing::EaseInOutQuart(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return d * 0.5f * w * w * w * w + s;
    float u = w - 2;
    return -d * 0.5f * (u * u * u * u - 2) + s;
}
float Easing::EaseInOutQuartD(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return 2 * d * w * w * w;
    float u = w - 2;
    return -2 * d * u * u * u;
}

float Easing::EaseInQuint(float s, float e, float v) { return (e - s) * v * v * v * v * v + s; }
float Easing::EaseInQuintD(float s, float e, float v) { return 5 * (e - s) * v * v * v * v; }
float Easing::EaseOutQuint(float s, float e, float v) {
    float u = v - 1;
    return (e - s) * (u * u * u * u * u + 1) + s;
}
float Easing::EaseOutQuintD(float s, float e, float v) {
    float u = v - 1;
    return 5 * (e - s) * u * u * u * u;
}
float Easing::EaseInOutQuint(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return d * 0.5f * w * w * w * w * w + s;
    float u = w - 2;
    return d * 0.5f * (u * u * u * u * u + 2) + s;
}
float Easing::EaseInOutQuintD(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return 2.5f * d * w * w * w * w;
    float u = w - 2;
    return 2.5f * d * u * u * u * u;
}

// ---- [SECTION] sine, expo and circ --------------------------------------------

float Easing::EaseInSine(float s, float e, float v) {
    float d = e - s;
    return -d * std::cos(v * (PI * 0.5f)) + d + s;
}
float Easing::EaseInSineD(float s, float e, float v) { return (e - s) * 0.5f * PI * std::sin(0.5f * PI * v); }
float Easing::EaseOutSine(float s, float e, float v) { return (e - s) * std::sin(v * (PI * 0.5f)) + s; }
float Easing::EaseOutSineD(float s, float e, float v) { return PI * 0.5f * (e - s) * std::cos(v * (PI * 0.5f)); }
// Half a cosine wave spans the whole range, so no branch is needed at the middle; v = 0.25 gives
// -0.5 * (0.7071 - 1), about 0.146.
float Easing::EaseInOutSine(float s, float e, float v) { return -(e - s) * 0.5f * (std::cos(PI * v) - 1) + s; }
// With respect to w = 2v, as the other In-Out partners.
float Easing::EaseInOutSineD(float s, float e, float v) { return (e - s) * 0.25f * PI * std::sin(PI * v); }

// Exact at v = 1 only: at v = 0 it is already 2^-10, about 0.1% of the distance, past the start.
float Easing::EaseInExpo(float s, float e, float v) { return (e - s) * Pow2(10 * (v - 1)) + s; }
float Easing::EaseInExpoD(float s, float e, float v) { return 10 * NATURAL_LOG_OF_2 * (e - s) * Pow2(10 * (v - 1)); }
// The mirror image: exact at v = 0, and about 0.1% of the distance short of the end at v = 1.
float Easing::EaseOutExpo(float s, float e, float v) { return (e - s) * (1 - Pow2(-10 * v)) + s; }
float Easing::EaseOutExpoD(float s, float e, float v) { return 10 * NATURAL_LOG_OF_2 * (e - s) * Pow2(-10 * v); }
float Easing::EaseInOutExpo(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return d * 0.5f * Pow2(10 * (w - 1)) + s;
    return d * 0.5f * (2 - Pow2(-10 * (w - 1))) + s;
}
float Easing::EaseInOutExpoD(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return 5 * NATURAL_LOG_OF_2 * d * Pow2(10 * (w - 1));
    return 5 * NATURAL_LOG_OF_2 * d * Pow2(-10 * (w - 1));
}

float Easing::EaseInCirc(float s, float e, float v) { return -(e - s) * (std::sqrt(1 - v * v) - 1) + s; }
// Steepens without limit: at v = 1 the root is 0 and the quotient infinite, or NaN when start
// equals end. EaseOutCircD does the same at v = 0, EaseInOutCircD at the middle.
float Easing::EaseInCircD(float s, float e, float v) { return (e - s) * v / std::sqrt(1 - v * v); }
float Easing::EaseOutCirc(float s, float e, float v) {
    float u = v - 1;
    return (e - s) * std::sqrt(1 - u * u) + s;
}
float Easing::EaseOutCircD(float s, float e, float v) {
    float u = v - 1;
    return -(e - s) * u / std::sqrt(1 - u * u);
}
float Easing::EaseInOutCirc(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return -d * 0.5f * (std::sqrt(1 - w * w) - 1) + s;
    float u = w - 2;
    return d * 0.5f * (std::sqrt(1 - u * u) + 1) + s;
}
float Easing::EaseInOutCircD(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return d * w / (2 * std::sqrt(1 - w * w));
    float u = w - 2;
    return -d * u / (2 * std::sqrt(1 - u * u));
}

// ---- [SECTION] bounce -------------------------------------------------------

float Easing::EaseOutBounce(float s, float e, float v) { return (e - s) * Bounce(v, nullptr) + s; }
float Easing::EaseOutBounceD(float s, float e, float v) {
    float slope = 0;
    Bounce(v, &slope);
    return (e - s) * slope;
}
float Easing::EaseInBounce(float s, float e, float v) {
    float d = e - s;
    // EaseOutBounce turned by half a turn: progress runs backwards and the height is taken from
    // the far end. The inner call starts at 0 so that s is added once.
    return d - EaseOutBounce(0, d, 1 - v) + s;
}
// Reversing both progress and height flips the sign twice, so the slope needs no minus.
float Easing::EaseInBounceD(float s, float e, float v) { return EaseOutBounceD(0, e - s, 1 - v); }
float Easing::EaseInOutBounce(float s, float e, float v) {
    float d = e - s;
    if (v < 0.5f) return EaseInBounce(0, d, v * 2) * 0.5f + s;
    return EaseOutBounce(0, d, v * 2 - 1) * 0.5f + d * 0.5f + s;
}
float Easing::EaseInOutBounceD(float s, float e, float v) {
    float d = e - s;
    // The 0.5 stands for the half height; the 2 from v * 2 is not multiplied in, which makes this
    // the slope by w.
    if (v < 0.5f) return EaseInBounceD(0, d, v * 2) * 0.5f;
    return EaseOutBounceD(0, d, v * 2 - 1) * 0.5f;
}

// ---- [SECTION] back ---------------------------------------------------------

float Easing::EaseInBack(float s, float e, float v) { return (e - s) * v * v * ((BackS + 1) * v - BackS) + s; }
// Negative below v = 0.42, where the curve still backs away from the end.
float Easing::EaseInBackD(float s, float e, float v) {
    return (e - s) * (3 * (BackS + 1) * v * v - 2 * BackS * v);
}
float Easing::EaseOutBack(float s, float e, float v) {
    float u = v - 1;
    return (e - s) * (u * u * ((BackS + 1) * u + BackS) + 1) + s;
}
float Easing::EaseOutBackD(float s, float e, float v) {
    float u = v - 1;
    return (e - s) * (3 * (BackS + 1) * u * u + 2 * BackS * u);
}
float Easing::EaseInOutBack(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return d * 0.5f * (w * w * ((BackS2 + 1) * w - BackS2)) + s;
    float u = w - 2;
    return d * 0.5f * (u * u * ((BackS2 + 1) * u + BackS2) + 2) + s;
}
float Easing::EaseInOutBackD(float s, float e, float v) {
    float d = e - s, w = v * 2;
    if (w < 1) return d * 0.5f * (3 * (BackS2 + 1) * w * w - 2 * BackS2 * w);
    float u = w - 2;
    return d * 0.5f * (3 * (BackS2 + 1) * u * u + 2 * BackS2 * u);
}

// ---- [SECTION] elastic ------------------------------------------------------

float Easing::EaseInElastic(float s, float e, float v) {
    // The formula misses the start slightly: at v = 0 it leaves 2^-10 * 0.5, about 0.05% of the
    // distance. EaseOutElastic has the same remainder at v = 1. The exact comparisons pin the
    // ends.
    if (v == 0) return s;
    if (v == 1) return e;
    float d = e - s;
    return -(d * Pow2(10 * (v - 1)) * std::sin((v - 1 - 0.075f) * ElasticK)) + s;
}
float Easing::EaseInElasticD(float s, float e, float v) {
    // The product rule: the growth of the power brings the 10 * ln 2 term, the turning of the wave
    // the ElasticK term.
    float d = e - s, a = v - 1 - 0.075f, p = Pow2(10 * (v - 1));
    return -d * p * (10 * NATURAL_LOG_OF_2 * std::sin(a * ElasticK) + ElasticK * std::cos(a * ElasticK));
}
float Easing::EaseOutElastic(float s, float e, float v) {
    if (v == 0) return s;
    if (v == 1) return e;
    float d = e - s;
    return d * Pow2(-10 * v) * std::sin((v - 0.075f) * ElasticK) + d + s;
}
float Easing::EaseOutElasticD(float s, float e, float v) {
    float d = e - s, a = v - 0.075f, p = Pow2(-10 * v);
    return d * p * (ElasticK * std::cos(a * ElasticK) - 10 * NATURAL_LOG_OF_2 * std::sin(a * ElasticK));
}
float Easing::EaseInOutElastic(float s, float e, float v) {
    if (v == 0) return s;
    float d = e - s, w = v * 2;
    if (w == 2) return e;
    float u = w - 1;
    // Both branches give half the distance at u = 0, where the sine is -1: d - 0.5 * d here, 0.5 *
    // d below.
    if (w >= 1) return d + d * 0.5f * Pow2(-10 * u) * std::sin((u - 0.075f) * ElasticK) + s;
    return -d * 0.5f * Pow2(10 * u) * std::sin((u - 0.075f) * ElasticK) + s;
}
// With respect to w = 2v, as the other In-Out partners.
float Easing::EaseInOutElasticD(float s, float e, float v) {
    float d = e - s, u = v * 2 - 1, a = (u - 0.075f) * ElasticK;
    if (u >= 0) return d * 0.5f * Pow2(-10 * u) * (ElasticK * std::cos(a) - 10 * NATURAL_LOG_OF_2 * std::sin(a));
    return -d * 0.5f * Pow2(10 * u) * (10 * NATURAL_LOG_OF_2 * std::sin(a) + ElasticK * std::cos(a));
}

// ---- [SECTION] spring and linear --------------------------------------------

float Easing::Linear(float s, float e, float v) { return (e - s) * Clamp01(v) + s; }
// Constant for any v, also outside 0 to 1, where SpringD returns 0.
float Easing::LinearD(float s, float e, float v) { return e - s; }

float Easing::Spring(float s, float e, float v) {
    // The clamp also keeps the base of the power below from going negative, which would give NaN.
    float c = Clamp01(v);
    float wave = std::sin(c * PI * (0.2f + 2.5f * c * c * c)) * std::pow(1 - c, 2.2f);
    // The factor 1 + 1.2 * (1 - c) shrinks from 2.2 to 1 and the wave dies out at c = 1, so the
    // curve ends on the end value.
    return (e - s) * (1 + 1.2f * (1 - c)) * (c + wave) + s;
}
// The slope of Spring with respect to `value`; 0 where the progress is clamped.
float Easing::SpringD(float s, float e, float v) {
    if (v <= 0 || v >= 1) return 0;
    float c = v;
    // Spring is the product a * b, differentiated by the product rule with a' = -1.2. g is the
    // angle of the sine and p its damping; dg, dp and db are their derivatives by c.
    float a = 1 + 1.2f * (1 - c);
    float g = PI * (0.2f * c + 2.5f * c * c * c * c);
    float dg = PI * (0.2f + 10 * c * c * c);
    float p = std::pow(1 - c, 2.2f);
    float dp = -2.2f * std::pow(1 - c, 1.2f);
    float b = c + std::sin(g) * p;
    float db = 1 + std::cos(g) * dg * p + std::sin(g) * dp;
    return (e - s) * (-1.2f * b + a * db);
}

// ---- [SECTION] lookups ------------------------------------------------------

namespace {
// Indexed by the number of the EaseType, so the order must follow the enum; kSlopes must match it
// entry by entry.
const Easing::Function kCurves[] = {
        &Easing::EaseInQuad,
        &Easing::EaseOutQuad,
        &Easing::EaseInOutQuad,
        &Easing::EaseInCubic,
        &Easing::EaseOutCubic,
        &Easing::EaseInOutCubic,
        &Easing::EaseInQuart,
        &Easing::EaseOutQuart,
        &Easing::EaseInOutQuart,
        &Easing::EaseInQuint,
        &Easing::EaseOutQuint,
        &Easing::EaseInOutQuint,
        &Easing::EaseInSine,
        &Easing::EaseOutSine,
        &Easing::EaseInOutSine,
        &Easing::EaseInExpo,
        &Easing::EaseOutExpo,
        &Easing::EaseInOutExpo,
        &Easing::EaseInCirc,
        &Easing::EaseOutCirc,
        &Easing::EaseInOutCirc,
        &Easing::Linear,
        &Easing::Spring,
        &Easing::EaseInBounce,
        &Easing::EaseOutBounce,
        &Easing::EaseInOutBounce,
        &Easing::EaseInBack,
        &Easing::EaseOutBack,
        &Easing::EaseInOutBack,
        &Easing::EaseInElastic,
        &Easing::EaseOutElastic,
        &Easing::EaseInOutElastic};
const Easing::Function kSlopes[] = {
        &Easing::EaseInQuadD,
        &Easing::EaseOutQuadD,
        &Easing::EaseInOutQuadD,
        &Easing::EaseInCubicD,
        &Easing::EaseOutCubicD,
        &Easing::EaseInOutCubicD,
        &Easing::EaseInQuartD,
        &Easing::EaseOutQuartD,
        &Easing::EaseInOutQuartD,
        &Easing::EaseInQuintD,
        &Easing::EaseOutQuintD,
        &Easing::EaseInOutQuintD,
        &Easing::EaseInSineD,
        &Easing::EaseOutSineD,
        &Easing::EaseInOutSineD,
        &Easing::EaseInExpoD,
        &Easing::EaseOutExpoD,
        &Easing::EaseInOutExpoD,
        &Easing::EaseInCircD,
        &Easing::EaseOutCircD,
        &Easing::EaseInOutCircD,
        &Easing::LinearD,
        &Easing::SpringD,
        &Easing::EaseInBounceD,
        &Easing::EaseOutBounceD,
        &Easing::EaseInOutBounceD,
        &Easing::EaseInBackD,
        &Easing::EaseOutBackD,
        &Easing::EaseInOutBackD,
        &Easing::EaseInElasticD,
        &Easing::EaseOutElasticD,
        &Easing::EaseInOutElasticD};
// Catches a missing or surplus entry, not two swapped ones: the functions share one type, so a
// wrong order still compiles.
static_assert(sizeof(kCurves) / sizeof(kCurves[0]) == 32 && sizeof(kSlopes) / sizeof(kSlopes[0]) == 32);
}  // namespace

Easing::Function Easing::GetEasingFunction(EaseType easingFunction) {
    // An EaseType can hold any int32 value, for instance one cast from stored data, so the range
    // is checked before the table is read.
    auto i = static_cast<int32_t>(easingFunction);
    return i >= 0 && i < 32 ? kCurves[i] : nullptr;
}

Easing::Function Easing::GetEasingFunctionDerivative(EaseType easingFunction) {
    auto i = static_cast<int32_t>(easingFunction);
    return i >= 0 && i < 32 ? kSlopes[i] : nullptr;
}

}  // namespace bx
