/*
 * Sweeps a capsule against a grid mesh by moving the capsule into the shape's space, asking the
 * shape for the triangles near its path and testing them one by one. The visitor keeps the
 * earliest blocking hit, which is then turned back to world space.
 */
#include "platform/physics/MeshSweep.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include "platform/physics/GridTriangleShape.h"

namespace emberloft::MeshSweep {

namespace {
using V = glm::dvec3;

struct Visitor : btTriangleCallback {
    V center, axis, dir;
    double h = 0, r = 0, maxT = 0;
    CapsuleSweep::Hit best;
    int triangle = -1;
    V a, b, c;

    void processTriangle(btVector3* tri, int, int index) override {
        const V t[3] = {V(tri[0].x(), tri[0].y(), tri[0].z()), V(tri[1].x(), tri[1].y(), tri[1].z()),
                        V(tri[2].x(), tri[2].y(), tri[2].z())};
        CapsuleSweep::Hit hit;
        // maxT shrinks to the best hit so far, so later triangles are tested over a shorter path.
        if (!CapsuleSweep::Triangle(center, axis, h, r, dir, maxT, t, hit)) return;
        // Grazing or leaving a surface does not stop the sweep.
        if (glm::dot(hit.normal, dir) > -1e-4) return;
        // On equal times the triangle visited first wins.
        if (triangle >= 0 && hit.t >= best.t) return;
        best = hit;
        maxT = hit.t;
        triangle = index;
        a = t[0];
        b = t[1];
        c = t[2];
    }
};
}  // namespace

bool IsGridMesh(const btCollisionObject& object) {
    return dynamic_cast<const GridTriangleShape*>(object.getCollisionShape()) != nullptr;
}

bool Capsule(const btCollisionObject& object, const V& center, const V& axis, double h, double r, const V& dir,
             double maxT, Hit& out) {
    const auto* shape = dynamic_cast<const GridTriangleShape*>(object.getCollisionShape());
    if (!shape) return false;
    // Work in the shape's own (scaled) space.
    const btTransform& tr = object.getWorldTransform();
    const btMatrix3x3& basis = tr.getBasis();
    glm::dmat3 rot;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rot[j][i] = basis[i][j];  // glm is column-major
    // The transpose is the inverse only because the basis is a pure rotation; lengths are kept, so
    // t needs no conversion.
    const glm::dmat3 inv = glm::transpose(rot);
    const V origin(tr.getOrigin().x(), tr.getOrigin().y(), tr.getOrigin().z());

    Visitor v;
    v.center = inv * (center - origin);
    v.axis = inv * axis;
    v.dir = inv * dir;
    v.h = h;
    v.r = r;
    v.maxT = maxT;
    // Half extents of the capsule plus a small margin: an upright axis with h 0.5 and r 0.3
    // reaches 0.8001 in y and 0.3001 in x and z.
    const V reach = glm::abs(v.axis) * h + V(r + 1e-4);
    const V end = v.center + v.dir * maxT;
    const V lo = glm::min(v.center, end) - reach, hi = glm::max(v.center, end) + reach;
    shape->processAllTriangles(&v, btVector3(btScalar(lo.x), btScalar(lo.y), btScalar(lo.z)),
                               btVector3(btScalar(hi.x), btScalar(hi.y), btScalar(hi.z)));
    // With no blocking hit, out is left untouched.
    if (v.triangle < 0) return false;

    out.t = v.best.t;
    out.normal = Vector3(rot * v.best.normal);
    out.point = Vector3(origin + rot * v.best.point);
    V face = glm::cross(v.b - v.a, v.c - v.a);
    const double fl = glm::length(face);
    face = fl > 0 ? rot * (face / fl) : V(0);
    // Winding does not matter: a floor wound to face down is flipped when the hit normal points
    // up. A zero-area triangle keeps a zero face.
    if (glm::dot(face, rot * v.best.normal) < 0) face = -face;
    out.face = Vector3(face);
    out.triangle = v.triangle;
    return true;
}

}  // namespace emberloft::MeshSweep
