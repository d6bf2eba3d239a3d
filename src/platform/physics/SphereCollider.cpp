/*
 * Builds the Bullet sphere for a collider and answers rays against the same scaled radius
 * analytically.
 */
#include "platform/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>

#include "platform/physics/RayShapes.h"

namespace emberloft {

SphereCollider::SphereCollider() = default;

// Must happen here: shape_ is freed before the base destructor runs.
SphereCollider::~SphereCollider() { DetachFromWorld(); }

btCollisionShape* SphereCollider::BuildShape(const Vector3& scale) {
    builtCenter_ = center;
    builtRadius_ = radius;
    const Vector3 s = glm::abs(scale);
    // Scale (1,-3,2) with radius 0.5 gives 1.5.
    scaledRadius_ = std::fabs(radius) * std::max({s.x, s.y, s.z});
    if (!(scaledRadius_ > 0)) return nullptr;
    // Keeps the previous shape alive until the next successful build, so pointers to it do not
    // dangle at once.
    retired_ = std::move(shape_);
    shape_ = std::make_unique<btSphereShape>(scaledRadius_);
    return shape_.get();
}

bool SphereCollider::ExactRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                              Vector3& normal) const {
    return RayShapes::Sphere(origin, dir, maxDistance, shapePosition(), scaledRadius_, distance, normal);
}

}  // namespace emberloft
