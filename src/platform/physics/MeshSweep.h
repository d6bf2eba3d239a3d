#pragma once
// A capsule or sphere swept against the triangles of a grid triangle shape, exactly
// (back end only: works on Bullet's collision objects).
#include "platform/physics/CapsuleSweep.h"

class btCollisionObject;

namespace emberloft::MeshSweep {

struct Hit {
    double t = 0;
    Vector3 normal{0};  // world, from the surface towards the capsule
    Vector3 point{0};   // world, on the triangle
    Vector3 face{0};    // world normal of the triangle, on the capsule's side
    int triangle = -1;
};

/// `object` must carry a GridTriangleShape. World-space inputs; `dir` unit length.
bool Capsule(const btCollisionObject& object, const glm::dvec3& center, const glm::dvec3& axis, double halfLength,
             double radius, const glm::dvec3& dir, double maxT, Hit& hit);
/// True for objects whose shape is a grid triangle shape.
bool IsGridMesh(const btCollisionObject& object);

}  // namespace emberloft::MeshSweep
