#pragma once
// Base of every collision shape attached to a scene object. The shape follows the
// object's world transform; the object's layer decides which queries see it, and a
// trigger is seen only by queries that ask for triggers and never blocks bodies.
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
    Rigidbody* attachedRigidbody() const;
    /// False while disabled, inactive in the hierarchy, being destroyed or without a shape.
    bool IsLive() const;

protected:
    Collider();
    void OnDestroy() override;

    /// Builds the Bullet shape in object-local space for this scale, or nullptr when
    /// there is nothing to collide with. Called when the shape was marked dirty or
    /// the object's scale changed; the collider keeps ownership of what it returns.
    virtual btCollisionShape* BuildShape(const Vector3& scale) = 0;
    /// Asks for BuildShape before the next query or step.
    void MarkShapeDirty() { shapeDirty_ = true; }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterController;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCollisionObject> object_;
    btCollisionShape* shape_ = nullptr;
    bool shapeDirty_ = true;
    bool inWorld_ = false;
    bool inRigidbody_ = false;
    Vector3 builtScale_{1};
    std::uint64_t syncedVersion_ = ~std::uint64_t{0};
};

}  // namespace emberloft
