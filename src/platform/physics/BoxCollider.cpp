#include "platform/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/RayShapes.h"

namespace emberloft {

BoxCollider::BoxCollider() = default;

BoxCollider::~BoxCollider() { DetachFromWorld(); }

btCollisionShape* BoxCollider::BuildShape(const Vector3& scale) {
    builtCenter_ = center;
    builtSize_ = size;
    const Vector3 half = glm::abs(size * scale) * 0.5f;
    if (!(half.x > 0 && half.y > 0 && half.z > 0)) return nullptr;
    // The old shape may still be referenced until this sync finishes.
    retired_ = std::move(shape_);
    shape_ = std::make_unique<btBoxShape>(BulletConvert::ToBt(half));
    // Bullet keeps the margin inside the box; small boxes need a smaller one.
    shape_->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return shape_.get();
}

bool BoxCollider::ExactRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                           Vector3& normal) const {
    const Vector3 half = glm::abs(size * shapeScale()) * 0.5f;
    return RayShapes::Box(origin, dir, maxDistance, shapePosition(), shapeRotation(), half, distance, normal);
}

}  // namespace emberloft
