#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/physics/CapsuleSweep.h"

namespace emberloft::test {
namespace {

using V = glm::dvec3;

// Reference distances (closest-point formulas), to check the sweep against.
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
    double s, t;
    if (a <= 1e-15 && e <= 1e-15) return glm::length(r);
    if (a <= 1e-15) {
        s = 0;
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = glm::dot(d1, r);
        if (e <= 1e-15) {
            t = 0;
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = glm::dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-15 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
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

bool SegmentCrossesTriangle(const V& p, const V& q, const V tri[3]) {
    const V n = glm::cross(tri[1] - tri[0], tri[2] - tri[0]);
    const double dp = glm::dot(p - tri[0], n), dq = glm::dot(q - tri[0], n);
    if (dp * dq > 0 || dp == dq) return false;
    const V x = p + (q - p) * (dp / (dp - dq));
    for (int k = 0; k < 3; ++k)
        if (glm::dot(glm::cross(tri[(k + 1) % 3] - tri[k], x - tri[k]), n) < 0) return false;
    return true;
}

double CapsuleDistance(const V& center, const V& axis, double h, const V tri[3]) {
    const V p = center - axis * h, q = center + axis * h;
    if (SegmentCrossesTriangle(p, q, tri)) return 0;
    double d = std::min(glm::length(p - ClosestOnTriangle(p, tri[0], tri[1], tri[2])),
                        glm::length(q - ClosestOnTriangle(q, tri[0], tri[1], tri[2])));
    for (int k = 0; k < 3; ++k) d = std::min(d, SegmentSegment(p, q, tri[k], tri[(k + 1) % 3]));
    return d;
}

TEST(CapsuleSweep, KnownContacts) {
    const V floor[3] = {{-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};    // y = 0, facing up
    const V wall[3] = {{2, -1, -1}, {2, 1, -1}, {2, 1, 1}};     // x = 2
    struct Case {
        const char* what;
        const V* tri;
        V center;
        double h, r;
        V dir;
        double t;
        V normal;
    };
    const Case cases[] = {
        {"capsule down onto floor", floor, {0.5, 3, 0.5}, 0.5, 0.5, {0, -1, 0}, 2.0, {0, 1, 0}},
        {"sphere down onto floor", floor, {0.5, 3, 0.5}, 0.0, 0.5, {0, -1, 0}, 2.5, {0, 1, 0}},
        {"capsule up into floor's back", floor, {0.5, -3, 0.5}, 0.5, 0.5, {0, 1, 0}, 2.0, {0, -1, 0}},
        {"capsule side into wall", wall, {0, 0, 0}, 0.5, 0.5, {1, 0, 0}, 1.5, {-1, 0, 0}},
        {"capsule top cap up against a wall's slanted lower edge", wall, {1.7, -3, 0}, 0.5, 0.5, {0, 1, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CapsuleSweep::Hit hit;
        ASSERT_TRUE(CapsuleSweep::Triangle(c.center, {0, 1, 0}, c.h, c.r, c.dir, 10, c.tri, hit)) << c.what;
        if (c.normal != V(0)) {
            EXPECT_NEAR(hit.t, c.t, 1e-9) << c.what;
            EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-9) << c.what;
        }
        EXPECT_NEAR(CapsuleDistance(c.center + c.dir * hit.t, {0, 1, 0}, c.h, c.tri), c.r, 1e-9) << c.what;
    }
    // Moving away, passing beside, or too short: no hit.
    CapsuleSweep::Hit hit;
    EXPECT_FALSE(CapsuleSweep::Triangle({0.5, 3, 0.5}, {0, 1, 0}, 0.5, 0.5, {0, 1, 0}, 10, floor, hit));
    EXPECT_FALSE(CapsuleSweep::Triangle({3, 3, 0}, {0, 1, 0}, 0.5, 0.5, {0, -1, 0}, 10, floor, hit));
    EXPECT_FALSE(CapsuleSweep::Triangle({0.5, 3, 0.5}, {0, 1, 0}, 0.5, 0.5, {0, -1, 0}, 1.9, floor, hit));
    // Already overlapping: nothing to sweep into.
    EXPECT_FALSE(CapsuleSweep::Triangle({0.5, 0.8, 0.5}, {0, 1, 0}, 0.5, 0.5, {0, -1, 0}, 10, floor, hit));
}

// Random capsules and triangles (upright walls, floors, slanted ones) against the
// reference distance: at the reported time the capsule just touches, and never earlier.
TEST(CapsuleSweep, AgreesWithTheDistanceToTheTriangle) {
    Random::Seed(99);
    auto rnd = [](double a, double b) { return double(Random::Range(float(a), float(b))); };
    int hits = 0, misses = 0;
    for (int i = 0; i < 3000; ++i) {
        V tri[3];
        const int kind = i % 3;
        for (int k = 0; k < 3; ++k) {
            tri[k] = V(rnd(-1.5, 1.5), rnd(-1.5, 1.5), rnd(-1.5, 1.5));
            if (kind == 0) tri[k].y = 0.25;  // a floor
            if (kind == 1) tri[k].x = -0.5;  // an upright wall
        }
        const double h = i % 7 == 0 ? 0.0 : rnd(0.1, 1.0), r = rnd(0.1, 0.8);
        const V axis = i % 5 == 0 ? glm::normalize(V(rnd(-1, 1), 1, rnd(-1, 1))) : V(0, 1, 0);
        V center(rnd(-4, 4), rnd(-4, 4), rnd(-4, 4));
        if (CapsuleDistance(center, axis, h, tri) <= r + 1e-6) continue;
        V dir = i % 4 == 0 ? V(0, center.y > 0 ? -1 : 1, 0) : glm::normalize(-center + V(rnd(-1, 1), rnd(-1, 1), rnd(-1, 1)));
        const double maxT = 8;
        CapsuleSweep::Hit hit;
        const bool got = CapsuleSweep::Triangle(center, axis, h, r, dir, maxT, tri, hit);
        const double until = got ? hit.t : maxT;
        for (int s = 0; s < 200; ++s) {
            const double t = until * s / 200.0;
            ASSERT_GT(CapsuleDistance(center + dir * t, axis, h, tri), r - 1e-6) << "case " << i << " t " << t;
        }
        if (got) {
            ++hits;
            ASSERT_NEAR(CapsuleDistance(center + dir * hit.t, axis, h, tri), r, 1e-6) << "case " << i;
            EXPECT_LT(glm::dot(hit.normal, dir), 1e-9) << "case " << i;
            EXPECT_NEAR(glm::length(hit.normal), 1.0, 1e-9);
            // The reported point is on the triangle, r from the capsule's axis segment.
            const V p = center + dir * hit.t;
            EXPECT_NEAR(SegmentSegment(p - axis * h, p + axis * h, hit.point, hit.point), r, 1e-6) << "case " << i;
        } else {
            ++misses;
            ASSERT_GT(CapsuleDistance(center + dir * maxT, axis, h, tri), r - 1e-6) << "case " << i;
        }
    }
    // The sample must exercise both outcomes.
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
}

}  // namespace
}  // namespace emberloft::test
