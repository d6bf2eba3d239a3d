// Render mesh lists: smooth normals (the separate-quads path against the general one)
// and the bounds kept after every vertex change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace emberloft::test {
namespace {

std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Equal to the bit, so the sign of a zero and the payload of a NaN count.
::testing::AssertionResult SameBits(const Vector3& a, const Vector3& b) {
    if (Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

std::vector<int> QuadTriangles(std::size_t quads) {
    std::vector<int> t;
    for (int q = 0; q < int(quads); ++q) t.insert(t.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
    return t;
}

// Random quads of every sort a chunk or a test may hand over: ordinary block faces,
// slanted and huge quads, and degenerate ones (repeated corners, a line, a point),
// with negative zeros sprinkled in.
std::vector<Vector3> RandomQuads(std::mt19937& rng, std::size_t quads) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> kind(0, 7);
    auto coord = [&](float scale) {
        const float v = std::round(unit(rng) * 8.0f) * 0.5f * scale;  // often exactly zero
        return (rng() & 3) == 0 && v == 0.0f ? -0.0f : v;
    };
    std::vector<Vector3> v;
    for (std::size_t q = 0; q < quads; ++q) {
        const int k = kind(rng);
        const float scale = k == 5 ? 3.0e6f : (k == 6 ? 1.0e18f : 1.0f);
        const Vector3 base(coord(scale), coord(scale), coord(scale));
        Vector3 c[4];
        for (auto& corner : c) corner = base + Vector3(coord(scale), coord(scale), coord(scale));
        if (k == 0) c[1] = c[0];                                   // a repeated corner
        if (k == 1) c[3] = c[2];                                   // another
        if (k == 2) c[1] = c[2] = c[3] = c[0];                     // a point
        if (k == 3) c[2] = c[0] + (c[1] - c[0]) * 2.0f, c[3] = c[1];  // a line
        if (k == 4)                                                 // slanted, not integral
            for (auto& corner : c) corner += Vector3(unit(rng), unit(rng), unit(rng)) * 0.37f;
        v.insert(v.end(), {c[0], c[1], c[2], c[3]});
    }
    return v;
}

// Area-weighted vertex normals written out plainly, for layouts the quad path must not take.
std::vector<Vector3> PlainNormals(const std::vector<Vector3>& v, const std::vector<int>& t) {
    std::vector<glm::dvec3> sum(v.size(), glm::dvec3(0));
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const auto ia = std::size_t(t[i]), ib = std::size_t(t[i + 1]), ic = std::size_t(t[i + 2]);
        const glm::dvec3 a(v[ia]), b(v[ib]), c(v[ic]);
        const glm::dvec3 n = glm::cross(b - a, c - a);
        sum[ia] += n, sum[ib] += n, sum[ic] += n;
    }
    std::vector<Vector3> out;
    for (const auto& s : sum) out.push_back(glm::length(s) > 1e-6 ? Vector3(s / glm::length(s)) : Vector3(0));
    return out;
}

TEST(MeshNormals, SeparateQuadsMatchTheGeneralPathToTheBit) {
    std::mt19937 rng(20261224);
    for (std::size_t quads : {1u, 2u, 3u, 7u, 64u, 550u}) {
        SCOPED_TRACE(quads);
        Mesh quadMesh;
        std::vector<Vector3> v = RandomQuads(rng, quads);
        quadMesh.Set(v, QuadTriangles(quads), {});
        quadMesh.RecomputeNormals();
        // The same triangles over one more vertex, unused: not the quad layout, so
        // the general sums run, in the same order of the same terms.
        Mesh general;
        v.push_back(Vector3(9, 9, 9));
        general.Set(v, QuadTriangles(quads), {});
        general.RecomputeNormals();

        ASSERT_EQ(quadMesh.normals().size(), quads * 4);
        ASSERT_EQ(general.normals().size(), quads * 4 + 1);
        for (std::size_t i = 0; i < quads * 4; ++i) EXPECT_TRUE(SameBits(quadMesh.normals()[i], general.normals()[i])) << "vertex " << i;
        EXPECT_TRUE(SameBits(general.normals().back(), Vector3(0)));
    }
}

TEST(MeshNormals, QuadNormalsPointOutOfClockwiseFaces) {
    struct Case {
        const char* face;
        Vector3 c[4];
        Vector3 normal;
    };
    // Corners as a chunk writes them, clockwise seen from outside.
    const Case cases[] = {
        {"up", {{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}}, {0, 1, 0}},
        {"down", {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}}, {0, -1, 0}},
        {"east", {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}}, {1, 0, 0}},
        {"south", {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        Mesh m;
        m.Set({c.c[0], c.c[1], c.c[2], c.c[3]}, QuadTriangles(1), {});
        m.RecomputeNormals();
        ASSERT_EQ(m.normals().size(), 4u);
        for (const Vector3& n : m.normals()) {
            EXPECT_NEAR(n.x, c.normal.x, 1e-6f);
            EXPECT_NEAR(n.y, c.normal.y, 1e-6f);
            EXPECT_NEAR(n.z, c.normal.z, 1e-6f);
        }
    }
    // A degenerate quad has no direction: zero normals, not NaN.
    Mesh flat;
    flat.Set({Vector3(1), Vector3(1), Vector3(1), Vector3(1)}, QuadTriangles(1), {});
    flat.RecomputeNormals();
    for (const Vector3& n : flat.normals()) EXPECT_TRUE(SameBits(n, Vector3(0)));
}

// Lists that look almost like separate quads must get the general, shared sums.
TEST(MeshNormals, NearQuadLayoutsTakeTheGeneralPath) {
    std::mt19937 rng(7);
    const std::vector<Vector3> v = RandomQuads(rng, 3);
    struct Case {
        const char* what;
        std::vector<int> tris;
    };
    std::vector<Case> cases = {
        {"second quad reuses the first quad's corners", {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3, 8, 9, 10, 8, 10, 11}},
        {"one quad's triangles swapped", {0, 1, 2, 0, 2, 3, 4, 6, 7, 4, 5, 6, 8, 9, 10, 8, 10, 11}},
        {"one index off by one", {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 10}},
        {"the last triangle missing", {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10}},
        {"a shared edge across quads", {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m;
        m.Set(v, c.tris, {});
        m.RecomputeNormals();
        const std::vector<Vector3> want = PlainNormals(v, c.tris);
        ASSERT_EQ(m.normals().size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(m.normals()[i].x, want[i].x, 1e-4f);
            EXPECT_NEAR(m.normals()[i].y, want[i].y, 1e-4f);
            EXPECT_NEAR(m.normals()[i].z, want[i].z, 1e-4f);
        }
    }
}

// --- bounds

// The bounds by the plain rule: start at the first vertex, then component-wise
// glm::min and glm::max in list order.
void PlainBounds(const std::vector<Vector3>& v, Vector3& lo, Vector3& hi) {
    lo = hi = v.empty() ? Vector3(0) : v[0];
    for (const Vector3& p : v) lo = glm::min(lo, p), hi = glm::max(hi, p);
}

::testing::AssertionResult BoundsArePlain(const Mesh& m) {
    Vector3 lo, hi;
    PlainBounds(m.vertices(), lo, hi);
    if (auto r = SameBits(m.boundsMin(), lo); !r) return r << " (min, " << m.vertices().size() << " vertices)";
    if (auto r = SameBits(m.boundsMax(), hi); !r) return r << " (max, " << m.vertices().size() << " vertices)";
    return ::testing::AssertionSuccess();
}

TEST(MeshBounds, ShortListsAndTheEndsOfTheList) {
    const float nz = -0.0f;
    struct Case {
        const char* what;
        std::vector<Vector3> v;
        Vector3 lo, hi;
    };
    const Case cases[] = {
        {"one vertex", {{1, -2, 3}}, {1, -2, 3}, {1, -2, 3}},
        {"two", {{1, 5, 3}, {-1, 2, 4}}, {-1, 2, 3}, {1, 5, 4}},
        {"three", {{0, 0, 0}, {2, -1, 1}, {1, 3, -2}}, {0, -1, -2}, {2, 3, 1}},
        {"five, extremes in the last", {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {-7, 9, -8}}, {-7, 0, -8}, {1, 9, 1}},
        {"seven, extremes in the last", {{1, 1, 1}, {2, 2, 2}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1}, {2, 2, 2}, {5, -5, 0.5f}},
         {1, -5, 0.5f}, {5, 2, 2}},
        {"eight, extremes in the last", {{1, 1, 1}, {2, 2, 2}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1},
                                         {-3, 4, -3}}, {-3, 1, -3}, {2, 4, 2}},
        {"extremes in the first", {{-9, 9, -9}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}}, {-9, 0, -9}, {1, 9, 1}},
        // Zeros of both signs: the first one met wins, as in list order.
        {"negative zero first", {{nz, nz, nz}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {nz, nz, nz}, {nz, nz, nz}},
        {"zero first, negative zero later", {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {nz, 1, nz}},
         {0, 0, 0}, {1, 1, 1}},
        {"negative zero in the 4-wide part only", {{1, 1, 1}, {nz, nz, nz}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1},
                                                   {0, 0, 0}, {1, 1, 1}}, {nz, nz, nz}, {1, 1, 1}},
        {"negative zero as a maximum", {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {nz, -1, -1},
                                        {0, -1, -1}}, {-1, -1, -1}, {nz, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m;
        m.SetVertices(c.v);
        EXPECT_TRUE(SameBits(m.boundsMin(), c.lo));
        EXPECT_TRUE(SameBits(m.boundsMax(), c.hi));
        EXPECT_TRUE(BoundsArePlain(m));
    }
}

TEST(MeshBounds, EveryVertexChangeRefreshesThemAndOnlyThat) {
    Mesh m;
    EXPECT_TRUE(SameBits(m.boundsMin(), Vector3(0)));
    m.Set({{1, 2, 3}, {4, 5, 6}, {-1, 0, 9}}, {0, 1, 2}, {});
    EXPECT_TRUE(SameBits(m.boundsMin(), Vector3(-1, 0, 3)));
    EXPECT_TRUE(SameBits(m.boundsMax(), Vector3(4, 5, 9)));
    // Other lists leave the bounds alone.
    m.SetTriangles({0, 2, 1});
    m.SetTexCoords({{0, 0}, {1, 0}, {0, 1}});
    m.RecomputeNormals();
    EXPECT_TRUE(SameBits(m.boundsMax(), Vector3(4, 5, 9)));
    m.SetVertices({{10, 10, 10}});
    EXPECT_TRUE(SameBits(m.boundsMin(), Vector3(10)));
    EXPECT_TRUE(SameBits(m.boundsMax(), Vector3(10)));
    m.Clear();
    EXPECT_TRUE(SameBits(m.boundsMin(), Vector3(0)));
    EXPECT_TRUE(SameBits(m.boundsMax(), Vector3(0)));
    m.SetVertices({});
    EXPECT_TRUE(SameBits(m.boundsMax(), Vector3(0)));
}

// Lists of every length up to several 4-wide steps, from a pool rich in ties, zeros
// of both signs, huge values and NaN, against the plain rule.
TEST(MeshBounds, RandomListsAgreeWithThePlainRule) {
    const float pool[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.5f, 3.0e38f, -3.0e38f,
                          std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min()};
    std::mt19937 rng(99);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    for (std::size_t n = 1; n <= 19; ++n) {
        for (int round = 0; round < 60; ++round) {
            std::vector<Vector3> v(n);
            // Some rounds only from the first two entries: all zeros of mixed signs.
            const bool zerosOnly = round % 3 == 0;
            auto draw = [&] { return zerosOnly ? pool[rng() % 2] : pool[pick(rng)]; };
            for (auto& p : v) p = Vector3(draw(), draw(), draw());
            Mesh m;
            if (round % 2)
                m.SetVertices(v);
            else
                m.Set(v, {}, {});
            ASSERT_TRUE(BoundsArePlain(m)) << "n " << n << " round " << round;
        }
    }
}

}  // namespace
}  // namespace emberloft::test
