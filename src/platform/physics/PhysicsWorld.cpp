/*
 * Keeps a Bullet world in step with the scene's colliders and rigidbodies. PushTransforms carries
 * scene changes in: it refreshes shapes, lets each rigidbody claim a collider, then syncs the
 * unclaimed colliders as objects of their own. Step does the same push, runs the simulation and
 * writes the moved bodies back to their scene objects. Transform version numbers decide what has
 * to be refreshed, and geometryEpoch_ goes up when non-character geometry enters, leaves or moves.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

using BulletConvert::FromBt;
using BulletConvert::Pose;
using BulletConvert::ToBt;

namespace {
// The newest world becomes current and remembers the one before it in previous_, so nested worlds
// give way in reverse order.
PhysicsWorld* gCurrent = nullptr;

// Static shapes never need pairs with each other (neighbouring chunks overlap all the
// time); character bodies move by their own sweeps and only meet dynamic bodies.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
// Bullet pairs two objects only if each one's mask accepts the other's group. A static object's
// mask would accept a kinematic one, but the kinematic mask refuses static, so that pair is never
// made.
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kKinematicMask =
    btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;

struct ShapePose {
    Vector3 position;
    Quaternion rotation;
};

// The offset, already scaled by the caller, turns with the object even when the shape itself stays
// upright. At (5, 0, 0) with a quarter turn about y, offset (1, 0, 0) puts the shape at (5, 0,
// -1).
ShapePose PoseOf(const SceneObject& so, const Vector3& offset, bool followsRotation) {
    const Quaternion r = so.rotation();
    return {so.position() + r * offset, followsRotation ? r : Quaternion(1, 0, 0, 0)};
}
}  // namespace

// Member order matters: the world uses the four members above it, so it must be built last and
// destroyed first.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()), previous_(gCurrent) {
    gCurrent = this;
    // We update the boxes of what moved ourselves; thousands of static chunks need none.
    impl_->world.setForceUpdateAllAabbs(false);
    impl_->world.setGravity(ToBt(gravity_));
}

// Bodies and colliders can outlive the world, so each is taken out of Bullet and has its back
// pointer cleared while impl_ still exists.
PhysicsWorld::~PhysicsWorld() {
    for (Rigidbody* b : bodies_) {
        Detach(b);
        b->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        Detach(c);
        c->world_ = nullptr;
    }
    bodies_.clear();
    colliders_.clear();
    // If a newer world is current, it stays current.
    if (gCurrent == this) gCurrent = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }

// Counts Bullet objects: a collider claimed by a body is counted once, as that body.
std::size_t PhysicsWorld::ActiveObjectCount() const {
    return std::size_t(impl_->world.getNumCollisionObjects());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
    // The applied mass is otherwise at least 1e-4, so -1 never matches and SyncBody rebuilds the
    // body, which also wakes a sleeping dynamic one.
    for (Rigidbody* b : bodies_) b->appliedMass_ = -1.0f;  // re-applies gravity at the next sync
}

// Only records the pointer; the Bullet object appears at the next PushTransforms.
void PhysicsWorld::Register(Collider* c) { colliders_.push_back(c); }

void PhysicsWorld::Unregister(Collider* c) {
    Detach(c);
    std::erase(colliders_, c);
}

void PhysicsWorld::Register(Rigidbody* b) { bodies_.push_back(b); }

void PhysicsWorld::Unregister(Rigidbody* b) {
    Detach(b);
    std::erase(bodies_, b);
}

// Any body using this collider's shape leaves the world first, because it shares the shape
// pointer. Clearing appliedShape_ forces a rebuild even if a later shape gets the same address.
void PhysicsWorld::Detach(Collider* c) {
    for (Rigidbody* b : bodies_) {
        if (b->collider_ == c) {
            Detach(b);
            b->collider_ = nullptr;
            b->appliedShape_ = nullptr;
        }
    }
    if (c->inWorld_) {
        impl_->world.removeCollisionObject(c->object_.get());
        c->inWorld_ = false;
        ++geometryEpoch_;
    }
    if (c->object_) c->object_->setCollisionShape(nullptr);
    c->shape_ = nullptr;
    // Makes UpdateShape build a new shape if the collider is synced again.
    c->shapeDirty_ = true;
    c->live_ = false;
    c->inRigidbody_ = false;
}

// Only takes the body out of the world; the btRigidBody itself is kept for adding back later.
void PhysicsWorld::Detach(Rigidbody* b) {
    if (b->inWorld_) {
        impl_->world.removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        ++geometryEpoch_;
    }
}

// The order of the passes matters. SyncBody picks among finished shapes, and SyncCollider skips
// the colliders that bodies have claimed. Claims are cleared first, so a collider whose body is
// gone becomes a static object again.
void PhysicsWorld::PushTransforms() {
    for (Collider* c : colliders_) {
        UpdateShape(c);
        c->inRigidbody_ = false;
    }
    for (Rigidbody* b : bodies_) SyncBody(b);
    for (Collider* c : colliders_) SyncCollider(c);
}

// Rebuilds the shape only for changed parameters or a changed scale; moving or turning an object
// leaves its shape alone.
void PhysicsWorld::UpdateShape(Collider* c) {
    c->live_ = c->IsLive();
    if (!c->live_) return;
    SceneObject* so = c->sceneObject();
    c->version_ = so->TransformVersion();
    // The scale can only have changed when the transform did.
    bool rebuild = c->shapeDirty_ || c->ShapeParamsChanged();
    Vector3 scale = c->builtScale_;
    if (c->version_ != c->scaleVersion_) {
        scale = so->worldScale();
        c->scaleVersion_ = c->version_;
        rebuild = rebuild || scale != c->builtScale_;
    }
    if (rebuild) {
        c->shape_ = c->BuildShape(scale);
        c->builtScale_ = scale;
        c->shapeDirty_ = false;
        c->syncedVersion_ = ~std::uint64_t{0};  // forces the pose and box to be refreshed
    }
}

void PhysicsWorld::SyncCollider(Collider* c) {
    auto& world = impl_->world;
    // A collider inside a rigidbody is represented by the body, so its own object has to leave the
    // world or the two would collide.
    const bool want = c->live_ && c->shape_ && !c->inRigidbody_;
    // A negative value means not yet known; the dynamic_cast then runs once and its answer is
    // kept.
    if (c->character_ < 0) c->character_ = dynamic_cast<CharacterBody*>(c) ? 1 : 0;
    const bool character = c->character_ == 1;
    if (!want) {
        if (c->inWorld_) {
            world.removeCollisionObject(c->object_.get());
            c->inWorld_ = false;
            if (!character) ++geometryEpoch_;
        }
        return;
    }
    if (!c->object_) {
        c->object_ = std::make_unique<btCollisionObject>();
        // Queries get from a Bullet object back to the collider through this pointer.
        c->object_->setUserPointer(c);
    }
    btCollisionObject* obj = c->object_.get();
    if (obj->getCollisionShape() != c->shape_) {
        // Bullet caches the shape type in the broadphase proxy: re-add on a new shape.
        if (c->inWorld_) {
            world.removeCollisionObject(obj);
            c->inWorld_ = false;
        }
        obj->setCollisionShape(c->shape_);
    }
    // Flags are rewritten only on entering the world or when the trigger setting changes. The old
    // static and kinematic bits are cleared first, as only one may be set.
    if (!c->inWorld_ || c->triggerApplied_ != c->isTrigger) {
        int flags = obj->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        flags |= character ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        c->triggerApplied_ = c->isTrigger;
    }

    const bool moved = c->version_ != c->syncedVersion_;
    if (moved) {
        // The centre is scaled before it is rotated: centre (0, 1, 0) at scale 2 becomes offset
        // (0, 2, 0).
        const ShapePose pose = PoseOf(*c->sceneObject(), c->ShapeCenter() * c->builtScale_, c->FollowsRotation());
        c->shapePosition_ = pose.position;
        c->shapeRotation_ = pose.rotation;
        obj->setWorldTransform(Pose(pose.position, pose.rotation));
        obj->setInterpolationWorldTransform(obj->getWorldTransform());
        c->syncedVersion_ = c->version_;
    }
    // Must come before the add below sets inWorld_. It also counts a swapped shape, since that
    // took the object out above.
    if (!character && (moved || !c->inWorld_)) ++geometryEpoch_;
    // Adding computes the bounding box. An object already inside needs an explicit update after a
    // move, as automatic updates for inactive objects are switched off.
    if (!c->inWorld_) {
        if (character) {
            obj->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(obj, kKinematicGroup, kKinematicMask);
        } else {
            world.addCollisionObject(obj, kStaticGroup, kStaticMask);
        }
        c->inWorld_ = true;
    } else if (moved) {
        world.updateSingleAabb(obj);
    }
}

// Uses one Bullet body per Rigidbody, created on first need. Settings that Bullet reads when a
// body is added go through the rebuild branch; the rest are applied at every sync.
void PhysicsWorld::SyncBody(Rigidbody* b) {
    auto& world = impl_->world;
    if (!b->IsLive()) {
        Detach(b);
        return;
    }
    SceneObject* so = b->sceneObject();
    Collider* col = nullptr;
    // Takes the first live collider with a shape that is not a character. SyncCollider may not
    // have filled character_ yet, hence the extra dynamic_cast.
    for (const auto& comp : so->components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && c->live_ && c->shape_ && c->character_ != 1 && !dynamic_cast<CharacterBody*>(c)) {
            col = c;
            break;
        }
    }
    if (col) col->inRigidbody_ = true;
    b->collider_ = col;

    btCollisionShape* shape = col ? col->shape_ : nullptr;
    if (!shape) {
        // Without a collider the body still needs a shape to move, so it gets a tiny sphere. Its
        // user pointer is null, so queries ignore it.
        if (!b->pointShape_) b->pointShape_ = std::make_unique<btSphereShape>(btScalar(0.05));
        shape = b->pointShape_.get();
    }
    const bool concave = shape->isConcave();
    // Bullet treats zero mass as immovable, so the mass is kept above zero.
    const float mass = std::max(b->mass, 1e-4f);
    // Bullet does not simulate moving concave meshes, so a body with such a shape is driven as
    // kinematic.
    const bool dynamic = !b->isKinematic && !concave;
    const Vector3 offset = col ? col->ShapeCenter() * col->builtScale_ : Vector3(0);

    if (!b->body_) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape);
        b->body_ = std::make_unique<btRigidBody>(info);
    }
    btRigidBody* body = b->body_.get();
    const bool rebuild = shape != b->appliedShape_ || mass != b->appliedMass_ || dynamic != b->dynamic_ ||
                         offset != b->appliedOffset_ || b->isKinematic != b->appliedKinematic_;
    if (rebuild) {
        // Bullet sorts a body by its flags, group and mask when it is added, so it has to be
        // outside the world while these change.
        Detach(b);
        body->setCollisionShape(shape);
        btVector3 inertia(0, 0, 0);
        if (dynamic) shape->calculateLocalInertia(mass, inertia);
        body->setMassProps(dynamic ? mass : 0, inertia);
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        // Without this flag, adding the body would overwrite its own gravity with the world's, and
        // useGravity = false would be lost.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (dynamic) {
            // A plain state change cannot leave DISABLE_DEACTIVATION, so a body that was kinematic
            // before has to be forced active.
            body->forceActivationState(ACTIVE_TAG);
        } else {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        }
        body->updateInertiaTensor();
        b->appliedShape_ = shape;
        b->appliedMass_ = mass;
        b->appliedKinematic_ = b->isKinematic;
        b->appliedOffset_ = offset;
        b->dynamic_ = dynamic;
        // No real version matches this, so the pose is applied again below with the new offset.
        b->syncedVersion_ = ~std::uint64_t{0};
    }
    body->setUserPointer(col);
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (col && col->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    // Bullet turns the acceleration into a force using the mass, so this must follow setMassProps.
    body->setGravity(b->useGravity && dynamic ? ToBt(gravity_) : btVector3(0, 0, 0));
    body->setDamping(std::clamp(b->drag, 0.0f, 1.0f), std::clamp(b->angularDrag, 0.0f, 1.0f));
    body->setAngularFactor(b->lockRotation ? 0.0f : 1.0f);

    const std::uint64_t version = so->TransformVersion();
    const bool moved = version != b->syncedVersion_;
    if (moved) {
        // Moved by the game (or first sync): the body jumps there.
        const ShapePose pose = PoseOf(*so, offset, true);
        const btTransform t = Pose(pose.position, pose.rotation);
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
        // SyncCollider skips claimed colliders, so their pose is kept up to date here; mesh rays
        // read it.
        if (col) {
            col->shapePosition_ = pose.position;
            col->shapeRotation_ = pose.rotation;
        }
        if (dynamic) body->activate(true);
        b->syncedVersion_ = version;
    }
    if (moved || rebuild || !b->inWorld_) ++geometryEpoch_;
    if (!b->inWorld_) {
        if (dynamic)
            world.addRigidBody(body, kDynamicGroup, kDynamicMask);
        else
            world.addRigidBody(body, kKinematicGroup, kKinematicMask);
        b->inWorld_ = true;
    } else if (moved) {
        world.updateSingleAabb(body);
    }
}

void PhysicsWorld::Step(float dt) {
    PushTransforms();
    // Also stops on NaN. The transforms have been pushed by then, so a zero step still syncs the
    // world.
    if (!(dt > 0)) return;
    // With zero substeps Bullet advances once by exactly dt, without splitting it into fixed
    // steps.
    impl_->world.stepSimulation(dt, 0);
    for (Rigidbody* b : bodies_) {
        // Sleeping and kinematic bodies have not been moved by the simulation, so their scene
        // objects are left alone.
        if (!b->inWorld_ || !b->dynamic_ || !b->body_->isActive()) continue;
        ++geometryEpoch_;
        SceneObject* so = b->sceneObject();
        const btTransform& t = b->body_->getWorldTransform();
        const Quaternion rot = glm::normalize(BulletConvert::FromBt(t.getRotation()));
        const Vector3 pos = FromBt(t.getOrigin());
        so->SetRotation(rot);
        // Undoes PoseOf: with the body at (0, 3, 0), no rotation and offset (0, 1, 0), the object
        // goes to (0, 2, 0).
        so->SetPosition(pos - rot * b->appliedOffset_);
        // Read after both writes, so the next sync does not take the simulation's own move for one
        // made by the game.
        b->syncedVersion_ = so->TransformVersion();
        if (Collider* c = b->collider_) {
            c->shapePosition_ = pos;
            c->shapeRotation_ = rot;
        }
    }
}

}  // namespace emberloft
