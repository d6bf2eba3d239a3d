#pragma once
// Base of every collision shape attached to a scene object. The shape follows the
// object's world transform; the object's layer decides which queries see it, and a
// trigger is seen only by queries that ask for triggers and never blocks bodies.
// A collider takes part while it is enabled, its object is active in the hierarchy
// and neither is being destroyed.
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace emberloft {

class PhysicsWorld;
class Rigidbody;

/// Axis-aligned box in world space.
struct Bounds {
    Vector3 min{0};
    Vector3 max{0};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

class Collider : public Component {
public:
    ~Collider() override;

    /// Seen only by trigger-including queries; never blocks bodies or characters.
    bool isTrigger = false;

    /// World bounds of the shape (a point at the object when it has no shape).
    Bounds bounds();
    /// The rigid body on the same object, if any.
    Rigidbody* attachedBody() const;
    /// Enabled, active in the hierarchy and not being destroyed.
    bool IsLive() const;

protected:
    Collider();

    /// Builds the Bullet shape in collider space for this scale, or nullptr when there
    /// is nothing to collide with. Called when the shape was marked dirty, the scale
    /// changed or ShapeParamsChanged() says so; the collider keeps ownership.
    virtual btCollisionShape* BuildShape(const Vector3& scale) = 0;
    /// True when public shape fields changed since the last BuildShape.
    virtual bool ShapeParamsChanged() const { return false; }
    /// Offset of the shape's origin from the object in object space (unscaled).
    virtual Vector3 ShapeCenter() const { return Vector3(0); }
    /// False for shapes that stay upright whatever the object's rotation.
    virtual bool FollowsRotation() const { return true; }
    /// Exact ray test in world space for convex shapes (false: miss). Shapes that
    /// return false from HasExactRay are tested by Bullet instead.
    virtual bool HasExactRay() const { return false; }
    virtual bool ExactRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                          Vector3& normal) const {
        return false;
    }
    /// Asks for BuildShape before the next query or step.
    void MarkShapeDirty() { shapeDirty_ = true; }
    /// Takes the shape out of the physics world; derived destructors call it before
    /// freeing the shape they own.
    void DetachFromWorld();

    /// World position and rotation of the shape as last synchronised.
    const Vector3& shapePosition() const { return shapePosition_; }
    const Quaternion& shapeRotation() const { return shapeRotation_; }
    const Vector3& shapeScale() const { return builtScale_; }

private:
    friend class PhysicsWorld;
    friend class Physics;
    friend class Rigidbody;
    friend class CharacterBody;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCollisionObject> object_;
    btCollisionShape* shape_ = nullptr;
    bool shapeDirty_ = true;
    bool live_ = false;        // as of the last sync
    bool inWorld_ = false;     // object_ is in the Bullet world
    bool inRigidbody_ = false; // a Rigidbody carries the shape instead of object_
    bool triggerApplied_ = false;
    signed char character_ = -1;  // is a CharacterBody; found on the first sync
    Vector3 builtScale_{1};
    Vector3 shapePosition_{0};
    Quaternion shapeRotation_{1, 0, 0, 0};
    std::uint64_t syncedVersion_ = ~std::uint64_t{0};
    std::uint64_t version_ = 0;  // the object's transform version seen by the running sync
    std::uint64_t scaleVersion_ = ~std::uint64_t{0};
};

}  // namespace emberloft
