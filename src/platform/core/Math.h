#pragma once
// Vectors, quaternions and the rotation rules of our spaces.
// World/object/camera spaces are left-handed: x east, y up, z north.
// A rotation by t about +y maps (x, y, z) to (x cos t + z sin t, y, -x sin t + z cos t),
// which is exactly glm's rotation matrix, so glm is used unchanged.
// Euler angles (a, b, c) in degrees apply z first, then x, then y.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/gtx/quaternion.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace emberloft {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Vector2Int {
    int x = 0, y = 0;
    bool operator==(const Vector2Int&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color Lerp(const Color& a, const Color& b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // unit length
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

namespace Math {
constexpr float PI = 3.14159265358979323846f;
constexpr float DegToRad = PI / 180.0f;
constexpr float RadToDeg = 180.0f / PI;

inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float ClampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * ClampUnit(t); }
inline float LerpFree(float a, float b, float t) { return a + (b - a) * t; }
inline float StepTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
/// Rounds halves to the nearest even integer (banker's rounding).
inline float RoundHalfEven(float v) { return std::nearbyint(v); }
inline int RoundInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline int FloorInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilInt(float v) { return static_cast<int>(std::ceil(v)); }
/// Angle difference in degrees wrapped to (-180, 180].
float AngleDiff(float current, float target);
/// Repeats t into [0, length).
float WrapBelow(float t, float length);
/// Goes 0 -> length -> 0 as t grows.
float BounceBetween(float t, float length);

/// Euler angles in degrees: z first, then x, then y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
/// Inverse of Euler(): x in [-90, 90], y and z in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion RotationAbout(float degrees, const Vector3& axis);
/// Rotation whose +z looks along forward with the given up.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
/// Rotates v by `degrees` about the vertical axis.
Vector3 RotateY(const Vector3& v, float degrees);

inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
inline Vector3 Normalized(const Vector3& v) {
    float l = glm::length(v);
    return l > 1e-6f ? v / l : Vector3(0);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
}  // namespace Math

// Directions in world space.
namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace Vec3

}  // namespace emberloft
