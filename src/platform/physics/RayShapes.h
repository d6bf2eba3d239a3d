#pragma once
// Exact ray tests against simple convex shapes in world space. A ray that starts
// inside a shape does not hit it (it can only leave). `dir` is unit length; on a hit
// `t` is the distance along the ray and `normal` the outward surface normal.
#include "platform/core/Math.h"

namespace emberloft::RayShapes {

bool Box(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& center, const Quaternion& rotation,
         const Vector3& halfExtents, float& t, Vector3& normal);
bool Sphere(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& center, float radius, float& t,
            Vector3& normal);
/// Capsule around the segment a-b.
bool Capsule(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& a, const Vector3& b, float radius,
             float& t, Vector3& normal);

}  // namespace emberloft::RayShapes
