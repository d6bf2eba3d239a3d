// The capsule sweep against triangles: a table of cases with answers worked out by
// hand (faces, edges and corners of triangles and of a box, grazing misses, starts
// in contact), and random cases against a reference of its own that knows nothing
// of the sweep's pieces: plain point distances, minimised by search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/physics/CapsuleSweep.h"

namespace emberloft::test {
namespace {

using V = glm::dvec3;
using Tri = std::array<V, 3>;

// --- The reference --------------------------------------------------------------

double PointSegment(const V& p, const V& a, const V& b) {
    const V ab = b - a;
    const double len2 = glm::dot(ab, ab);
    const double s = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return glm::length(p - (a + ab * s));
}

// The nearest point of a filled triangle is the foot on its plane when that falls
// inside, and otherwise lies on one of its edges.
double PointTriangle(const V& p, const Tri& t) {
    const V n = glm::normalize(glm::cross(t[1] - t[0], t[2] - t[0]));
    const double height = glm::dot(p - t[0], n);
    const V foot = p - n * height;
    bool inside = true;
    for (std::size_t k = 0; k < 3; ++k)
        inside = inside && glm::dot(glm::cross(t[(k + 1) % 3] - t[k], foot - t[k]), n) >= 0;
    if (inside) return std::fabs(height);
    double d = PointSegment(p, t[0], t[1]);
    d = std::min(d, PointSegment(p, t[1], t[2]));
    return std::min(d, PointSegment(p, t[2], t[0]));
}

// Golden-section search for the smallest value of a convex function on [lo, hi];
// returns where it is and the value.
template <class F>
std::pair<double, double> MinimiseConvex(F f, double lo, double hi) {
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = lo, b = hi;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 64; ++i) {
        if (f1 <= f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = f(x2);
        }
    }
    std::pair<double, double> best = f1 <= f2 ? std::pair{x1, f1} : std::pair{x2, f2};
    for (double end : {lo, hi})
        if (const double v = f(end); v < best.second) best = {end, v};
    return best;
}

struct Capsule {
    V center;
    V axis{0, 1, 0};
    double h = 0, r = 0;
};

// The distance between a segment and a triangle is convex along the segment (the
// distance to a convex set along a line), so a search finds its minimum.
double SegmentTriangle(const V& p, const V& q, const Tri& t) {
    return MinimiseConvex([&](double s) { return PointTriangle(p + (q - p) * s, t); }, 0, 1).second;
}

// How far the capsule's surface is from the triangle (negative: overlapping).
double Gap(const Capsule& c, const V& center, const Tri& t) {
    return SegmentTriangle(center - c.axis * c.h, center + c.axis * c.h, t) - c.r;
}

// The first touch of a capsule starting clear of the triangle. Moving the capsule
// along a line keeps its gap convex in the distance travelled (it is the distance
// from a point on a line to the triangle widened by the segment), so the least gap
// on the way tells hit from miss and the gap falls steadily up to it: a bisection
// there finds the touch.
struct Touch {
    double gapAtClosest = 0;  // the least gap along the way
    std::optional<double> t;  // where it first touches
};
Touch FirstTouch(const Capsule& c, const V& dir, double maxT, const Tri& tri) {
    auto gap = [&](double t) { return Gap(c, c.center + dir * t, tri); };
    const auto [closest, least] = MinimiseConvex(gap, 0, maxT);
    Touch out{least, std::nullopt};
    if (least > 0) return out;
    double lo = 0, hi = closest;
    for (int i = 0; i < 64; ++i) {
        const double mid = (lo + hi) / 2;
        (gap(mid) > 0 ? lo : hi) = mid;
    }
    out.t = hi;
    return out;
}

// --- The sweep over several triangles (the first hit wins) -------------------------

std::optional<CapsuleSweep::Hit> Sweep(const std::vector<Tri>& tris, const Capsule& c, const V& dir, double maxT) {
    std::optional<CapsuleSweep::Hit> best;
    for (const Tri& t : tris) {
        CapsuleSweep::Hit hit;
        if (CapsuleSweep::Triangle(c.center, c.axis, c.h, c.r, dir, maxT, t.data(), hit) && (!best || hit.t < best->t))
            best = hit;
    }
    return best;
}

double NearestOf(const std::vector<Tri>& tris, const V& p) {
    double d = INFINITY;
    for (const Tri& t : tris) d = std::min(d, PointTriangle(p, t));
    return d;
}

// A box as twelve triangles, each face split along the diagonal from its first corner.
std::vector<Tri> Box(const V& lo, const V& hi) {
    const V c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                    {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int faces[6][4] = {{0, 3, 7, 4}, {1, 5, 6, 2}, {0, 4, 5, 1}, {3, 2, 6, 7}, {0, 1, 2, 3}, {4, 7, 6, 5}};
    std::vector<Tri> out;
    for (const auto& f : faces) {
        out.push_back({c[f[0]], c[f[1]], c[f[2]]});
        out.push_back({c[f[0]], c[f[2]], c[f[3]]});
    }
    return out;
}

// --- Cases with known answers ------------------------------------------------------

// y = 0 over x >= -2, z >= -2, x + z <= 2: a west edge at x = -2, a corner at (-2, 0, -2).
const std::vector<Tri> kFloor{{V{-2, 0, -2}, V{-2, 0, 4}, V{4, 0, -2}}};
// The plane x = 2 around the origin's height.
const std::vector<Tri> kWall{{V{2, -2, -2}, V{2, 4, -2}, V{2, -2, 4}}};
// In the plane x = 2, above the slanted edge y = z.
const std::vector<Tri> kSlantedWall{{V{2, -1, -1}, V{2, 1, -1}, V{2, 1, 1}}};
// x 2..4, y -1..1, z -1..1; its west face (x = 2) is split along y = z.
const std::vector<Tri> kBox = Box({2, -1, -1}, {4, 1, 1});
const std::vector<Tri> kSliver{{V{0, 0, 0}, V{1, 0, 0}, V{2, 0, 0}}};

const double kS2 = std::sqrt(2.0), kS3 = std::sqrt(3.0);
const V kUp{0, 1, 0};
const V kDiagonal = V{1, 0, 1} / kS2;  // towards the floor's corner from outside it
const V kIntoBoxCorner = V{1, -1, -1} / kS3;

struct Known {
    const char* what;
    const std::vector<Tri>* tris;
    Capsule capsule;
    V dir;
    double maxT;
    std::optional<double> t;  // none: no hit
    V normal{0};
    std::optional<V> point;   // none where a whole line or patch touches at once
};

const Known kKnown[] = {
    // Straight at a face.
    {"sphere falls onto the face", &kFloor, {{0, 3, 0}, kUp, 0, 0.5}, {0, -1, 0}, 10, 2.5, {0, 1, 0}, V{0, 0, 0}},
    {"capsule falls onto the face", &kFloor, {{0, 3, 0}, kUp, 0.5, 0.5}, {0, -1, 0}, 10, 2.0, {0, 1, 0}, V{0, 0, 0}},
    {"capsule rises into the face from below", &kFloor, {{0, -3, 0}, kUp, 0.5, 0.5}, {0, 1, 0}, 10, 2.0, {0, -1, 0},
     V{0, 0, 0}},
    {"tilted capsule lands on its lower end", &kFloor, {{0, 3, 0}, V{1, 1, 0} / kS2, 0.5, 0.25}, {0, -1, 0}, 10,
     3 - 0.5 / kS2 - 0.25, {0, 1, 0}, V{-0.5 / kS2, 0, 0}},
    {"sphere meets the face at a slant", &kFloor, {{-2, 3, 0}, kUp, 0, 0.5}, V{1, -1, 0} / kS2, 10, 2.5 * kS2,
     {0, 1, 0}, V{0.5, 0, 0}},
    {"capsule side meets a wall", &kWall, {{0, 0, 0}, kUp, 0.5, 0.5}, {1, 0, 0}, 10, 1.5, {-1, 0, 0}, std::nullopt},
    // Edges.
    {"sphere slides into an edge", &kFloor, {{-5, 0.3, 0}, kUp, 0, 0.5}, {1, 0, 0}, 10, 2.6, {-0.8, 0.6, 0},
     V{-2, 0, 0}},
    {"capsule end falls onto an edge", &kFloor, {{-2.3, 3, 0}, kUp, 0.5, 0.5}, {0, -1, 0}, 10, 2.1, {-0.6, 0.8, 0},
     V{-2, 0, 0}},
    {"capsule side meets an edge", &kFloor, {{-5, 0, 0}, kUp, 0.5, 0.5}, {1, 0, 0}, 10, 2.5, {-1, 0, 0}, V{-2, 0, 0}},
    {"capsule's lower end meets an edge side on", &kFloor, {{-5, 0.8, 0}, kUp, 0.5, 0.5}, {1, 0, 0}, 10, 2.6,
     {-0.8, 0.6, 0}, V{-2, 0, 0}},
    // The upper end reaches the edge y = z where it is closest: y = -sqrt(0.32), 0.3 short of the wall.
    {"capsule's upper end meets a slanted edge", &kSlantedWall, {{1.7, -3, 0}, kUp, 0.5, 0.5}, {0, 1, 0}, 10,
     2.5 - std::sqrt(0.32), V{-0.6, -std::sqrt(0.32), std::sqrt(0.32)}, V{2, -std::sqrt(0.08), -std::sqrt(0.08)}},
    // Corners.
    {"sphere meets a corner", &kFloor, {V{-2, 0.3, -2} - kDiagonal * 3.0, kUp, 0, 0.5}, kDiagonal, 10, 2.6,
     V{-0.4 / kS2, 0.3, -0.4 / kS2} / 0.5, V{-2, 0, -2}},
    {"capsule side meets a corner", &kFloor, {V{-2, 0.2, -2} - kDiagonal * 3.0, kUp, 0.5, 0.5}, kDiagonal, 10, 2.5,
     -kDiagonal, V{-2, 0, -2}},
    {"sphere just within reach of an edge touches its corner", &kFloor, {{-2.499, 0, -5}, kUp, 0, 0.5}, {0, 0, 1}, 10,
     3 - std::sqrt(0.25 - 0.499 * 0.499), V{-0.499, 0, -std::sqrt(0.25 - 0.499 * 0.499)} / 0.5, V{-2, 0, -2}},
    // A box: its faces (one hit on the diagonal two triangles share), an edge, a corner.
    {"capsule side meets a box face", &kBox, {{0, 0, 0.3}, kUp, 0.5, 0.5}, {1, 0, 0}, 10, 1.5, {-1, 0, 0},
     std::nullopt},
    {"sphere meets a box face on the diagonal", &kBox, {{0, 0.25, 0.25}, kUp, 0, 0.5}, {1, 0, 0}, 10, 1.5, {-1, 0, 0},
     V{2, 0.25, 0.25}},
    {"lying capsule falls onto a box", &kBox, {{3, 3, 0}, {0, 0, 1}, 0.5, 0.25}, {0, -1, 0}, 10, 1.75, {0, 1, 0},
     std::nullopt},
    {"sphere meets a box edge", &kBox, {{0, 1.3, 0}, kUp, 0, 0.5}, {1, 0, 0}, 10, 1.6, {-0.8, 0.6, 0}, V{2, 1, 0}},
    {"sphere meets a box corner head on", &kBox, {V{2, 1, 1} - kIntoBoxCorner * 3.0, kUp, 0, 0.5}, kIntoBoxCorner, 10,
     2.5, -kIntoBoxCorner, V{2, 1, 1}},
    // Grazing: just out of reach misses.
    {"sphere skims the face just out of reach", &kFloor, {{-5, 0.500001, 0}, kUp, 0, 0.5}, {1, 0, 0}, 10, {}},
    {"sphere passes an edge just out of reach", &kFloor, {{-2.500001, 0, -5}, kUp, 0, 0.5}, {0, 0, 1}, 10, {}},
    {"capsule passes a box just out of reach", &kBox, {{0, 0, 1.500001}, kUp, 0.5, 0.5}, {1, 0, 0}, 10, {}},
    // Starting in contact: moving in touches at once, moving off or starting inside does not.
    {"sphere resting on the face pushes in", &kFloor, {{0, 0.5, 0}, kUp, 0, 0.5}, {0, -1, 0}, 10, 0.0, {0, 1, 0},
     V{0, 0, 0}},
    {"capsule resting on the face pushes in", &kFloor, {{0, 1, 0}, kUp, 0.5, 0.5}, {0, -1, 0}, 10, 0.0, {0, 1, 0},
     V{0, 0, 0}},
    {"sphere resting on the face lifts off", &kFloor, {{0, 0.5, 0}, kUp, 0, 0.5}, {0, 1, 0}, 10, {}},
    {"sphere starting inside the face", &kFloor, {{0, 0.3, 0}, kUp, 0, 0.5}, {0, -1, 0}, 10, {}},
    {"sphere starting inside the face slides to its edge", &kFloor, {{0, 0.3, 0}, kUp, 0, 0.5}, {-1, 0, 0}, 10, {}},
    {"capsule starting through the face slides to its edge", &kFloor, {{0, 0, 0}, kUp, 0.5, 0.5}, {1, 0, 0}, 10, {}},
    // Other misses.
    {"moving away from the face", &kFloor, {{0, 3, 0}, kUp, 0.5, 0.5}, {0, 1, 0}, 10, {}},
    {"falling beside the triangle", &kFloor, {{5, 3, 5}, kUp, 0.5, 0.5}, {0, -1, 0}, 10, {}},
    {"stopping short of the face", &kFloor, {{0, 3, 0}, kUp, 0, 0.5}, {0, -1, 0}, 2.49, {}},
    {"stopping right at the face", &kFloor, {{0, 3, 0}, kUp, 0, 0.5}, {0, -1, 0}, 2.5, 2.5, {0, 1, 0}, V{0, 0, 0}},
    {"a triangle with no area", &kSliver, {{0.5, 3, 0}, kUp, 0, 0.5}, {0, -1, 0}, 10, {}},
};

// What every hit must be: the capsule just touching at the reported point, with the
// normal from that point to the capsule's axis, facing against the motion.
void ExpectTouching(const std::vector<Tri>& tris, const Capsule& c, const V& dir, const CapsuleSweep::Hit& hit) {
    const V at = c.center + dir * hit.t;
    EXPECT_NEAR(glm::length(hit.normal), 1.0, 1e-9);
    EXPECT_LE(glm::dot(hit.normal, dir), 1e-9) << "the normal faces the motion";
    EXPECT_NEAR(NearestOf(tris, hit.point), 0, 1e-7) << "the point is on the surface";
    EXPECT_NEAR(PointSegment(hit.point + hit.normal * c.r, at - c.axis * c.h, at + c.axis * c.h), 0, 1e-6)
        << "one radius along the normal from the point is the capsule's axis";
    double gap = INFINITY;
    for (const Tri& t : tris) gap = std::min(gap, Gap(c, at, t));
    EXPECT_NEAR(gap, 0, 1e-6) << "the capsule just touches";
}

TEST(CapsuleSweep, KnownContactsAndMisses) {
    for (const Known& k : kKnown) {
        SCOPED_TRACE(k.what);
        const auto hit = Sweep(*k.tris, k.capsule, k.dir, k.maxT);
        ASSERT_EQ(hit.has_value(), k.t.has_value());
        if (!hit) continue;
        EXPECT_NEAR(hit->t, *k.t, 1e-9);
        EXPECT_NEAR(glm::length(hit->normal - k.normal), 0, 1e-9)
            << "normal " << hit->normal.x << "," << hit->normal.y << "," << hit->normal.z;
        if (k.point) {
            EXPECT_NEAR(glm::length(hit->point - *k.point), 0, 1e-9)
                << "point " << hit->point.x << "," << hit->point.y << "," << hit->point.z;
        }
        ExpectTouching(*k.tris, k.capsule, k.dir, *hit);
    }
}

// The reference is checked on the same answers, so a fault in it shows here and not
// as a disagreement with the sweep.
TEST(CapsuleSweep, TheReferenceFindsTheKnownAnswers) {
    for (const Known& k : kKnown) {
        SCOPED_TRACE(k.what);
        if (k.tris == &kSliver) continue;  // no plane to measure from
        double startGap = INFINITY;
        for (const Tri& t : *k.tris) startGap = std::min(startGap, Gap(k.capsule, k.capsule.center, t));
        if (startGap <= 1e-9) continue;  // the reference only looks for a touch from clear space
        std::optional<double> first;
        for (const Tri& t : *k.tris)
            if (auto touch = FirstTouch(k.capsule, k.dir, k.maxT, t); touch.t && (!first || *touch.t < *first))
                first = touch.t;
        ASSERT_EQ(first.has_value(), k.t.has_value());
        if (first) {
            EXPECT_NEAR(*first, *k.t, 1e-7);
        }
    }
}

// Random capsules (upright, tilted, spheres) and triangles (floors, upright walls,
// slanted ones) against the reference.
TEST(CapsuleSweep, AgreesWithTheReferenceOnRandomCases) {
    std::mt19937 rng(99);
    auto rnd = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    int hits = 0, misses = 0;
    for (int i = 0; i < 1200; ++i) {
        Tri tri;
        const int kind = i % 3;
        for (V& p : tri) {
            p = V(rnd(-1.5, 1.5), rnd(-1.5, 1.5), rnd(-1.5, 1.5));
            if (kind == 0) p.y = 0.25;  // a floor
            if (kind == 1) p.x = -0.5;  // an upright wall
        }
        if (glm::length(glm::cross(tri[1] - tri[0], tri[2] - tri[0])) < 1e-3) continue;
        Capsule c;
        c.h = i % 7 == 0 ? 0.0 : rnd(0.1, 1.0);
        c.r = rnd(0.1, 0.8);
        c.axis = i % 5 == 0 ? glm::normalize(V(rnd(-1, 1), 1, rnd(-1, 1))) : kUp;
        c.center = V(rnd(-4, 4), rnd(-4, 4), rnd(-4, 4));
        if (Gap(c, c.center, tri) <= 1e-6) continue;  // starts touching: the table covers it
        const V dir = i % 4 == 0 ? V(0, c.center.y > 0 ? -1 : 1, 0)
                                 : glm::normalize(-c.center + V(rnd(-1, 1), rnd(-1, 1), rnd(-1, 1)));
        const double maxT = 8;
        const Touch want = FirstTouch(c, dir, maxT, tri);
        if (std::fabs(want.gapAtClosest) < 1e-6) continue;  // a graze too close to call either way
        CapsuleSweep::Hit hit;
        const bool got = CapsuleSweep::Triangle(c.center, c.axis, c.h, c.r, dir, maxT, tri.data(), hit);
        SCOPED_TRACE(testing::Message() << "case " << i);
        ASSERT_EQ(got, want.t.has_value()) << "least gap on the way " << want.gapAtClosest;
        if (got) {
            ++hits;
            EXPECT_NEAR(hit.t, *want.t, 1e-6);
            ExpectTouching({tri}, c, dir, hit);
        } else {
            ++misses;
        }
    }
    // The sample must exercise both outcomes.
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
}

}  // namespace
}  // namespace emberloft::test
