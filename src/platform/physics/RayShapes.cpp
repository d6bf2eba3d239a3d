/*
 * Finds where a ray first enters a box, sphere or capsule, and the outward normal at that point.
 * The tests convert the single-precision input to double for the arithmetic and narrow only the
 * results. Each first rejects an origin strictly inside the shape, then solves for the nearer
 * crossing and checks it against 0 and maxT. Capsule reuses Sphere for its two round ends. The
 * outputs are written only on a hit, so callers must not read them after false.
 */
#include "platform/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace emberloft::RayShapes {

// Slab test in the box's own frame: the ray is inside the box where its intervals between the
// three pairs of faces overlap. With half extents 1, origin (0,0,-5) and direction +z, the z slab
// gives t1 = 4 and t2 = 6, so t is 4 and the normal (0,0,-1).
bool Box(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& center, const Quaternion& rotation,
         const Vector3& h, float& t, Vector3& normal) {
    const Quaternion inv = glm::inverse(rotation);
    const glm::dvec3 o(inv * (origin - center));
    const glm::dvec3 d(inv * dir);
    const glm::dvec3 half(h);
    if (std::fabs(o.x) < half.x && std::fabs(o.y) < half.y && std::fabs(o.z) < half.z) return false;
    double tNear = -std::numeric_limits<double>::infinity(), tFar = std::numeric_limits<double>::infinity();
    int axis = -1;
    double sign = 0;
    for (int k = 0; k < 3; ++k) {
        // Parallel to this pair of faces: dividing would blow up, so the ray either runs between
        // them for its whole length or misses.
        if (std::fabs(d[k]) < 1e-12) {
            if (o[k] < -half[k] || o[k] > half[k]) return false;
            continue;
        }
        double t1 = (-half[k] - o[k]) / d[k];
        double t2 = (half[k] - o[k]) / d[k];
        double s = -1;  // the face entered first is the one facing the ray
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The last slab to be entered decides the hit face.
        if (t1 > tNear) {
            tNear = t1;
            axis = k;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    if (axis < 0 || tNear < 0 || tNear > maxT) return false;
    glm::dvec3 n(0);
    n[axis] = sign;
    t = float(tNear);
    normal = rotation * Vector3(n);
    return true;
}

bool Sphere(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& center, float radius, float& t,
            Vector3& normal) {
    const glm::dvec3 m = glm::dvec3(origin) - glm::dvec3(center);
    const glm::dvec3 d(dir);
    const double r = radius;
    const double c = glm::dot(m, m) - r * r;
    if (c < 0) return false;
    // The usual quadratic with its leading term left out, which holds only for a unit dir. From 5
    // away straight at radius 1: c = 24, b = -5, disc = 1, hit = 4.
    const double b = glm::dot(m, d);
    const double disc = b * b - c;
    if (disc < 0) return false;
    const double hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = float(hit);
    normal = Vector3(glm::normalize(m + d * hit));
    return true;
}

bool Capsule(const Vector3& origin, const Vector3& dir, float maxT, const Vector3& a, const Vector3& b, float radius,
             float& t, Vector3& normal) {
    const glm::dvec3 o(origin), d(dir), pa(a), pb(b);
    const double r = radius;
    const glm::dvec3 ab = pb - pa;
    const double len = glm::length(ab);
    // Inside: closer to the axis segment than the radius.
    {
        // A capsule whose ends coincide has no axis to project on; it is treated as a sphere
        // around a.
        const double s = len > 0 ? std::clamp(glm::dot(o - pa, ab) / (len * len), 0.0, 1.0) : 0.0;
        const glm::dvec3 q = pa + ab * s;
        if (glm::dot(o - q, o - q) < r * r) return false;
    }
    double best = std::numeric_limits<double>::infinity();
    glm::dvec3 bestN(0);
    if (len > 1e-12) {
        const glm::dvec3 u = ab / len;
        const glm::dvec3 m = o - pa;
        // With the parts along the axis removed, the side becomes a circle in a plane. md is no
        // longer unit length, so qa stays in the quadratic.
        const glm::dvec3 md = d - u * glm::dot(d, u);
        const glm::dvec3 mm = m - u * glm::dot(m, u);
        const double qa = glm::dot(md, md);
        // A ray along the axis can only meet the end caps.
        if (qa > 1e-12) {
            const double qb = glm::dot(mm, md);
            const double qc = glm::dot(mm, mm) - r * r;
            const double disc = qb * qb - qa * qc;
            if (disc >= 0) {
                const double hit = (-qb - std::sqrt(disc)) / qa;
                // Position of the hit along the axis; beyond 0..len the endless cylinder is not
                // part of the capsule.
                const double s = glm::dot(m + d * hit, u);
                if (hit >= 0 && s >= 0 && s <= len) {
                    best = hit;
                    bestN = glm::normalize(mm + md * hit);
                }
            }
        }
    }
    for (const glm::dvec3& c : {pa, pb}) {
        float st;
        Vector3 sn;
        if (Sphere(origin, dir, maxT, Vector3(c), radius, st, sn) && st < best) {
            best = st;
            bestN = glm::dvec3(sn);
        }
    }
    // The caps were already held to maxT, the side hit was not.
    if (!(best <= maxT)) return false;
    t = float(best);
    normal = Vector3(bestN);
    return true;
}

}  // namespace emberloft::RayShapes
