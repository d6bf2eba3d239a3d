/*
 * Builds the Bullet capsule from the collider's fields and the object's scale, and answers rays
 * against the same dimensions. BuildShape stores the scaled radius, half segment and axis that
 * ExactRay later reads, so a ray matches the last build rather than newer field values.
 */
#include "platform/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/RayShapes.h"

namespace emberloft {

CapsuleCollider::CapsuleCollider() = default;

// Detaching must happen here, because shape_ is destroyed before the base destructor runs.
CapsuleCollider::~CapsuleCollider() { DetachFromWorld(); }

btCollisionShape* CapsuleCollider::BuildShape(const Vector3& scale) {
    builtCenter_ = center;
    builtRadius_ = radius;
    builtHeight_ = height;
    builtDirection_ = direction;
    axis_ = std::clamp(direction, 0, 2);
    const Vector3 s = glm::abs(scale);
    const float along = s[axis_];
    const float across = std::max(s[(axis_ + 1) % 3], s[(axis_ + 2) % 3]);
    scaledRadius_ = std::fabs(radius) * across;
    // With radius 0.5, height 2, direction 1 and scale (1, 3, 2), the radius is 1, the total 6 and
    // the half segment 2. A height below the diameter gives a sphere.
    const float total = std::max(std::fabs(height) * along, 2 * scaledRadius_);
    scaledHalfSegment_ = total * 0.5f - scaledRadius_;
    // Written as a negation so that a NaN radius is refused too.
    if (!(scaledRadius_ > 0)) return nullptr;
    retired_ = std::move(shape_);
    const float segment = 2 * scaledHalfSegment_;
    if (axis_ == 0)
        shape_ = std::make_unique<btCapsuleShapeX>(scaledRadius_, segment);
    else if (axis_ == 2)
        shape_ = std::make_unique<btCapsuleShapeZ>(scaledRadius_, segment);
    else
        shape_ = std::make_unique<btCapsuleShape>(scaledRadius_, segment);
    return shape_.get();
}

bool CapsuleCollider::ExactRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                               Vector3& normal) const {
    Vector3 axis(0);
    axis[axis_] = scaledHalfSegment_;
    const Vector3 a = shapePosition() + shapeRotation() * axis;
    const Vector3 b = shapePosition() - shapeRotation() * axis;
    return RayShapes::Capsule(origin, dir, maxDistance, a, b, scaledRadius_, distance, normal);
}

}  // namespace emberloft
