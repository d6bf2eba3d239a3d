// Building a mesh collider from lists handed over by move must keep exactly what
// building from a copy keeps: the same triangles in the same order, the same bad
// ones dropped and counted, the same hits; and the handed-over lists come back empty.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace emberloft::test {
namespace {

constexpr int kCopyLayer = 8, kMoveLayer = 9;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The count in the collider's warning, or 0 when it gave none.
std::size_t DroppedIn(const LogCapture& log) {
    const std::string head = "MeshCollider: dropped ";
    for (const LogLine& l : log.Lines())
        if (l.level == LogLevel::Warning && l.text.rfind(head, 0) == 0) return std::stoul(l.text.substr(head.size()));
    return 0;
}

bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Lists {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

class MeshColliderBuild : public PhysicsTest {
protected:
    MeshCollider* Collider(const char* name, int layer) {
        SceneObject* o = scene().CreateObject(name);
        o->SetLayer(layer);
        return o->CreateComponent<MeshCollider>();
    }

    /// The corners of every kept triangle, in order.
    static std::vector<Vector3> Corners(const MeshCollider* m) {
        std::vector<Vector3> out;
        for (int t = 0; t < int(m->TriangleCount()); ++t) {
            Vector3 c[3];
            m->GetWorldTriangle(t, c);
            out.insert(out.end(), {c[0], c[1], c[2]});
        }
        return out;
    }

    /// Kept triangles and the hits of a fan of rays agree between the two colliders.
    void ExpectSame(const MeshCollider* copied, const MeshCollider* moved) {
        const auto a = Corners(copied), b = Corners(moved);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(SameBits(a[i], b[i])) << "corner " << i;
        // Rays at points of the kept triangles, from all round (those that meet a
        // face from behind miss in both).
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f), spread(-1.0f, 1.0f);
        int hits = 0;
        for (int r = 0; r < 150 && !a.empty(); ++r) {
            const std::size_t t = rng() % (a.size() / 3);
            float u = unit(rng), w = unit(rng);
            if (u + w > 1) u = 1 - u, w = 1 - w;
            const Vector3 target = a[3 * t] + (a[3 * t + 1] - a[3 * t]) * u + (a[3 * t + 2] - a[3 * t]) * w;
            Vector3 d(spread(rng), spread(rng), spread(rng));
            if (glm::length(d) < 0.1f) d = Vec3::down;
            d = Math::Normalized(d);
            const Vector3 origin = target - d * 6.0f;
            RayHit ha, hb;
            const bool ga = Physics::Raycast(origin, d, ha, 40.0f, Layers::Mask(kCopyLayer));
            const bool gb = Physics::Raycast(origin, d, hb, 40.0f, Layers::Mask(kMoveLayer));
            ASSERT_EQ(ga, gb) << "ray " << r;
            if (!ga) continue;
            ++hits;
            EXPECT_EQ(ha.triangleIndex, hb.triangleIndex) << "ray " << r;
            EXPECT_TRUE(SameBits(ha.point, hb.point)) << "ray " << r;
            EXPECT_EQ(ha.distance, hb.distance) << "ray " << r;
        }
        if (!a.empty()) {
            EXPECT_GT(hits, 0);  // the fan must reach the geometry to compare anything
        }
    }
};

// Terrain-like block meshes with a few bad entries mixed in.
TEST_F(MeshColliderBuild, MoveKeepsWhatCopyKeeps) {
    std::mt19937 rng(11);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::set<BlockMesh::Cell> cells;
        for (int x = -3; x <= 7; ++x)
            for (int z = -3; z <= 7; ++z)
                for (int y = 0; y <= int(rng() % 4); ++y) cells.insert({x, y, z});
        BlockMesh mesh = BlockMesh().Cells(cells);
        if (round % 2) {
            mesh.triangles.insert(mesh.triangles.begin() + 6, {0, -1, 2});
            mesh.triangles.insert(mesh.triangles.end(), {0, 1, int(mesh.vertices.size())});
            mesh.vertices[4].y = kNaN;  // a quad's first corner: both its triangles go
            mesh.triangles.push_back(3);  // a partial triangle
        }
        MeshCollider* copied = Collider("copied", kCopyLayer);
        MeshCollider* moved = Collider("moved", kMoveLayer);
        LogCapture copyLog;
        copied->SetMesh(mesh.vertices, mesh.triangles);
        LogCapture moveLog;
        Lists handed{mesh.vertices, mesh.triangles};
        moved->SetMesh(std::move(handed.vertices), std::move(handed.triangles));
        EXPECT_TRUE(handed.vertices.empty());
        EXPECT_TRUE(handed.triangles.empty());
        EXPECT_EQ(DroppedIn(moveLog), DroppedIn(copyLog));
        EXPECT_EQ(DroppedIn(copyLog), round % 2 ? 5u : 0u);  // the NaN vertex is in two triangles
        EXPECT_EQ(moved->TriangleCount(), mesh.triangles.size() / 3 - (round % 2 ? 4u : 0u));
        ExpectSame(copied, moved);
        scene().DestroyNow(copied->sceneObject());
        scene().DestroyNow(moved->sceneObject());
    }
}

// One quad (two triangles, four vertices) plus one bad thing each.
TEST_F(MeshColliderBuild, BadTrianglesAreDroppedAndCountedByEitherForm) {
    const BlockMesh quad = BlockMesh().Box({-1, 0, -1}, {1, 0, 1}, BlockMesh::Up);
    struct Case {
        const char* what;
        std::vector<int> extra;        // appended to the quad's triangles
        int badVertex;                 // a vertex made non-finite, or -1
        float badValue;
        std::size_t kept, dropped;
    };
    const Case cases[] = {
        {"nothing wrong", {}, -1, 0, 2, 0},
        {"a negative index", {0, -1, 2}, -1, 0, 2, 1},
        {"the most negative index", {std::numeric_limits<int>::min(), 1, 2}, -1, 0, 2, 1},
        {"an index one past the end", {0, 4, 2}, -1, 0, 2, 1},
        {"a huge index", {0, 1, std::numeric_limits<int>::max()}, -1, 0, 2, 1},
        {"a trailing pair", {0, 1}, -1, 0, 2, 1},
        {"a trailing single index", {2}, -1, 0, 2, 1},
        {"a bad triangle and a trailing pair", {9, 1, 2, 0, 1}, -1, 0, 2, 2},
        {"NaN in a corner of both", {}, 0, kNaN, 0, 2},
        {"infinity in a corner of one", {}, 1, kInf, 1, 1},
        {"minus infinity in a corner of one", {}, 3, -kInf, 1, 1},
        {"a non-finite vertex no triangle uses", {}, 4, kNaN, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lists in{quad.vertices, quad.triangles};
        in.triangles.insert(in.triangles.end(), c.extra.begin(), c.extra.end());
        if (c.badVertex >= int(in.vertices.size())) in.vertices.resize(std::size_t(c.badVertex) + 1, Vector3(0));
        if (c.badVertex >= 0) in.vertices[std::size_t(c.badVertex)].y = c.badValue;

        MeshCollider* copied = Collider("copied", kCopyLayer);
        MeshCollider* moved = Collider("moved", kMoveLayer);
        LogCapture copyLog;
        copied->SetMesh(in.vertices, in.triangles);
        EXPECT_EQ(copied->TriangleCount(), c.kept);
        EXPECT_EQ(DroppedIn(copyLog), c.dropped);
        LogCapture moveLog;
        Lists handed = in;
        moved->SetMesh(std::move(handed.vertices), std::move(handed.triangles));
        EXPECT_EQ(moved->TriangleCount(), c.kept);
        EXPECT_EQ(DroppedIn(moveLog), c.dropped);
        EXPECT_TRUE(handed.vertices.empty());
        EXPECT_TRUE(handed.triangles.empty());
        ExpectSame(copied, moved);
        scene().DestroyNow(copied->sceneObject());
        scene().DestroyNow(moved->sceneObject());
    }
}

// A chunk's walkable transparent list (A) merged with its opaque list (B): B's
// indices count from B's own first vertex, and each list is checked against its own length.
TEST_F(MeshColliderBuild, TwoListsMergeTheSameByMoveAndByCopy) {
    const BlockMesh a = BlockMesh().Block(0, 0, 0);   // 24 vertices
    const BlockMesh b = BlockMesh().Block(4, 2, 3);   // 24 vertices, in B's own numbering
    struct Case {
        const char* what;
        std::vector<int> extraA, extraB;
        int badVertexB;
        std::size_t kept, dropped;
    };
    const Case cases[] = {
        {"clean", {}, {}, -1, 24, 0},
        {"A points into B's vertices", {0, 1, 30}, {}, -1, 24, 1},
        {"B points past its own end", {}, {0, 1, 24}, -1, 24, 1},
        {"B negative", {}, {-3, 1, 2}, -1, 24, 1},
        {"partial triangles in both", {5}, {5, 6}, -1, 24, 2},
        {"a NaN vertex in B", {}, {}, 4, 22, 2},  // the first corner of its bottom face
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lists la{a.vertices, a.triangles}, lb{b.vertices, b.triangles};
        la.triangles.insert(la.triangles.end(), c.extraA.begin(), c.extraA.end());
        lb.triangles.insert(lb.triangles.end(), c.extraB.begin(), c.extraB.end());
        if (c.badVertexB >= 0) lb.vertices[std::size_t(c.badVertexB)].x = kNaN;

        MeshCollider* copied = Collider("copied", kCopyLayer);
        MeshCollider* moved = Collider("moved", kMoveLayer);
        LogCapture copyLog;
        copied->SetMesh(la.vertices, la.triangles, lb.vertices, lb.triangles);
        EXPECT_EQ(copied->TriangleCount(), c.kept);
        EXPECT_EQ(DroppedIn(copyLog), c.dropped);
        LogCapture moveLog;
        Lists handed = la;
        const Lists keptB = lb;
        moved->SetMesh(std::move(handed.vertices), std::move(handed.triangles), lb.vertices, lb.triangles);
        EXPECT_EQ(moved->TriangleCount(), c.kept);
        EXPECT_EQ(DroppedIn(moveLog), c.dropped);
        EXPECT_TRUE(handed.vertices.empty());
        EXPECT_TRUE(handed.triangles.empty());
        EXPECT_EQ(lb.vertices.size(), keptB.vertices.size());  // B is only read
        EXPECT_EQ(lb.triangles, keptB.triangles);
        ExpectSame(copied, moved);

        // A's triangles come first, then B's, placed where B's vertices are.
        const auto corners = Corners(moved);
        ASSERT_GE(corners.size(), 3u);
        EXPECT_TRUE(SameBits(corners[0], a.vertices[std::size_t(a.triangles[0])]));
        EXPECT_TRUE(SameBits(corners.back(), b.vertices[std::size_t(b.triangles.back())]));
        RayHit hit;
        ASSERT_TRUE(Physics::Raycast({4.1f, 10, 3.2f}, Vec3::down, hit, 20.0f, Layers::Mask(kMoveLayer)));
        EXPECT_EQ(hit.point.y, 2.5f);
        scene().DestroyNow(copied->sceneObject());
        scene().DestroyNow(moved->sceneObject());
    }
}

// A collider rebuilt by move again and again, as a chunk's is, hands back storage
// that is empty each time and keeps only the latest mesh.
TEST_F(MeshColliderBuild, RepeatedMovesKeepOnlyTheLatestMesh) {
    MeshCollider* m = Collider("chunk", kMoveLayer);
    Lists lists;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const BlockMesh mesh = BlockMesh().Cells(BlockMesh::Fill(0, i, 0, i % 2, 0, 1));
        lists.vertices.insert(lists.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        lists.triangles.insert(lists.triangles.end(), mesh.triangles.begin(), mesh.triangles.end());
        m->SetMesh(std::move(lists.vertices), std::move(lists.triangles));
        EXPECT_TRUE(lists.vertices.empty());
        EXPECT_TRUE(lists.triangles.empty());
        EXPECT_EQ(m->TriangleCount(), mesh.triangles.size() / 3);
        // Both ends of the row show the new top (a tall row before a flat one must not linger).
        for (float x : {0.1f, float(i) + 0.1f}) {
            RayHit hit;
            ASSERT_TRUE(Physics::Raycast({x, 10, 0.2f}, Vec3::down, hit, 20.0f, Layers::Mask(kMoveLayer)));
            EXPECT_EQ(hit.point.y, float(i % 2) + 0.5f);
        }
        EXPECT_FALSE(Physics::Raycast({float(i) + 1.1f, 10, 0.2f}, Vec3::down, 20.0f, Layers::Mask(kMoveLayer)));
    }
}

}  // namespace
}  // namespace emberloft::test
