/*
 * Ties a collider to the physics world current at its construction, and answers liveness from the
 * scene hierarchy but bounds from state cached at the last sync.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

// The world is looked up once and may be null, so each later use of world_ here checks it.
Collider::Collider() : world_(PhysicsWorld::Current()) {
    if (world_) world_->Register(this);
}

Collider::~Collider() {
    if (world_) world_->Unregister(this);
}

void Collider::DetachFromWorld() {
    if (world_) world_->Detach(this);
}

bool Collider::IsLive() const {
    if (!enabled() || IsDestroying() || !sceneObject()) return false;
    // One walk up for both: active all the way, and no ancestor on its way out.
    for (const SceneObject* o = sceneObject(); o; o = o->parent())
        if (!o->activeFlag() || o->IsDestroying()) return false;
    return true;
}

Rigidbody* Collider::attachedBody() const { return FindComponent<Rigidbody>(); }

Bounds Collider::bounds() {
    // live_, shape_ and the pose are cached, so pending transforms go in before they are read.
    if (world_) world_->PushTransforms();
    Bounds b;
    if (live_ && shape_) {
        btVector3 lo, hi;
        shape_->getAabb(BulletConvert::Pose(shapePosition_, shapeRotation_), lo, hi);
        b.min = BulletConvert::FromBt(lo);
        b.max = BulletConvert::FromBt(hi);
    } else if (sceneObject()) {
        // A collider that isn't live lands here even if it still has a shape; without an object,
        // the box stays zero-sized at the origin.
        b.min = b.max = sceneObject()->position();
    }
    return b;
}

}  // namespace emberloft
