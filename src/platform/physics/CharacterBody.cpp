#include "platform/physics/CharacterBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/MeshSweep.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

using BulletConvert::FromBt;
using BulletConvert::ToBt;

SceneObject* BodyHit::sceneObject() const { return collider ? collider->sceneObject() : nullptr; }
Rigidbody* BodyHit::rigidbody() const { return collider ? collider->attachedBody() : nullptr; }

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;

// What blocks a character: solid colliders on its mask, not itself or its own children.
bool Blocks(const btCollisionObject* obj, const btCollisionObject* self, const SceneObject* owner, LayerMask mask) {
    if (obj == self) return false;
    const auto* c = static_cast<const Collider*>(obj->getUserPointer());
    if (!c || c->isTrigger) return false;
    const SceneObject* so = c->sceneObject();
    if (!so || !(Layers::Mask(so->layer()) & mask)) return false;
    return so != owner && !so->IsChildOf(owner);
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* selfObject,
                  const SceneObject* selfOwner, LayerMask blockingMask)
        : ClosestConvexResultCallback(from, to),
          self(selfObject),
          owner(selfOwner),
          mask(blockingMask),
          dir((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, owner, mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Grazing a surface or moving away from one we touch does not stop the move.
        if (n.dot(dir) > btScalar(-1e-4)) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const btCollisionObject* self;
    const SceneObject* owner;
    LayerMask mask;
    btVector3 dir;
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const btCollisionObject* probeObject, const btCollisionObject* selfObject,
                        const SceneObject* selfOwner, LayerMask blockingMask)
        : probe(probeObject), self(selfObject), owner(selfOwner), mask(blockingMask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, owner, mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // The normal points from the second object to the first.
            normal = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }

    const btCollisionObject* probe;
    const btCollisionObject* self;
    const SceneObject* owner;
    LayerMask mask;
    btScalar deepest = 0;
    btVector3 normal{0, 0, 0};
};

}  // namespace

struct CharacterBody::Sweep {
    float distance = 0;
    Vector3 point{0};
    Vector3 normal{0};
    Vector3 face{0};  // normal of the mesh triangle touched, zero for other shapes
    Collider* collider = nullptr;
};

struct CharacterBody::MoveState {
    Vector3 pos{0};  // capsule centre
    Vector3 moveDir{0};
    float travelled = 0;
    CollisionFlags flags = CollisionFlags::None;
    std::vector<BodyHit> hits;
    std::vector<ObjectRef<Collider>> refs;
    bool blocked = false; // the sideways pass met something
    bool landed = false;  // the last downward sweep ended on something
    Sweep landing;
};

CharacterBody::CharacterBody() = default;

CharacterBody::~CharacterBody() { DetachFromWorld(); }

btCollisionShape* CharacterBody::BuildShape(const Vector3& scale) {
    builtCenter_ = center;
    builtRadius_ = radius;
    builtHeight_ = height;
    const Vector3 s = glm::abs(scale);
    scaledRadius_ = std::fabs(radius) * std::max(s.x, s.z);
    const float total = std::max(std::fabs(height) * s.y, 2 * scaledRadius_);
    scaledHalfSegment_ = total * 0.5f - scaledRadius_;
    if (!(scaledRadius_ > 0)) return nullptr;
    retired_ = std::move(shape_);
    shape_ = std::make_unique<btCapsuleShape>(scaledRadius_, 2 * scaledHalfSegment_);
    return shape_.get();
}

bool CharacterBody::ExactRay(const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
                                   Vector3& normal) const {
    const Vector3 half(0, scaledHalfSegment_, 0);
    return RayShapes::Capsule(origin, dir, maxDistance, shapePosition() + half, shapePosition() - half,
                              scaledRadius_, distance, normal);
}

float CharacterBody::Gap() const { return std::clamp(contactGap, 0.001f, 0.01f); }

bool CharacterBody::Cast(const Vector3& from, const Vector3& delta, Sweep& out) const {
    const float len = glm::length(delta);
    if (len < 1e-7f) return false;
    const Vector3 dir = delta / len;
    const btTransform a(btQuaternion::getIdentity(), ToBt(from));
    const btTransform b(btQuaternion::getIdentity(), ToBt(from + delta));

    // Everything whose box meets the swept capsule's box.
    struct Gather : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*> objects;
        bool process(const btBroadphaseProxy* proxy) override {
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } gather;
    const Vector3 reach(scaledRadius_ + 0.01f, scaledHalfSegment_ + scaledRadius_ + 0.01f, scaledRadius_ + 0.01f);
    const Vector3 lo = glm::min(from, from + delta) - reach, hi = glm::max(from, from + delta) + reach;
    world_->bullet().getBroadphase()->aabbTest(ToBt(lo), ToBt(hi), gather);

    bool found = false;
    double best = len;
    for (const btCollisionObject* obj : gather.objects) {
        if (!Blocks(obj, object_.get(), sceneObject(), collisionMask)) continue;
        if (MeshSweep::IsGridMesh(*obj)) {
            // Block meshes: an exact capsule-triangle sweep, much cheaper than GJK per triangle.
            MeshSweep::Hit hit;
            if (!MeshSweep::Capsule(*obj, glm::dvec3(from), glm::dvec3(0, 1, 0), scaledHalfSegment_, scaledRadius_,
                                    glm::dvec3(dir), best, hit))
                continue;
            if (found && hit.t >= best) continue;
            found = true;
            best = hit.t;
            out.distance = float(hit.t);
            out.point = hit.point;
            out.normal = hit.normal;
            out.face = hit.face;
            out.collider = static_cast<Collider*>(obj->getUserPointer());
            continue;
        }
        SweepCallback cb(a.getOrigin(), b.getOrigin(), object_.get(), sceneObject(), collisionMask);
        cb.m_closestHitFraction = btScalar(best / len);
        btCollisionWorld::objectQuerySingle(shape_.get(), a, b, const_cast<btCollisionObject*>(obj),
                                            obj->getCollisionShape(), obj->getWorldTransform(), cb, 0);
        if (!cb.hasHit()) continue;
        const double t = double(cb.m_closestHitFraction) * len;
        if (found && t >= best) continue;
        found = true;
        best = t;
        out.distance = float(t);
        out.point = FromBt(cb.m_hitPointWorld);
        out.normal = Math::Normalized(FromBt(cb.m_hitNormalWorld));
        if (glm::dot(out.normal, delta) > 0) out.normal = -out.normal;
        out.face = Vector3(0);
        out.collider = static_cast<Collider*>(obj->getUserPointer());
    }
    return found;
}

void CharacterBody::Depenetrate(Vector3& pos) const {
    btCollisionObject probe;
    probe.setCollisionShape(shape_.get());
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        PenetrationCallback cb(&probe, object_.get(), sceneObject(), collisionMask);
        world_->bullet().contactTest(&probe, cb);
        if (cb.deepest > btScalar(-1e-4) || cb.normal.length2() < btScalar(1e-8)) break;
        pos += Math::Normalized(FromBt(cb.normal)) * (float(-cb.deepest) + Gap());
    }
}

void CharacterBody::Record(MoveState& s, const Sweep& hit, const Vector3& capsuleAtHit, float travelled) const {
    // Which part of the capsule touched: the lower cap, the upper cap or the side.
    const float bottom = capsuleAtHit.y - scaledHalfSegment_;
    const float top = capsuleAtHit.y + scaledHalfSegment_;
    if (hit.point.y < bottom - 1e-4f)
        s.flags |= CollisionFlags::Below;
    else if (hit.point.y > top + 1e-4f)
        s.flags |= CollisionFlags::Above;
    else
        s.flags |= CollisionFlags::Sides;
    if (!hit.collider) return;
    for (const BodyHit& h : s.hits)
        if (h.collider == hit.collider) return;
    BodyHit h;
    h.controller = const_cast<CharacterBody*>(this);
    h.collider = hit.collider;
    h.point = hit.point;
    h.normal = hit.normal;
    h.moveDirection = s.moveDir;
    h.moveLength = travelled;
    s.hits.push_back(h);
    s.refs.emplace_back(hit.collider);
}

float CharacterBody::Vertical(MoveState& s, float delta) const {
    Sweep hit;
    const Vector3 d(0, delta, 0);
    s.landed = false;
    if (!Cast(s.pos, d, hit)) {
        s.pos += d;
        return std::fabs(delta);
    }
    if (delta < 0) {
        s.landed = true;
        s.landing = hit;
    }
    const float approach = std::max(-glm::dot(Math::Normalized(d), hit.normal), 0.2f);
    // Settle at exactly the gap, backing off a little if already closer, so the
    // body rests at one height however it arrived.
    const float moved = std::max(hit.distance - Gap() / approach, -Gap());
    const Vector3 atHit = s.pos + Math::Normalized(d) * hit.distance;
    s.pos.y += delta > 0 ? moved : -moved;
    Record(s, hit, atHit, s.travelled + moved);
    return moved;
}

void CharacterBody::Slide(MoveState& s, const Vector3& delta, bool horizontal) const {
    Vector3 remaining = delta;
    Vector3 planes[2];
    int planeCount = 0;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float len = glm::length(remaining);
        if (len < 1e-6f) break;
        const Vector3 dir = remaining / len;
        Sweep hit;
        if (!Cast(s.pos, remaining, hit)) {
            s.pos += remaining;
            s.travelled += len;
            break;
        }
        // Stop a little short, measured along the surface normal.
        const float approach = std::max(-glm::dot(dir, hit.normal), 0.2f);
        const float moved = hit.distance - std::min(hit.distance, Gap() / approach);
        const Vector3 atHit = s.pos + dir * hit.distance;
        s.pos += dir * moved;
        s.travelled += moved;
        s.blocked = true;
        Record(s, hit, atHit, s.travelled);

        Vector3 n = hit.normal;
        if (horizontal) {
            // Sideways the body never rides up what it meets (its round bottom would
            // otherwise climb ledges well above the step height): everything is an
            // upright wall here, and climbing is the step lift's job.
            n.y = 0;
            n = Math::Normalized(n);
            if (glm::dot(n, n) < 0.5f) break;
        }
        const Vector3 left = dir * (len - moved);
        Vector3 slide = left - n * glm::dot(left, n);
        if (planeCount == 1 && glm::dot(slide, planes[0]) < 0) {
            // Into a crease between two surfaces: follow the line where they meet.
            const Vector3 crease = glm::cross(planes[0], n);
            const float cl = glm::length(crease);
            slide = cl > 1e-6f ? crease / cl * glm::dot(left, crease / cl) : Vector3(0);
        } else if (planeCount == 2) {
            for (const Vector3& p : planes)
                if (glm::dot(slide, p) < 0) slide = Vector3(0);
        }
        if (planeCount < 2) planes[planeCount++] = n;
        else planes[1] = n;
        // Never let sliding turn the body back against the request.
        if (glm::dot(slide, delta) <= 0) break;
        remaining = slide;
    }
}

CollisionFlags CharacterBody::Move(const Vector3& motion) {
    velocity_ = Vector3(0);
    const bool finite = std::isfinite(motion.x) && std::isfinite(motion.y) && std::isfinite(motion.z);
    if (!world_ || !IsLive() || !finite) return flags_ = CollisionFlags::None;
    world_->PushTransforms();
    if (!live_ || !inWorld_ || !shape_) return flags_ = CollisionFlags::None;

    SceneObject* so = sceneObject();
    const Vector3 offset = shapePosition() - so->position();
    const Vector3 start = shapePosition();
    const bool wasGrounded = isGrounded();

    Vector3 from = start;
    if (settledEpoch_ != world_->geometryEpoch() || settledAt_ != start) Depenetrate(from);
    const Vector3 horizontal(motion.x, 0, motion.z);
    const float up = std::max(motion.y, 0.0f);
    const float down = std::max(-motion.y, 0.0f);
    const bool moveSideways = glm::dot(horizontal, horizontal) > 1e-12f;
    const float cosLimit = std::cos(std::clamp(maxSlope, 0.0f, 90.0f) * Math::DegToRad);

    auto run = [&](bool lifted) {
        MoveState s;
        s.pos = from;
        s.moveDir = Math::Normalized(motion);
        if (up > 0) Vertical(s, up);
        // Lifted by the step height first, a low ledge passes under the capsule; the
        // drop afterwards puts the body back down on whatever it reached.
        float lift = 0;
        if (lifted) {
            MoveState probe;
            probe.pos = s.pos;
            lift = Vertical(probe, stepHeight);
            s.pos = probe.pos;
        }
        if (moveSideways) Slide(s, horizontal, true);
        if (lift + down > 0) Vertical(s, -(lift + down));
        return s;
    };
    auto sideways = [&](const MoveState& m) { return glm::length(Vector3(m.pos.x - from.x, 0, m.pos.z - from.z)); };

    MoveState s = run(false);
    const bool canStep = wasGrounded && stepHeight > 0 && moveSideways && motion.y <= 0;
    if (canStep && s.blocked) {
        // Blocked on the level: try again lifted, and keep that if it got further and
        // ended on ground it may stand on.
        MoveState stepped = run(true);
        bool ok = stepped.landed && sideways(stepped) > sideways(s) + 1e-4f;
        if (ok && stepped.pos.y > from.y - down + 1e-4f) {
            // Perched on an edge higher than the step height (the round bottom can rest
            // on one after the lift) is no step; nor is landing inside a mesh face
            // steeper than the slope limit (on a ledge's edge the contact normal leans
            // but the face it belongs to does not).
            const Sweep& l = stepped.landing;
            const float foot = from.y - scaledHalfSegment_ - scaledRadius_;
            const bool onFace = glm::dot(l.face, l.face) > 0.5f && glm::dot(l.face, l.normal) > 0.999f;
            ok = l.point.y - foot <= stepHeight + 1e-3f && !(onFace && l.face.y < cosLimit);
        }
        if (ok) s = std::move(stepped);
    }

    so->SetPosition(s.pos - offset);
    settledEpoch_ = world_->geometryEpoch();
    settledAt_ = s.pos;
    const float dt = Time::deltaTime();
    velocity_ = dt > 0 ? (s.pos - start) / dt : Vector3(0);
    flags_ = s.flags;

    for (std::size_t i = 0; i < s.hits.size(); ++i) {
        if (!s.refs[i]) continue;  // destroyed by an earlier handler
        onBodyHit.Invoke(s.hits[i]);
    }
    return flags_;
}

}  // namespace emberloft
