#pragma once
// The physics world of the host (Bullet). Owned by the Host, stepped once per fixed
// step after the PhysicsStep callbacks. Colliders and rigid bodies register with the
// current world when they are created; their Bullet objects are brought up to date
// with the scene (transform, shape, enabled state, trigger flag) lazily, before every
// query and step, so a collider added or moved this frame is found at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

class btDiscreteDynamicsWorld;
class btCollisionShape;

namespace emberloft {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    static PhysicsWorld* Current();

    /// Advances rigid bodies by one fixed step and writes their poses back to their objects.
    void Step(float dt);
    /// Brings every collider and body up to date with its scene object.
    void PushTransforms();

    const Vector3& gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);

    /// Colliders registered (live or not) and how many of them Bullet currently holds.
    std::size_t ColliderCount() const { return colliders_.size(); }
    std::size_t ActiveObjectCount() const;

    /// Grows whenever solid geometry other than character bodies appears, goes, moves
    /// or changes shape (as of the last sync).
    std::uint64_t geometryEpoch() const { return geometryEpoch_; }

    /// The Bullet world itself, for the queries and the character body.
    btDiscreteDynamicsWorld& bullet();

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);
    /// Takes c out of Bullet, including any rigid body that carries its shape.
    void Detach(Collider* c);
    void Detach(Rigidbody* b);

    void UpdateShape(Collider* c);
    void SyncBody(Rigidbody* b);
    void SyncCollider(Collider* c);

    std::unique_ptr<Impl> impl_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    Vector3 gravity_{0, -9.81f, 0};
    std::uint64_t geometryEpoch_ = 0;
    PhysicsWorld* previous_ = nullptr;
};

}  // namespace emberloft
