/*
 * Stateless arithmetic on the values passed in, so the caller keeps whatever must last between
 * frames. The tangents from ViewSlopeOf reach BoxAtHeight through the basis, and its sita is what
 * DragStep takes. PinchUnits yields the whole units that ZoomTarget accepts as dz. Glide updates
 * its velocity and position in place, and WheelDistance sets zoomAmount besides returning a
 * distance.
 */
#include "world/CameraMath.h"

#include <cmath>

namespace bx::CameraMath {

using engine::Vector3;

namespace {
// The comparisons of the controllers: a NaN argument loses to the other one
// on the left and wins on the right, like the original min and max.
float Max(float a, float b) { return a > b ? a : b; }
float Min(float a, float b) { return a < b ? a : b; }

// Below this squared length a direction has no line to follow.
constexpr float kZeroSqr = 1e-10f;
}  // namespace

ViewSlope ViewSlopeOf(float pitch, float fov) {
    ViewSlope s;
    float q = (90 - pitch) / 180;
    s.sita = static_cast<float>(static_cast<double>(q) * 3.1416);
    // Pitch 45 and fov 60 put the edges at 15 and 75 degrees, so tan is about 0.27 and tan2 about
    // 3.73.
    float lower = (90 - pitch - fov * 0.5f) / 180;
    float upper = (90 - pitch + fov * 0.5f) / 180;
    s.tan = static_cast<float>(std::tan(static_cast<double>(lower) * 3.1415926));
    s.tan2 = static_cast<float>(std::tan(static_cast<double>(upper) * 3.1415926));
    return s;
}

ClampBox FirstBox(float minX, float maxX, float minZ, float maxZ, float w) {
    // Negative when w exceeds the reference width, which narrows the box instead.
    float t = (DefaultCameraToGroundW - w) / 2;
    return {minX - t, maxX + t, minZ, maxZ};
}

ClampBox BoxAtHeight(const BoxBasis& b, float y, const ClampBox& previous) {
    ClampBox box = previous;
    box.minZ = b.minZ - (y - b.minY) * b.tan;
    box.maxZ = b.maxZ - (y - b.minY) * b.tan2;
    if (b.minY != 0) {
        // At y equal to minY this is half of groundW and cancels the widening in the offset
        // bounds; at 1.5 times minY with groundW 40 it is 30.
        float h = y / b.minY * b.groundW * 0.5f;
        box.maxX = b.offsetMaxX - h;
        box.minX = b.offsetMinX + h;
    }
    return box;
}

int ZoomClass(float y, float minY, float rangeY, int current) {
    if (rangeY == 0) return current;
    float r = (y - minY) / rangeY;
    if (std::isnan(r)) return current;
    double share = r;
    if (share > 0.66) return 2;
    if (share > 0.33) return 1;
    return 0;
}

float ClampHeight(float y, float minY, float maxY) { return Min(Max(minY, y), maxY); }

Vector3 ClampToBox(Vector3 p, const ClampBox& box, float minY, float maxY) {
    if (p.x < box.minX || p.x > box.maxX || p.z < box.minZ || p.z > box.maxZ) {
        p.x = Min(Max(box.minX, p.x), box.maxX);
        p.z = Min(Max(box.minZ, p.z), box.maxZ);
    }
    if (p.y < minY || p.y > maxY) p.y = ClampHeight(p.y, minY, maxY);
    return p;
}

Vector3 DragStep(Vector3 position, Vector3 right, Vector3 up, float dx, float dy, float sen, float screenW,
                 float screenH, float sita) {
    Vector3 p = position - right * (screenW * (dx * sen * 0.1f));
    double cosSita = std::cos(static_cast<double>(sita));
    if (cosSita == 0) return p;
    // With sita at 60 degrees the cosine is 0.5, so k is twice the scaled drag; the z part is
    // divided by the cosine once more below.
    auto k = static_cast<float>(static_cast<double>(dy * sen * 0.1f * screenH) / cosSita);
    Vector3 u = up * k;
    return p - Vector3(u.x, 0, u.z / static_cast<float>(cosSita));
}

int PinchUnits(float previousTenth, float distance) {
    float units = std::floor(previousTenth - distance * 0.1f);
    if (!std::isfinite(units)) return 0;
    // Converting a float outside the int range is undefined, so the value is held well inside it
    // first.
    constexpr float limit = 1e9f;
    return static_cast<int>(Min(Max(-limit, units), limit));
}

std::optional<Vector3> ZoomTarget(Vector3 position, Vector3 forward, int dz, Vector3 pinchPoint, float minY,
                                  float maxY) {
    if (dz == 0) return std::nullopt;
    auto units = static_cast<float>(dz);
    Vector3 n = position - forward * units;
    // Stopped on the height limit along the view line: only y and z move back.
    auto stopAt = [&](float limit) {
        float fy = forward.y * units;
        // The quotient is the share of the step to undo: from height 10 with fy -2, n.y is 12, and
        // a limit of 11 gives 0.5.
        if (fy != 0) n.z = n.z + forward.z * units * ((limit - n.y) / fy);
        n.y = limit;
    };
    if (n.y < minY) stopAt(minY);
    else if (n.y > maxY) stopAt(maxY);

    Vector3 toward = pinchPoint - position;
    float len2 = Vector3::Dot(toward, toward);
    // Written negated so that a NaN length also ends here, before the division.
    if (!(len2 >= kZeroSqr)) return std::nullopt;
    // For toward (0, 0, 10) and a step of (0, 3, 4) the share is 40 / 100, so the camera moves 4
    // along z.
    Vector3 r = position + toward * (Vector3::Dot(n - position, toward) / len2);
    r.y = ClampHeight(r.y, minY, maxY);
    return r;
}

void Glide(Vector3& velocity, Vector3& position, float rate, float dt) {
    // The power makes the decay independent of frame rate: two half steps shrink the speed as much
    // as one whole step.
    float decay = std::pow(rate, dt);
    auto axis = [&](float& v, float& p) {
        v *= decay;
        // Exponential decay alone would keep creeping toward 0; this ends the motion, per axis.
        if (std::fabs(v) < 1) v = 0;
        p += dt * v;
    };
    axis(velocity.x, position.x);
    axis(velocity.y, position.y);
    axis(velocity.z, position.z);
}

Vector3 FollowVelocity(Vector3 velocity, Vector3 position, Vector3 previous, float dt) {
    if (!(dt > 0)) return velocity;
    // A dt of 0.02 blends in 20 percent of the frame's motion; from 0.1 up it replaces the old
    // velocity.
    return Vector3::Lerp(velocity, (position - previous) / dt, dt * 10);
}

float WheelDistance(float w, float maxToClamp, float speed, float& zoomAmount) {
    if (w == 0) return 0;
    zoomAmount = Min(Max(-maxToClamp, w), maxToClamp);
    float sign = w >= 0 ? 1.0f : -1.0f;
    return Min(std::fabs(w), maxToClamp - std::fabs(zoomAmount)) * speed * sign;
}

}  // namespace bx::CameraMath
