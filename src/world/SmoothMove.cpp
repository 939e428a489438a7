#include "world/SmoothMove.h"

#include <cstring>
#include <string>

#include "engine/Exceptions.h"
#include "engine/Time.h"

namespace bx {

using engine::Vector3;

namespace {
// Turns `t` to face `forward` (up kept toward world up); a zero direction
// leaves the rotation as it is.
void SetForward(engine::Transform& t, Vector3 forward) {
    if (forward.sqrMagnitude() > 0) t.set_forward(forward);
}

// The engine's vector equality: a squared distance below this.
constexpr float kSameVector = 1e-10f;

// Bit-for-bit equality: the values stored are the values read back.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The unit direction of a stretch; none (zero) for a stretch of length zero.
Vector3 Direction(Vector3 from, Vector3 to) { return (to - from).normalized(); }
}  // namespace

// ---- [SECTION] sampling ------------------------------------------------------------

std::vector<Vector3> SmoothMove::CalculateCurve(const std::vector<Vector3>& points, int32_t smooth) {
    if (smooth < 1) throw engine::ArgumentOutOfRangeException("smooth must be 1 or more, was " + std::to_string(smooth));
    if (points.empty()) throw engine::ArgumentException("a path needs at least one point");
    _smooth = smooth;
    const size_t n = points.size();
    const size_t s = static_cast<size_t>(smooth);
    const size_t m = s * (n - 1) + 1;
    std::vector<Vector3> samples(m);
    lengthArr.assign(m, 0.0f);
    realTimeArr.assign(m, 0.0f);
    samples[0] = points[0];
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vector3 q0 = points[i == 0 ? 0 : i - 1];
        const Vector3 q1 = points[i];
        const Vector3 q2 = points[i + 1];
        const Vector3 q3 = points[i + 2 < n ? i + 2 : n - 1];
        for (size_t k = 1; k < s; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(s);
            float t2 = t * t, t3 = t2 * t;
            samples[i * s + k] = 0.5f * (2.0f * q1 + (q2 - q0) * t + (2.0f * q0 - 5.0f * q1 + 4.0f * q2 - q3) * t2 +
                                         (3.0f * q1 - q0 - 3.0f * q2 + q3) * t3);
        }
        samples[(i + 1) * s] = q2;
    }
    for (size_t j = 1; j < m; ++j) lengthArr[j] = lengthArr[j - 1] + Vector3::Distance(samples[j - 1], samples[j]);
    const float total = lengthArr[m - 1];
    // A path of coincident points has no length to share out: every sample
    // counts as reached, and the object stands at its point.
    if (total > 0)
        for (size_t j = 0; j < m; ++j) realTimeArr[j] = lengthArr[j] / total;
    return samples;
}

void SmoothMove::Init(const std::vector<Vector3>& pathList, float time, int32_t smooth) {
    wayPoint = CalculateCurve(pathList, smooth);
    totalMoveTime = time;
    moveTime = 0;
    timePrecent = 0;
    timeScale = 1;
    nowId = 0;
    VerifyPointId = 0;
    start = false;
    tarForward = transform().forward();
}

// ---- [SECTION] motion --------------------------------------------------------------

namespace {
// The covered fraction at `elapsed` seconds; a path of no time is covered at once.
inline float FractionOf(float elapsed, float total) { return total > 0 ? elapsed / total : 1.0f; }

// The point of stretch `id` at path fraction `fraction`; a stretch of length
// zero gives its end.
inline Vector3 OnStretch(const Vector3* samples, const float* fractions, int32_t id, float fraction) {
    const float from = fractions[id], span = fractions[id + 1] - from;
    const float f = span > 0 ? engine::Mathf::Clamp01((fraction - from) / span) : 1.0f;
    const Vector3 a = samples[id];
    return a + f * (samples[id + 1] - a);
}
}  // namespace

float SmoothMove::Fraction(float elapsed) const { return FractionOf(elapsed, totalMoveTime); }

Vector3 SmoothMove::PointOnStretch(float fraction) const {
    return OnStretch(wayPoint.data(), realTimeArr.data(), nowId, fraction);
}

void SmoothMove::Awake() { _transform = &transform(); }

void SmoothMove::GlobalUpdate() {
    const int32_t m = static_cast<int32_t>(wayPoint.size());
    int32_t id = nowId;
    if (!start || id >= m - 1 || !_transform) return;
    const float dt = engine::Time::deltaTime();
    moveTime += dt * timeScale;
    const float fraction = FractionOf(moveTime, totalMoveTime);
    timePrecent = fraction;
    const float* fractions = realTimeArr.data();
    const Vector3* samples = wayPoint.data();
    if (fraction >= fractions[id + 1]) {
        while (id < m - 2) {
            if (id == VerifyPointId) timeScale = 1;
            if (fraction < fractions[id + 1]) break;
            ++id;
        }
        nowId = id;
        if (Vector3 d = Direction(samples[id], samples[id + 1]); d != Vector3::zero()) tarForward = d;
    }
    auto& t = *_transform;
    const uint32_t seen = t.localVersion();
    t.set_position(OnStretch(samples, fractions, id, fraction));
    // A blend that would move the forward by less than the engine's vector
    // equality changes nothing: the object already faces its target. While
    // the transform has changed only by this step's move and the target is
    // the one it was found facing, which is most frames of a mover on a long
    // stretch, only the frame's factor is checked against the gap that was
    // left. A parent's turns would not show in the transform's version, so
    // this holds for a mover at the top of the scene only (the usual case).
    const float k = engine::Mathf::Clamp01(dt * 6);
    if (_faced && seen == _facedVersion && k * k * _facedGap < kSameVector && Same(tarForward, _facedTarget) &&
        !t.gameObject()->parent()) {
        _facedVersion = t.localVersion();
        return;
    }
    Turn(k);
}

void SmoothMove::Turn(float k) {
    auto& t = *_transform;
    const Vector3 forward = t.forward();
    const float gap = (tarForward - forward).sqrMagnitude();
    if (k * k * gap < kSameVector) {
        _faced = true;
        _facedVersion = t.localVersion();
        _facedTarget = tarForward;
        _facedGap = gap;
        return;
    }
    _faced = false;
    SetForward(t, Vector3::Lerp(forward, tarForward, k));
}

void SmoothMove::Goto(float time) {
    const int32_t m = static_cast<int32_t>(wayPoint.size());
    if (m == 0) throw engine::InvalidOperationException("SmoothMove has no path: Init it before Goto");
    moveTime = time;
    timePrecent = Fraction(time);
    auto& t = transform();
    if (m == 1) {
        nowId = 0;
        t.set_position(wayPoint[0]);
        return;
    }
    int32_t j = 0;
    while (j != m - 2 && !(timePrecent < realTimeArr[j + 1])) ++j;
    nowId = j;
    t.set_position(PointOnStretch(timePrecent));
    if (Vector3 d = Direction(wayPoint[nowId], wayPoint[nowId + 1]); d != Vector3::zero()) SetForward(t, d);
    tarForward = t.forward();
}

void SmoothMove::VerifyPoint(int32_t pointId, int32_t time, uint32_t newTotalMoveTime) {
    const int64_t sample = static_cast<int64_t>(pointId) * _smooth;
    if (pointId < 0 || sample >= static_cast<int64_t>(realTimeArr.size()))
        throw engine::IndexOutOfRangeException("path point " + std::to_string(pointId) + " is not on the path (" +
                                               std::to_string(realTimeArr.empty() ? 0 : (realTimeArr.size() - 1) / _smooth + 1) +
                                               " points)");
    // The covered fraction stays the same under the new total time.
    const float covered = Fraction(moveTime);
    totalMoveTime = static_cast<float>(newTotalMoveTime);
    moveTime = covered * totalMoveTime;
    VerifyPointId = static_cast<int32_t>(sample);
    const float ahead = realTimeArr[VerifyPointId] - timePrecent;
    if (ahead <= 0) {
        // Passed or just reached: wait here until a later correction.
        timeScale = 0;
    } else if (time <= 0) {
        timeScale = 1;
        Goto(realTimeArr[VerifyPointId] * totalMoveTime);
    } else {
        timeScale = ahead * totalMoveTime / static_cast<float>(time);
    }
}

// ---- [SECTION] AlwaysLookAtNextPosition --------------------------------------------

void AlwaysLookAtNextPosition::Awake() { _transform = &transform(); }

void AlwaysLookAtNextPosition::OnEnable() { Reset(); }

void AlwaysLookAtNextPosition::Reset() {
    if (_transform) _lastPosition = _transform->position();
}

void AlwaysLookAtNextPosition::Update() {
    if (!_transform) return;
    const Vector3 position = _transform->position();
    if (position == _lastPosition) return;
    _transform->LookAt(position + (position - _lastPosition));
    _lastPosition = position;
}

}  // namespace bx
