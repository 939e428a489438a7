#include "engine/Math.h"

namespace engine {

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    auto axis = [](float deg, Vector3 a) { return AngleAxis(deg, a); };
    return axis(ey, Vector3::up()) * axis(ex, Vector3::right()) * axis(ez, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): y (yaw), x (pitch), z (roll), in degrees 0..360.
    float sinx = 2 * (w * x - y * z);
    sinx = Mathf::Clamp(sinx, -1, 1);
    float ex = std::asin(sinx);
    float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
    float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        return d < 0 ? d + 360.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine
