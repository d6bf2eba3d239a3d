#include "platform/physics/CapsuleSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace emberloft::CapsuleSweep {

// Contact happens when the capsule's centre enters P + ball(radius), P being the
// triangle swept along the axis by +-halfLength. The surface of that rounded body is
// covered by: planes at `radius` from P's faces (the two end triangles and the three
// edge parallelograms), cylinders around its nine edges and spheres at its six
// corners. Each piece lies inside the body, so the earliest valid entry among them is
// exactly the first touch.
namespace {

using V = glm::dvec3;

constexpr double kEps = 1e-9;
// Starting this close (or closer) to touching counts as touching now, not overlapping.
constexpr double kTouch = 1e-7;

struct Best {
    double t = std::numeric_limits<double>::infinity();
    V normal{0};
    V point{0};
    bool found = false;
    void Offer(double at, const V& n, const V& p) {
        if (at < t) {
            t = at;
            normal = n;
            point = p;
            found = true;
        }
    }
};

// Entry of the ray o + t d (|d| = 1) into the sphere around c.
bool RaySphere(const V& o, const V& d, const V& c, double r, double& t) {
    const V m = o - c;
    const double b = glm::dot(m, d);
    const double cc = glm::dot(m, m) - r * r;
    if (cc < -kTouch * r) return false;  // starts inside
    if (b >= 0) return false;            // moving away
    const double disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0, -b - std::sqrt(disc));
    return true;
}

// Entry into the cylinder of radius r around the segment a-b (finite: the foot of the
// entry point must lie on the segment). Returns the foot parameter in s.
bool RayCylinder(const V& o, const V& d, const V& a, const V& b, double r, double& t, double& s) {
    const V ab = b - a;
    const double len2 = glm::dot(ab, ab);
    if (len2 < kEps * kEps) return false;
    const V m = o - a;
    const V dp = d - ab * (glm::dot(d, ab) / len2);
    const V mp = m - ab * (glm::dot(m, ab) / len2);
    const double qa = glm::dot(dp, dp);
    if (qa < kEps) return false;  // moving along the axis: the end spheres handle it
    const double qb = glm::dot(mp, dp);
    const double qc = glm::dot(mp, mp) - r * r;
    if (qc < -kTouch * r) return false;
    if (qb >= 0) return false;
    const double disc = qb * qb - qa * qc;
    if (disc < 0) return false;
    t = std::max(0.0, (-qb - std::sqrt(disc)) / qa);
    s = glm::dot(m + d * t, ab) / len2;
    return s >= 0 && s <= 1;
}

// Closest-point formulas (for telling a start in contact from one that overlaps).
V ClosestOnTriangle(const V& p, const V& a, const V& b, const V& c) {
    const V ab = b - a, ac = c - a, ap = p - a;
    const double d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const V bp = p - b;
    const double d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const V cp = p - c;
    const double d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

double SegmentSegment(const V& p1, const V& q1, const V& p2, const V& q2) {
    const V d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    double s = 0, t = 0;
    if (a <= 1e-18 && e <= 1e-18) return glm::length(r);
    if (a <= 1e-18) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = glm::dot(d1, r);
        if (e <= 1e-18) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = glm::dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-18 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return glm::length((p1 + d1 * s) - (p2 + d2 * t));
}

double SegmentTriangle(const V& p, const V& q, const V tri[3], const V& n) {
    const double dp = glm::dot(p - tri[0], n), dq = glm::dot(q - tri[0], n);
    if (dp * dq <= 0 && dp != dq) {
        const V x = p + (q - p) * (dp / (dp - dq));
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k)
            inside = glm::dot(glm::cross(tri[(k + 1) % 3] - tri[k], x - tri[k]), n) >= 0;
        if (inside) return 0;
    }
    double d = std::min(glm::length(p - ClosestOnTriangle(p, tri[0], tri[1], tri[2])),
                        glm::length(q - ClosestOnTriangle(q, tri[0], tri[1], tri[2])));
    for (int k = 0; k < 3; ++k) d = std::min(d, SegmentSegment(p, q, tri[k], tri[(k + 1) % 3]));
    return d;
}

}  // namespace

bool Triangle(const V& center, const V& axis, double h, double r, const V& dir, double maxT, const V tri[3],
              Hit& hit) {
    const V hu = axis * h;
    const double ends[2] = {h, -h};
    const int endCount = h > 0 ? 2 : 1;
    Best best;
    const V& o = center;
    const V& d = dir;

    // The end triangles and their planes, both sides.
    const V n0 = glm::cross(tri[1] - tri[0], tri[2] - tri[0]);
    const double n0len = glm::length(n0);
    if (n0len < kEps) return false;  // degenerate triangle
    const V tn = n0 / n0len;
    {
        // Cheap rejection: the swept segment stays beyond reach on one side of the plane.
        const double d0 = glm::dot(o - tri[0], tn), du = glm::dot(hu, tn), dd = glm::dot(d, tn) * maxT;
        const double spread = std::fabs(du);
        const double lo = std::min(d0, d0 + dd) - spread, hi = std::max(d0, d0 + dd) + spread;
        if (lo > r || hi < -r) return false;
    }
    auto inTriangle = [&](const V& p) {
        // Same-side tests against each edge, with a little slack for shared edges.
        for (int k = 0; k < 3; ++k) {
            const V& a = tri[k];
            const V& b = tri[(k + 1) % 3];
            if (glm::dot(glm::cross(b - a, p - a), tn) < -1e-9 * glm::length(b - a)) return false;
        }
        return true;
    };
    auto facePlane = [&](const V& n, const V& onPlane, auto&& contains) {
        for (double side : {1.0, -1.0}) {
            const V sn = n * side;
            const double dn = glm::dot(d, sn);
            if (dn > -kEps) continue;  // not moving towards this side
            const double dist = glm::dot(o - onPlane, sn);
            if (dist < r - kTouch) continue;  // starts within reach of the plane: not an entry here
            const double t = (dist - r) / -dn;
            const V foot = o + d * t - sn * r;
            V point;
            if (contains(foot, point)) best.Offer(t, sn, point);
        }
    };
    for (int e = 0; e < endCount; ++e) {
        const V shift = axis * ends[e];
        facePlane(tn, tri[0] + shift, [&](const V& foot, V& point) {
            point = foot - shift;
            return inTriangle(point);
        });
    }
    if (h > 0) {
        // The three faces swept by the edges along the axis.
        for (int k = 0; k < 3; ++k) {
            const V& a = tri[k];
            const V e = tri[(k + 1) % 3] - a;
            const V n = glm::cross(e, axis);
            const double nl = glm::length(n);
            if (nl < kEps) continue;  // edge along the axis: no face
            // Solve foot - a = lambda e + s axis in the face's own plane.
            const double ee = glm::dot(e, e), eu = glm::dot(e, axis), uu = glm::dot(axis, axis);
            const double det = ee * uu - eu * eu;
            if (det < kEps) continue;
            facePlane(n / nl, a, [&](const V& foot, V& point) {
                const V q = foot - a;
                const double qe = glm::dot(q, e), qu = glm::dot(q, axis);
                const double lambda = (qe * uu - qu * eu) / det;
                const double s = (qu * ee - qe * eu) / det;
                point = a + e * lambda;
                return lambda >= -1e-9 && lambda <= 1 + 1e-9 && s >= -h - 1e-9 && s <= h + 1e-9;
            });
        }
    }

    // Edges: the triangle's edges at both ends, and the corners swept along the axis.
    for (int k = 0; k < 3; ++k) {
        const V& a = tri[k];
        const V& b = tri[(k + 1) % 3];
        for (int e = 0; e < endCount; ++e) {
            const double s = ends[e];
            double t, w;
            if (RayCylinder(o, d, a + axis * s, b + axis * s, r, t, w)) {
                const V p = o + d * t;
                const V foot = a + axis * s + (b - a) * w;
                best.Offer(t, (p - foot) / r, a + (b - a) * w);
            }
        }
        if (h > 0) {
            double t, w;
            if (RayCylinder(o, d, a - hu, a + hu, r, t, w)) {
                const V p = o + d * t;
                const V foot = a - hu + hu * (2 * w);
                best.Offer(t, (p - foot) / r, a);
            }
        }
    }
    // Corners at both ends.
    for (int k = 0; k < 3; ++k) {
        for (int e = 0; e < endCount; ++e) {
            const double s = ends[e];
            double t;
            const V c = tri[k] + axis * s;
            if (RaySphere(o, d, c, r, t)) best.Offer(t, (o + d * t - c) / r, tri[k]);
        }
    }

    if (!best.found || best.t > maxT) return false;
    // Pieces inside the rounded body are met from within when the capsule starts
    // overlapping the triangle: no entry then.
    if (SegmentTriangle(o - hu, o + hu, tri, tn) < r * (1 - 1e-7)) return false;
    hit.t = best.t;
    hit.normal = glm::normalize(best.normal);
    hit.point = best.point;
    return true;
}

}  // namespace emberloft::CapsuleSweep
