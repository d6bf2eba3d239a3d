#pragma once
// What a ray or sphere cast hit.
#include "platform/core/Math.h"

namespace emberloft {

class Collider;
class Rigidbody;
class SceneObject;

struct RayHit {
    Vector3 point{0};   // on the surface, world space
    Vector3 normal{0};  // surface normal facing the query
    float distance = 0; // along the ray (for sphere casts: how far the centre travelled)
    Collider* collider = nullptr;
    int triangleIndex = -1;  // for mesh colliders, the triangle that was hit

    SceneObject* sceneObject() const;
    Rigidbody* rigidbody() const;
};

}  // namespace emberloft
