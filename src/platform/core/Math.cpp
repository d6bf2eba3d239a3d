/*
 * Angle wrapping, conversion between Euler angles and quaternions, and small vector helpers.
 * Angles go in and come out in degrees; radians appear only inside.
 */
#include "platform/core/Math.h"

namespace emberloft::Math {

float AngleDiff(float current, float target) {
    float d = WrapBelow(target - current, 360.0f);
    // Takes the shorter way round: from 10 to 350 wraps to 340, which becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float WrapBelow(float t, float length) {
    // floor rather than truncation keeps negatives in range: -30 with length 360 gives 330.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float BounceBetween(float t, float length) {
    t = WrapBelow(t, length * 2.0f);
    // With length 3, t = 5 stays 5 within the period of 6 and gives 3 - |5 - 3| = 1.
    return length - std::fabs(t - length);
}

Quaternion RotationAbout(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * DegToRad, Normalized(axis));
}

Quaternion Euler(float x, float y, float z) {
    // Applied right to left: z, then x, then y.
    return RotationAbout(y, Vec3::up) * RotationAbout(x, Vec3::right) * RotationAbout(z, Vec3::forward);
}

Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row].
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin returns NaN.
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // Snaps angles a rounding error short of a full turn to 0.
        if (deg >= 359.9999f) deg = 0;
        return deg;
    };
    return {x * RadToDeg, wrap(y * RadToDeg), wrap(z * RadToDeg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = Normalized(forwardIn);
    if (glm::length(f) < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 r = glm::cross(upIn, f);
    // When forward is parallel to up the cross product vanishes, so another axis stands in for up.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(1, 0, 0) == f ? Vector3(0, 0, 1) : Vector3(1, 0, 0), f);
    r = Normalized(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Vector3 RotateY(const Vector3& v, float degrees) {
    float t = degrees * DegToRad;
    float c = std::cos(t), s = std::sin(t);
    // At 90 degrees, +z turns to +x.
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * ClampUnit(t); }

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    Vector3 n = Normalized(normal);
    // A near-zero normal normalizes to zero, which leaves v unchanged.
    return v - n * glm::dot(v, n);
}

}  // namespace emberloft::Math
