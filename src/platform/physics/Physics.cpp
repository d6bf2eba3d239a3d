/*
 * Answers ray, sphere-cast and sphere-overlap queries against the current Bullet world. A ray or
 * cast is first reduced to a unit direction and a finite length, then pending transform changes
 * are pushed to the world, and only then is Bullet asked for candidates. Bullet's broadphase picks
 * the objects near the path, and the collectors do much of the real work inside needsCollision:
 * colliders with an exact test are solved there and kept from Bullet's own narrow phase.
 * Single-hit queries finally reduce what was collected to the nearest hit.
 */
#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/HostContext.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/GridTriangleShape.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/MeshSweep.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

using BulletConvert::FromBt;
using BulletConvert::ToBt;

SceneObject* RayHit::sceneObject() const { return collider ? collider->sceneObject() : nullptr; }
Rigidbody* RayHit::rigidbody() const { return collider ? collider->attachedBody() : nullptr; }

struct Physics::Detail {
    // Once Prepare has filled it, dir has unit length and length is finite and above zero, so a
    // parameter t along dir is also a distance in world units.
    struct Query {
        Vector3 origin{0};
        Vector3 dir{0};
        float length = 0;
        LayerMask mask = 0;
        bool triggers = false;
    };

    // ByDefault is resolved when the query is made, so a change to the setting affects the next
    // query.
    static bool HitsTriggers(TriggerQuery q) {
        return q == TriggerQuery::Collide ||
               (q == TriggerQuery::ByDefault && Physics::hitTriggersByDefault());
    }

    // Returns false, leaving q untouched, for input that cannot form a ray; callers report that as
    // a miss. Direction (0, 0, 5) becomes (0, 0, 1), while maxDistance keeps its meaning in world
    // units and is not scaled by the 5.
    static bool Prepare(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                        TriggerQuery triggers, Query& q) {
        if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
        const float len = glm::length(direction);
        // Written as a negated comparison so that a NaN length fails as well as one too short to
        // divide by.
        if (!(len > 1e-8f) || !std::isfinite(len)) return false;
        if (!(maxDistance > 0)) return false;  // also rejects NaN
        q.origin = origin;
        q.dir = direction / len;
        // An infinite maxDistance becomes 100000 here; the end point handed to Bullet must be
        // finite.
        q.length = std::min(maxDistance, Physics::MaxQueryDistance);
        q.mask = mask;
        q.triggers = HitsTriggers(triggers);
        return true;
    }

    // PhysicsWorld stores the collider in the user pointer. A rigidbody without a collider stores
    // null, so the result must be checked, as Sees does.
    static const Collider* ColliderOf(const btCollisionObject* obj) {
        return static_cast<const Collider*>(obj->getUserPointer());
    }

    // Shared filter of all the collectors. live_ is refreshed by PushTransforms, which is one
    // reason the push has to come before the query.
    static bool Sees(const Collider* c, LayerMask mask, bool triggers) {
        if (!c || !c->live_) return false;
        if (c->isTrigger && !triggers) return false;
        const SceneObject* so = c->sceneObject();
        return so && (Layers::Mask(so->layer()) & mask);
    }

    // Snaps a normal that is axis-aligned up to rounding, so block faces report exact axes.
    static int SnapAxis(glm::dvec3& n) {
        // For a unit vector at most one component can pass this test. (0.0000003, -0.9999999, 0)
        // becomes (0, -1, 0) and returns 1; a slanted normal stays as it is and returns -1.
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(n[k]) > 1.0 - 1e-6) {
                const double s = n[k] > 0 ? 1.0 : -1.0;
                n = glm::dvec3(0);
                n[k] = s;
                return k;
            }
        }
        return -1;
    }

    // Exact front-face ray test over a mesh collider's triangles (in double), clipped
    // to the shape's box so long rays only visit the cells they cross.
    struct MeshRay : btTriangleCallback {
        // The ray in the collider's unrotated space. Only rotation and translation are removed, so
        // d keeps unit length and t stays a world distance.
        glm::dvec3 o, d;
        double tMin = 0, tMax = 0;
        // An odd number of negative scale axes reverses the winding of the triangles, so the
        // front-face test and the normal both have to flip.
        bool mirrored = false;
        double best = 0;
        int bestTri = -1;
        // A vertex of the best triangle and its unit normal, still in the collider's space;
        // RayMesh turns them into world space.
        glm::dvec3 bestA{0}, bestN{0};

        // Solves for the barycentric u, v and the distance t with cross products, without building
        // the plane first. For a = (0,0,0), b = (0,0,1), c = (1,0,0) and a ray down from (0.25, 2,
        // 0.25), det is 1, u and v are 0.25 and t is 2, with normal (0, 1, 0).
        void processTriangle(btVector3* tri, int, int index) override {
            const glm::dvec3 a(tri[0].x(), tri[0].y(), tri[0].z());
            const glm::dvec3 b(tri[1].x(), tri[1].y(), tri[1].z());
            const glm::dvec3 c(tri[2].x(), tri[2].y(), tri[2].z());
            const glm::dvec3 e1 = b - a, e2 = c - a;
            const glm::dvec3 p = glm::cross(d, e2);
            const double det = glm::dot(e1, p);
            // det > 0: the ray meets the clockwise (front) side.
            if (mirrored ? det > -1e-14 : det < 1e-14) return;
            // The test above has already dropped back faces and rays nearly parallel to the
            // triangle, so det is never zero here.
            const double inv = 1.0 / det;
            const glm::dvec3 s = o - a;
            const double u = glm::dot(s, p) * inv;
            // The slack makes neighbouring triangles overlap slightly at their shared edge, so
            // rounding cannot let a ray slip between them.
            constexpr double tol = 1e-9;
            if (u < -tol || u > 1 + tol) return;
            const glm::dvec3 q = glm::cross(s, e1);
            const double v = glm::dot(d, q) * inv;
            if (v < -tol || u + v > 1 + tol) return;
            const double t = glm::dot(e2, q) * inv;
            // Triangles arrive in no distance order, so each is compared with the best so far; on
            // a tie the earlier one stays.
            if (t < tMin || t > tMax || (bestTri >= 0 && t >= best)) return;
            best = t;
            bestTri = index;
            bestA = a;
            bestN = glm::normalize(glm::cross(e1, e2)) * (mirrored ? -1.0 : 1.0);
        }
    };

    // Moves the ray into the mesh's space, tests the triangles near it there and brings the
    // nearest hit back to world space. The object's shape must be a GridTriangleShape, since the
    // cast is unchecked.
    static bool RayMesh(const MeshCollider* mesh, const btCollisionObject* obj, const Query& q, RayHit& out) {
        const auto* shape = static_cast<const GridTriangleShape*>(obj->getCollisionShape());
        // Subtracting the position in double keeps precision for colliders far from the world
        // origin.
        const glm::dvec3 pos(mesh->shapePosition());
        const glm::dmat3 rot = glm::mat3_cast(glm::dquat(mesh->shapeRotation()));
        // For a pure rotation the transpose is the inverse. Scale is not part of it: the shape
        // applies its own local scaling.
        const glm::dmat3 invRot = glm::transpose(rot);
        MeshRay cb;
        cb.o = invRot * (glm::dvec3(q.origin) - pos);
        cb.d = invRot * glm::dvec3(q.dir);
        const btVector3& sc = shape->getLocalScaling();
        cb.mirrored = sc.x() * sc.y() * sc.z() < 0;

        // Clip the ray to the shape's box in its own space.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        double t0 = 0, t1 = q.length;
        // Narrows t0..t1 to the part of the ray inside the box, one axis at a time. With x from 0
        // to 16, a start at x = -4, a direction x of 0.5 and length 20, the axis gives 8 and 40,
        // so the range becomes 8 to 20. An empty range is a miss.
        for (int k = 0; k < 3; ++k) {
            // A ray parallel to this pair of planes never crosses them: it is either between them
            // all the way or misses, and dividing would blow up.
            if (std::fabs(cb.d[k]) < 1e-15) {
                if (cb.o[k] < lo[k] || cb.o[k] > hi[k]) return false;
                continue;
            }
            double a = (lo[k] - cb.o[k]) / cb.d[k], b = (hi[k] - cb.o[k]) / cb.d[k];
            // A negative direction meets the high plane first.
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) return false;
        }
        // Hits are accepted over the whole ray and not just t0..t1. The clip only chooses which
        // cells to visit, so rounding in it cannot drop a triangle lying on the box's face.
        cb.tMin = 0;
        cb.tMax = q.length;
        const glm::dvec3 p0 = cb.o + cb.d * t0, p1 = cb.o + cb.d * t1;
        // The margin keeps the region from being empty on a flat mesh or an axis-aligned ray, and
        // covers the rounding to btScalar below.
        const glm::dvec3 bmin = glm::min(p0, p1) - 1e-4, bmax = glm::max(p0, p1) + 1e-4;
        shape->processAllTriangles(&cb, btVector3(btScalar(bmin.x), btScalar(bmin.y), btScalar(bmin.z)),
                                   btVector3(btScalar(bmax.x), btScalar(bmax.y), btScalar(bmax.z)));
        if (cb.bestTri < 0) return false;

        glm::dvec3 n = rot * cb.bestN;
        glm::dvec3 point = glm::dvec3(q.origin) + glm::dvec3(q.dir) * cb.best;
        // Snapping happens after the rotation, so a mesh turned by a quarter also reports exact
        // world axes.
        const int axis = SnapAxis(n);
        // On a face across an axis the point lies exactly in the face's plane: block
        // addressing relies on reading x.5 there, not x.4999.
        if (axis >= 0) point[axis] = (pos + rot * cb.bestA)[axis];
        out.point = Vector3(point);
        out.normal = Vector3(n);
        out.distance = float(cb.best);
        out.collider = const_cast<MeshCollider*>(mesh);
        out.triangleIndex = cb.bestTri;
        return true;
    }

    // Gathers hits by two routes: needsCollision adds those of exact shapes and meshes,
    // addSingleResult those found by Bullet.
    struct RayCollector : btCollisionWorld::RayResultCallback {
        Query q;
        // Mutable because needsCollision is const in Bullet's interface and still has to record
        // hits.
        mutable std::vector<RayHit> hits;  // one per collider, its nearest

        // A collider may be reported more than once; a farther repeat is dropped and a nearer one
        // replaces the stored hit.
        void Add(const RayHit& h) const {
            for (RayHit& e : hits) {
                if (e.collider == h.collider) {
                    if (h.distance < e.distance) e = h;
                    return;
                }
            }
            hits.push_back(h);
        }

        // Bullet calls this for each object whose box the ray may touch. Returning false means
        // either filtered out or already tested here, and in both cases Bullet must not run its
        // own test.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Collider* c = ColliderOf(obj);
            if (!Sees(c, q.mask, q.triggers)) return false;
            RayHit h;
            if (c->HasExactRay()) {
                float t;
                Vector3 n;
                if (c->ExactRay(q.origin, q.dir, q.length, t, n)) {
                    h.distance = t;
                    h.point = q.origin + q.dir * t;
                    h.normal = n;
                    h.collider = const_cast<Collider*>(c);
                    Add(h);
                }
                return false;
            }
            if (const auto* mesh = dynamic_cast<const MeshCollider*>(c)) {
                if (RayMesh(mesh, obj, q, h)) Add(h);
                return false;
            }
            return true;  // anything else: Bullet's own test below
        }

        // Handles the shapes left to Bullet. The fraction runs from 0 to 1 over the query, so 0.25
        // of a 40 unit ray is a distance of 10.
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            RayHit h;
            h.distance = float(r.m_hitFraction) * q.length;
            h.point = q.origin + q.dir * h.distance;
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            h.normal = Math::Normalized(FromBt(n));
            h.collider = const_cast<Collider*>(ColliderOf(r.m_collisionObject));
            Add(h);
            // Returned unchanged on purpose: lowering the fraction would make Bullet skip objects
            // behind this one, and RaycastAll needs them too.
            return m_closestHitFraction;
        }
    };

    static std::vector<RayHit> Ray(const Query& q) {
        PhysicsWorld* world = PhysicsWorld::Current();
        if (!world) return {};
        // Has to run before rayTest, or the ray would meet the poses and boxes of the last sync.
        world->PushTransforms();
        RayCollector cb;
        cb.q = q;
        const btVector3 from = ToBt(q.origin), to = ToBt(q.origin + q.dir * q.length);
        world->bullet().rayTest(from, to, cb);
        return std::move(cb.hits);
    }

    // Leaves hit untouched when there is nothing to choose from, so a missed Raycast keeps the
    // caller's old value.
    static bool Nearest(std::vector<RayHit> hits, RayHit& hit) {
        if (hits.empty()) return false;
        hit = *std::min_element(hits.begin(), hits.end(),
                                [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
        return true;
    }

    // Overlaps of a sphere: each collider once.
    struct OverlapCollector : btCollisionWorld::ContactResultCallback {
        LayerMask mask = 0;
        bool triggers = false;
        const btCollisionObject* probe = nullptr;
        std::vector<const btCollisionObject*> objects;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return obj != probe && Sees(ColliderOf(obj), mask, triggers);
        }
        // Called per contact point, so one object can arrive several times. The probe may be on
        // either side of the pair, hence the check for which one is the other object.
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            const btCollisionObject* other =
                w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
            if (std::find(objects.begin(), objects.end(), other) == objects.end()) objects.push_back(other);
            return 0;
        }
    };

    // The probe is a temporary object that is never added to the world. Callers must push
    // transforms first; the returned pointers are not owned by the list.
    static std::vector<const btCollisionObject*> Overlaps(PhysicsWorld& world, const Vector3& center, float radius,
                                                          LayerMask mask, bool triggers) {
        btSphereShape sphere(radius);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        OverlapCollector cb;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.probe = &probe;
        world.bullet().contactTest(&probe, cb);
        return std::move(cb.objects);
    }

    // Keeps two separate winners: meshBest from the exact mesh sweep in needsCollision, and best
    // from Bullet's convex sweep. SphereCast compares them at the end.
    struct SphereSweep : btCollisionWorld::ConvexResultCallback {
        Query q;
        std::vector<const btCollisionObject*> ignore;  // convex colliders overlapping the start
        RayHit best;
        bool found = false;

        double radius = 0;
        mutable bool meshFound = false;
        mutable RayHit meshBest;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!Sees(ColliderOf(obj), q.mask, q.triggers)) return false;
            if (MeshSweep::IsGridMesh(*obj)) {
                // Block meshes get an exact sweep; triangles overlapped at the start are no hit.
                MeshSweep::Hit h;
                // Each mesh hit shortens the limit, so later meshes are only searched up to the
                // best distance so far.
                const double limit = meshFound ? double(meshBest.distance) : double(q.length);
                if (MeshSweep::Capsule(*obj, glm::dvec3(q.origin), glm::dvec3(0, 1, 0), 0, radius,
                                       glm::dvec3(q.dir), limit, h) &&
                    (!meshFound || h.t < meshBest.distance)) {
                    meshFound = true;
                    glm::dvec3 n(h.normal);
                    SnapAxis(n);
                    meshBest.normal = Vector3(n);
                    meshBest.point = h.point;
                    meshBest.distance = float(h.t);
                    meshBest.collider = const_cast<Collider*>(ColliderOf(obj));
                    meshBest.triangleIndex = h.triangle;
                }
                return false;
            }
            return std::find(ignore.begin(), ignore.end(), obj) == ignore.end();
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* obj = r.m_hitCollisionObject;
            glm::dvec3 n(FromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                                   : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal));
            const double len = glm::length(n);
            // A normal without length gives no usable direction, so the hit is dropped by
            // returning the current fraction unchanged.
            if (len < 1e-9) return m_closestHitFraction;
            n /= len;
            // The reported normal faces against the motion: for a sweep going down, (0, -1, 0) is
            // turned into (0, 1, 0).
            if (glm::dot(n, glm::dvec3(q.dir)) > 0) n = -n;
            if (found && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            // Unlike in RayCollector the fraction shrinks, because only the nearest hit matters
            // and Bullet may then skip what lies beyond it.
            m_closestHitFraction = r.m_hitFraction;
            found = true;
            SnapAxis(n);
            best.normal = Vector3(n);
            // For a convex sweep Bullet gives this point in world space despite its name.
            best.point = FromBt(r.m_hitPointLocal);
            best.distance = float(r.m_hitFraction) * q.length;
            best.collider = const_cast<Collider*>(ColliderOf(obj));
            // Shapes without parts or triangles come without shape info and report -1.
            best.triangleIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return r.m_hitFraction;
        }
    };
};

// The flag belongs to the current host context and starts as true. It is returned by reference, so
// assigning to the result changes the setting.
bool& Physics::hitTriggersByDefault() {
    struct Setting {
        bool on = true;
    };
    return HostContext::Current().Part<Setting>().on;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance,
                      LayerMask layerMask, TriggerQuery triggers) {
    Detail::Query q;
    if (!Detail::Prepare(origin, direction, maxDistance, layerMask, triggers, q)) return false;
    return Detail::Nearest(Detail::Ray(q), hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      TriggerQuery triggers) {
    RayHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RayHit& hit, float maxDistance, LayerMask layerMask,
                      TriggerQuery triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RayHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, TriggerQuery triggers) {
    Detail::Query q;
    if (!Detail::Prepare(origin, direction, maxDistance, layerMask, triggers, q)) return {};
    return Detail::Ray(q);
}

std::vector<RayHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask,
                                            TriggerQuery triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

// Reports how far the sphere's centre travels, not the distance to the touched point: a sphere of
// radius 0.5 dropped from height 3 onto a floor at 0 hits at about 2.5. On a miss hit is left
// alone.
bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RayHit& hit,
                         float maxDistance, LayerMask layerMask, TriggerQuery triggers) {
    if (!(radius >= 0) || !std::isfinite(radius)) return false;
    // A sphere without size is a ray, so it takes the ray path with its front-face rules.
    if (radius == 0) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    Detail::Query q;
    if (!Detail::Prepare(origin, direction, maxDistance, layerMask, triggers, q)) return false;
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return false;
    world->PushTransforms();

    Detail::SphereSweep cb;
    cb.q = q;
    cb.radius = radius;
    // Convex shapes already touched at the start would otherwise report a hit at once and block
    // the cast. Concave ones stay in, because touching one part of a terrain mesh must not hide
    // the rest of it.
    for (const btCollisionObject* o : Detail::Overlaps(*world, origin, radius, layerMask, q.triggers))
        if (!o->getCollisionShape()->isConcave()) cb.ignore.push_back(o);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(q.origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(q.origin + q.dir * q.length));
    world->bullet().convexSweepTest(&sphere, from, to, cb, 0);
    // A tie goes to the mesh, whose sweep is the exact one.
    if (cb.meshFound && (!cb.found || cb.meshBest.distance <= cb.best.distance)) {
        hit = cb.meshBest;
        return true;
    }
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, RayHit& hit, float maxDistance, LayerMask layerMask,
                         TriggerQuery triggers) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

// A zero radius finds nothing here, whereas SphereCast accepts it as a ray. Bad input or a missing
// world gives an empty list.
std::vector<Collider*> Physics::CollidersInSphere(const Vector3& center, float radius, LayerMask layerMask,
                                              TriggerQuery triggers) {
    std::vector<Collider*> out;
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !(radius > 0) || !std::isfinite(radius)) return out;
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return out;
    world->PushTransforms();
    for (const btCollisionObject* o :
         Detail::Overlaps(*world, center, radius, layerMask, Detail::HitsTriggers(triggers))) {
        Collider* c = const_cast<Collider*>(Detail::ColliderOf(o));
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

// Runs the full overlap query, so it costs as much as CollidersInSphere. The header's default
// layer masks of the two differ.
bool Physics::AnyInSphere(const Vector3& center, float radius, LayerMask layerMask,
                          TriggerQuery triggers) {
    return !CollidersInSphere(center, radius, layerMask, triggers).empty();
}

// Without a world this reports a fixed default, and SetGravity then has no effect.
Vector3 Physics::gravity() {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetGravity(g);
}

void Physics::PushTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->PushTransforms();
}

}  // namespace emberloft
