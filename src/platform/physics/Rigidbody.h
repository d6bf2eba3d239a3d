#pragma once
// A body moved by the physics step: gravity, forces and impulses, contacts. Its
// shape is the first enabled collider (not a character body) on the same object;
// without one it is a point mass. A kinematic body follows its object's transform
// and ignores forces; so does a body whose only shape is a triangle mesh (Bullet
// cannot move concave shapes dynamically).
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/physics/ForceKind.h"
#include "platform/scene/Component.h"

class btRigidBody;
class btCollisionShape;

namespace emberloft {

class Collider;
class PhysicsWorld;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    /// Fraction of linear / angular speed lost per second (0..1).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool lockRotation = false;

    Vector3 velocity();
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity();
    void SetAngularVelocity(const Vector3& v);

    void ApplyForce(const Vector3& force, ForceKind mode = ForceKind::Force);
    /// A force or impulse at a world point: pushes and spins the body.
    void ApplyForceAt(const Vector3& force, const Vector3& position, ForceKind mode = ForceKind::Force);
    void ApplyTorque(const Vector3& torque, ForceKind mode = ForceKind::Force);

    /// World centre of mass.
    Vector3 worldCenterOfMass();
    bool IsSleeping();
    void WakeUp();
    /// The collider whose shape the body uses (null for a point mass).
    Collider* shapeCollider() const { return collider_; }
    /// True when forces move it (not kinematic, a movable shape, in the world).
    bool IsDynamic() const { return dynamic_; }

private:
    friend class PhysicsWorld;
    bool IsLive() const;
    void Sync();  // through the world, so a body added this frame exists

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> pointShape_;
    Collider* collider_ = nullptr;
    const btCollisionShape* appliedShape_ = nullptr;
    float appliedMass_ = -1.0f;
    bool appliedKinematic_ = false;
    bool dynamic_ = false;
    bool inWorld_ = false;
    Vector3 appliedOffset_{0};
    std::uint64_t syncedVersion_ = ~std::uint64_t{0};
};

}  // namespace emberloft
