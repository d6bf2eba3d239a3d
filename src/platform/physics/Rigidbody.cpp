/*
 * Gives access to the Bullet body behind a scene object: velocities, forces, torques and sleep
 * state. The object registers with the current physics world, and the public calls that touch the
 * body first run Sync, because the body is created and updated lazily. After that, reads need a
 * body that is in the world, and changes also need it to be dynamic; otherwise reads return a
 * neutral value and changes do nothing.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

using BulletConvert::FromBt;
using BulletConvert::ToBt;

Rigidbody::Rigidbody() : world_(PhysicsWorld::Current()) {
    if (world_) world_->Register(this);
}

Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(this);
}

// An inactive or dying ancestor anywhere up the parent chain makes the body not live.
bool Rigidbody::IsLive() const {
    if (IsDestroying() || !sceneObject()) return false;
    for (const SceneObject* o = sceneObject(); o; o = o->parent())
        if (!o->activeFlag() || o->IsDestroying()) return false;
    return true;
}

// Updates the whole world, not just this body.
void Rigidbody::Sync() {
    if (world_) world_->PushTransforms();
}

Vector3 Rigidbody::velocity() {
    Sync();
    return body_ && inWorld_ ? FromBt(body_->getLinearVelocity()) : Vector3(0);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    Sync();
    if (!body_ || !inWorld_ || !dynamic_) return;
    body_->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a sleeping Bullet body, so without this it would stay put.
    body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() {
    Sync();
    return body_ && inWorld_ ? FromBt(body_->getAngularVelocity()) : Vector3(0);
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    Sync();
    if (!body_ || !inWorld_ || !dynamic_) return;
    body_->setAngularVelocity(ToBt(v));
    body_->activate(true);
}

void Rigidbody::ApplyForce(const Vector3& force, ForceKind mode) {
    Sync();
    if (!body_ || !inWorld_) return;
    // Acting at the centre of mass leaves a zero lever arm, so the push adds no spin.
    ApplyForceAt(force, FromBt(body_->getCenterOfMassPosition()), mode);
}

void Rigidbody::ApplyForceAt(const Vector3& force, const Vector3& position, ForceKind mode) {
    Sync();
    // Kinematic bodies follow their transform; forces mean nothing to them.
    if (!body_ || !inWorld_ || !dynamic_) return;
    const btVector3 f = ToBt(force);
    // Bullet expects the offset from the centre of mass, not a world point.
    const btVector3 rel = ToBt(position) - body_->getCenterOfMassPosition();
    const btScalar m = btScalar(appliedMass_);
    switch (mode) {
        case ForceKind::Force: body_->applyForce(f, rel); break;
        // Bullet divides by the mass, so multiplying first cancels it: at mass 4 an acceleration
        // of 2 goes in as force 8 and comes out as 2.
        case ForceKind::Acceleration: body_->applyForce(f * m, rel); break;
        case ForceKind::Impulse: body_->applyImpulse(f, rel); break;
        case ForceKind::VelocityChange: body_->applyImpulse(f * m, rel); break;
    }
    body_->activate(true);
}

void Rigidbody::ApplyTorque(const Vector3& torque, ForceKind mode) {
    Sync();
    if (!body_ || !inWorld_ || !dynamic_) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceKind::Force: body_->applyTorque(t); break;
        case ForceKind::Impulse: body_->applyTorqueImpulse(t); break;
        case ForceKind::Acceleration:
        case ForceKind::VelocityChange: {
            // Scale by the inertia so every body turns alike.
            const btVector3 inv = body_->getInvInertiaDiagLocal();
            const btMatrix3x3& basis = body_->getWorldTransform().getBasis();
            // The inertia is diagonal only in the body's own axes, so the torque is turned into
            // them and back; the transpose of a rotation is its inverse.
            btVector3 local = basis.transpose() * t;
            // Dividing by the inverse inertia multiplies by the inertia: 3 with inverse 0.5
            // becomes 6, which Bullet turns back into 3. An axis with inverse 0 cannot turn and
            // gets no torque.
            for (int k = 0; k < 3; ++k) local[k] = inv[k] > 0 ? local[k] / inv[k] : 0;
            const btVector3 scaled = basis * local;
            if (mode == ForceKind::Acceleration)
                body_->applyTorque(scaled);
            else
                body_->applyTorqueImpulse(scaled);
            break;
        }
    }
    body_->activate(true);
}

Vector3 Rigidbody::worldCenterOfMass() {
    Sync();
    if (body_ && inWorld_) return FromBt(body_->getCenterOfMassPosition());
    return sceneObject() ? sceneObject()->position() : Vector3(0);
}

bool Rigidbody::IsSleeping() {
    Sync();
    // A body that is missing or out of the world counts as asleep.
    return !body_ || !inWorld_ || !body_->isActive();
}

void Rigidbody::WakeUp() {
    Sync();
    if (body_ && inWorld_ && dynamic_) body_->activate(true);
}

}  // namespace emberloft
