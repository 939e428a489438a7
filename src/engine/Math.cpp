/*
 * Holds the parts of the engine's maths that are too long or too delicate to sit inline in the
 * header. Scalar helpers come first, and the vector, quaternion, colour and ray code builds on
 * them. The 2- and 3-vector operations share templates so that their thresholds stay the same, and
 * the quaternion functions lean on AngleAxis, normalized and SlerpUnclamped. Much of the care goes
 * into inputs where a formula breaks down: zero lengths, parallel directions, and cosines that
 * rounding has pushed past 1.
 */
#include "engine/Math.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "engine/Exceptions.h"

namespace engine {

// ---- [SECTION] Mathf ------------------------------------------------------------

namespace Mathf {

namespace {
// A float to int the way a 32-bit conversion saturates (NaN gives 0).
int ToInt(double v) {
    // Tested first because NaN fails both range checks below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    // The comparison is done in double because float cannot hold 2147483647 and would round it up
    // to 2147483648.
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

int FloorToInt(float v) { return ToInt(std::floor(v)); }
int CeilToInt(float v) { return ToInt(std::ceil(v)); }
// Follows the current rounding mode, which by default sends halves to the even neighbour.
int RoundToInt(float v) { return ToInt(std::nearbyint(v)); }

float Repeat(float t, float length) {
    if (length == 0) return 0;
    // Floor rather than a remainder, so negative input wraps upward: Repeat(-30, 360) is -30 + 360
    // = 330. The clamp catches results that rounding puts slightly outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// A triangle wave of period 2 * length. With t = 5 and length = 3, Repeat gives 5 and the result
// is 3 - |5 - 3| = 1, on the way back down.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes
    // -20 below.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t^2 - 2t^3, whose slope is zero at both ends. For t = 0.25 it gives 0.1875 -
    // 0.03125 = 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Written as a negation so that NaN leaves here too; a zero step would otherwise reach the
    // division by deltaTime below.
    if (!(deltaTime > 0)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance is what limits the speed. The target is then moved to match the
    // shortened distance, and the real one is kept in originalTo for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step has carried the value past the real target. It then lands exactly on it,
    // and the velocity works out as 0.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace Mathf

// ---- [SECTION] Vector2, Vector3 ---------------------------------------------------

float& Vector2::operator[](int index) {
    if (index == 0) return x;
    if (index == 1) return y;
    throw IndexOutOfRangeException("Invalid Vector2 index!");
}
// Shares the range check of the non-const overload; the cast is only used to read.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

namespace {
// The shared forms of the 2- and 3-vector operations.
template <class V>
V NormalizedOf(V v) {
    float m = v.magnitude();
    // Very short vectors give zero instead of a direction made mostly of rounding noise. Callers
    // such as AngleAxis and FromToRotation test for that zero.
    return m > 1e-5f ? v / m : V{};
}

template <class V>
V MoveTowardsOf(V current, V target, float maxDistanceDelta) {
    V d = target - current;
    float sq = d.sqrMagnitude();
    // Squared lengths save a root when the target is within reach, and the zero test keeps the
    // division below from 0 / 0. A negative step skips the reach test and moves away from the
    // target. From (0, 0) to (3, 4) with a step of 2, sq is 25 and the result is (1.2, 1.6).
    if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

template <class V>
float AngleOf(V from, V to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0;
    // Rounding can push the quotient just past 1 for parallel vectors, where acos would return
    // NaN.
    float dot = Mathf::Clamp(V::Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

template <class V>
V ClampMagnitudeOf(V v, float maxLength) {
    // Takes the root only when the vector has to be shortened: (3, 4) with a limit of 2 has 25 > 4
    // and becomes (1.2, 1.6).
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
}  // namespace

Vector2 Vector2::normalized() const { return NormalizedOf(*this); }
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    return MoveTowardsOf(current, target, maxDistanceDelta);
}
float Vector2::Angle(Vector2 from, Vector2 to) { return AngleOf(from, to); }
// The sign is that of the 2D cross product, positive for a counter-clockwise turn: (1, 0) to (0,
// 1) is +90. A cross product of exactly zero counts as positive.
float Vector2::SignedAngle(Vector2 from, Vector2 to) { return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x); }
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) { return ClampMagnitudeOf(v, maxLength); }

float& Vector3::operator[](int index) {
    switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw IndexOutOfRangeException("Invalid Vector3 index!");
    }
}
float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

Vector3 Vector3::normalized() const { return NormalizedOf(*this); }
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    return MoveTowardsOf(current, target, maxDistanceDelta);
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = Dot(onNormal, onNormal);
    if (sq < Mathf::Epsilon) return zero();
    // Dividing by the squared length means `onNormal` need not be a unit vector. For v = (3, 4, 0)
    // and onNormal = (2, 0, 0) the factor is 6 / 4 = 1.5, giving (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    float sq = Dot(planeNormal, planeNormal);
    if (sq < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sq);
}

float Vector3::Angle(Vector3 from, Vector3 to) { return AngleOf(from, to); }

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // The cross product is the axis of the turn, so right to up about forward is +90, and about
    // back it is -90.
    Vector3 c = Cross(from, to);
    return angle * Mathf::Sign(Dot(axis, c));
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) { return ClampMagnitudeOf(v, maxLength); }

// ---- [SECTION] Quaternion ---------------------------------------------------------

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    // Epsilon is the smallest positive float, so this catches a length of zero, such as a
    // quaternion with all parts 0.
    if (m < Mathf::Epsilon) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    // In a product the rightmost factor acts first, so z turns first and y last. eulerAngles
    // relies on this same order.
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // normalized() returns zero for axes of length 1e-5 or less, so those give identity as well.
    if (n.sqrMagnitude() == 0) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = normalized();
    float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    degrees = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    // The sine of the half angle. Near zero there is no turn and hence no definite axis, so right
    // is reported instead of dividing by it. A w of about 0.7071 means a half angle of 45 and a
    // result of 90 degrees.
    float s = std::sqrt(std::max(0.0f, 1.0f - cw * cw));
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

namespace {
// Degrees into [0, 360), with -0 read as 0.
float Wrap360(float radians) {
    float d = radians * Mathf::Rad2Deg;
    // The inputs come from asin and atan2, so they lie within -180 to 180 and one added turn is
    // enough.
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    if (d >= 360.0f) d -= 360.0f;
    return d == 0 ? 0.0f : d;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    // The rotation is Ry * Rx * Rz; its matrix element (1, 2) is -sin(x).
    Quaternion q = normalized();
    // Rounding can carry the sine past 1 when looking straight up or down, and asin would then
    // return NaN.
    float sinx = Mathf::Clamp(2 * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey, ez;
    if (std::fabs(sinx) > 0.99999f) {
        // Looking straight up or down: y and z turn about the same axis, all
        // of it is read as y.
        ey = std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
        ez = 0;
    } else {
        ey = std::atan2(2 * (q.w * q.y + q.x * q.z), 1 - 2 * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.x * q.x + q.z * q.z));
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

namespace {
// LookRotation for the world's up, the common case: the rotation is a turn
// about y (yaw) after a tilt about x (pitch), each half angle taken from its
// cosine and sine without trigonometry, with a chain of two square roots
// and one division. `l2` and `h2` are the squared length of the forward and
// of its horizontal part; the caller has checked both away from zero. The
// sign is the one the matrix conversion in LookRotation picks.
Quaternion LookRotationWorldUp(Vector3 f, float l2, float h2) {
    const float l = std::sqrt(l2), h = std::sqrt(h2);
    // (cos, sin) of half the yaw, scaled: from (1 + cos, sin) facing ahead,
    // from (sin, 1 - cos) facing back, where the first form loses its digits.
    float cy, sy;
    if (f.z >= 0) {
        cy = h + f.z;
        sy = f.x;
    } else {
        // Facing (0, 0, -1), h is 1 and the pair is (0, 2): half a yaw of 90 degrees, a full one
        // of 180.
        cy = f.x;
        sy = h - f.z;
    }
    // (cos, sin) of half the pitch, scaled: the pitch's cosine is h / l >= 0.
    const float cx = l + h, sx = -f.y;
    // Normalizes both pairs at once, so their scales cancel. Neither root is zero, because cx is
    // at least l and the yaw pair is at least h long.
    const float inv = 1.0f / (std::sqrt(cy * cy + sy * sy) * std::sqrt(cx * cx + sx * sx));
    // The product of the yaw (0, sy, 0, cy) and the pitch (sx, 0, 0, cx), written out without its
    // zero terms.
    Quaternion q{cy * sx * inv, sy * cx * inv, -sy * sx * inv, cy * cx * inv};
    // The matrix's diagonal is (f.z / h, h / l, f.z / l); its tests below are
    // multiplied through by h * l > 0.
    const float key = f.z * l + h2 + f.z * h > 0           ? q.w
                      : f.z * l > h2 && f.z > 0 && l > h ? q.x
                      : h > f.z                            ? q.y
                                                           : q.z;
    // Both signs are the same rotation but compare as different, so this path must pick the sign
    // the general one would.
    return key < 0 ? Quaternion{-q.x, -q.y, -q.z, -q.w} : q;
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const float l2 = forward.sqrMagnitude();
    if (!(l2 > 1e-10f)) return identity();  // zero (or not a number) forward
    // Compared exactly, since operator== on vectors is approximate and would let a slightly tilted
    // up take the shortcut.
    if (up.x == 0 && up.y == 1 && up.z == 0) {
        const float h2 = forward.x * forward.x + forward.z * forward.z;
        // A forward this close to vertical has no usable yaw. It falls through to the general
        // path, which finds a substitute up.
        if (h2 >= 1e-12f * l2) return LookRotationWorldUp(forward, l2, h2);
    }
    Vector3 f = forward / std::sqrt(l2);
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Up is parallel to forward (or zero): any up at right angles will do;
        // take the one nearest to the world's forward or right.
        Vector3 helper = std::fabs(f.z) < 0.9f ? Vector3::forward() : Vector3::right();
        r = Vector3::Cross(helper, f);
    }
    // Divided out here: normalized() would give zero below a length of 1e-5.
    r = r / r.magnitude();
    // Already of unit length, since f and r are unit vectors at right angles.
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f, to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is well away from zero, because s is 4 times
    // that component and the others are divided by it. For the identity matrix the trace is 3, s
    // is 4 and w is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
    float d = Vector3::Dot(a, b);
    // For opposite vectors the cross product vanishes and gives no axis. Any axis at right angles
    // to `a` will do for the half turn: right is tried first, then up when `a` itself lies along
    // x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // For an angle t between them this is (axis * sin t, 1 + cos t), which points the same way as
    // the half-angle form, so no trigonometry is needed. Right to up gives (0, 0, 1, 1) before
    // scaling, a quarter turn about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as the same rotation; the limit of 1 keeps acos in
    // its domain.
    float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Near 1 acos turns rounding noise into visible angles, so such a pair reports exactly 0,
    // which RotateTowards tests for.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0) return to;
    // For rotations 90 degrees apart and a step of 30, t is 1/3. Only the upper end is limited, so
    // a negative step turns away from `to`.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0) {  // the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Almost equal rotations make sin(theta) nearly zero, and the weights below would divide by
    // it. A straight blend is as good over so small an arc.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    // At t = 0 the weights are 1 and 0, at t = 1 they are 0 and 1. Slerp clamps t first, but here
    // values outside that range carry on along the arc.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping `b` keeps the same rotation and makes the blend take the shorter way.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

// ---- [SECTION] Color32, ColorUtility ----------------------------------------------

namespace {
// Clamped before the cast, as a float outside the byte range would be undefined to convert. By
// default 0.5 gives 127.5 and rounds to 128.
uint8_t ToByte(float channel) { return static_cast<uint8_t>(std::nearbyint(Mathf::Clamp01(channel) * 255.0f)); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const std::map<std::string, Color32>& NamedColors() {
    // Built once on first use. The keys are lower case, so a name must be lowered before the
    // lookup.
    static const std::map<std::string, Color32> names{
        {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},     {"blue", {0, 0, 255, 255}},
        {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
        {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},      {"fuchsia", {255, 0, 255, 255}},
        {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}}, {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},  {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},
        {"brown", {165, 42, 42, 255}},   {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},
        {"olive", {128, 128, 0, 255}},   {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},
        {"aqua", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}}};
    return names;
}
}  // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

namespace ColorUtility {

bool TryParseHtmlString(const std::string& text, Color& color) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        std::string lower;
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values other than EOF.
        for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto it = NamedColors().find(lower);
        if (it == NamedColors().end()) return false;
        color = it->second;
        return true;
    }
    std::string digits = text.substr(1);
    // Checked before anything is decoded, so HexDigit cannot return -1 in the loops below.
    for (char c : digits)
        if (HexDigit(c) < 0) return false;
    // Alpha starts at 255, so the forms without an alpha digit come out opaque.
    uint8_t ch[4] = {0, 0, 0, 255};
    if (digits.size() == 3 || digits.size() == 4) {
        // Times 17 doubles the digit: A is 10, and 10 * 17 = 170, the same as AA.
        for (size_t i = 0; i < digits.size(); ++i) ch[i] = static_cast<uint8_t>(HexDigit(digits[i]) * 17);
    } else if (digits.size() == 6 || digits.size() == 8) {
        for (size_t i = 0; i < digits.size() / 2; ++i)
            ch[i] = static_cast<uint8_t>(HexDigit(digits[2 * i]) * 16 + HexDigit(digits[2 * i + 1]));
    } else {
        return false;
    }
    color = Color32(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

// Goes through Color32 so that channels are clamped and rounded: (1, 0.5, 0) gives FF8000.
std::string ToHtmlStringRGB(Color color) {
    Color32 c(color);
    char out[8];
    std::snprintf(out, sizeof out, "%02X%02X%02X", c.r, c.g, c.b);
    return out;
}

std::string ToHtmlStringRGBA(Color color) {
    Color32 c(color);
    char out[10];
    std::snprintf(out, sizeof out, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return out;
}

}  // namespace ColorUtility

// ---- [SECTION] Plane, Bounds --------------------------------------------------------

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction, normal);
    // Putting origin + t * direction into the plane equation gives t = toPlane / along. From (0,
    // 5, 0) straight down onto the plane y = 0, that is -5 / -1 = 5.
    float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0;
        return false;
    }
    enter = toPlane / along;
    // A ray that starts on the plane gets 0 here and so returns false.
    return enter > 0;
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 mn = min(), mx = max();
    // Points on the faces count as inside, unlike the right and top edges of Rect.
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slabs: the ray's interval inside each pair of faces.
    float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
    Vector3 mn = min(), mx = max();
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        // The ray runs along this pair of faces, so dividing by d is no use: it is either between
        // them for its whole length or misses the box.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[axis] || o > mx[axis]) return false;
            continue;
        }
        float t1 = (mn[axis] - o) / d, t2 = (mx[axis] - o) / d;
        // A negative direction meets the far face first, so the two are put in order.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        // The overlap so far is empty: the ray leaves one pair of faces before it enters another.
        if (tmin > tmax) return false;
    }
    // The whole overlap lies behind the origin. `distance` is written on a hit only.
    if (tmax < 0) return false;
    // For a box of size 2 about the origin and a ray from (0, 0, -5) along +z, the interval is 4
    // to 6 and the distance 4. Starting inside makes tmin negative, which reads as 0.
    distance = tmin > 0 ? tmin : 0;
    return true;
}

}  // namespace engine
