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

    /// Rays straight at every triangle's corners and edge midpoints, where two
    /// triangles meet and the one reported first must be the same; and sphere casts.
    void ExpectSameOnEdges(const MeshCollider* want, const MeshCollider* got) {
        const auto corners = Corners(want);
        const Vector3 dirs[] = {Vec3::down, Math::Normalized(Vector3(0.3f, -1, 0.2f)), Vec3::forward, Vec3::left};
        for (std::size_t t = 0; t < corners.size() / 3; ++t) {
            const Vector3* c = &corners[3 * t];
            const Vector3 targets[] = {c[0], (c[0] + c[1]) * 0.5f, (c[0] + c[2]) * 0.5f, (c[1] + c[2]) * 0.5f};
            for (const Vector3& target : targets)
                for (const Vector3& d : dirs) {
                    RayHit ha, hb;
                    const bool ga = Physics::Raycast(target - d * 3.0f, d, ha, 10.0f, Layers::Mask(kCopyLayer));
                    const bool gb = Physics::Raycast(target - d * 3.0f, d, hb, 10.0f, Layers::Mask(kMoveLayer));
                    ASSERT_EQ(ga, gb) << "triangle " << t;
                    if (!ga) continue;
                    EXPECT_EQ(ha.triangleIndex, hb.triangleIndex) << "triangle " << t;
                    EXPECT_TRUE(SameBits(ha.point, hb.point)) << "triangle " << t;
                    EXPECT_TRUE(SameBits(ha.normal, hb.normal)) << "triangle " << t;
                    RayHit sa, sb;
                    const bool ca = Physics::SphereCast(target - d * 3.0f, 0.3f, d, sa, 10.0f, Layers::Mask(kCopyLayer));
                    const bool cb = Physics::SphereCast(target - d * 3.0f, 0.3f, d, sb, 10.0f, Layers::Mask(kMoveLayer));
                    ASSERT_EQ(ca, cb) << "triangle " << t;
                    if (!ca) continue;
                    EXPECT_TRUE(SameBits(sa.point, sb.point)) << "triangle " << t;
                    EXPECT_EQ(sa.distance, sb.distance) << "triangle " << t;
                }
        }
    }
};

// Separate quads (as chunk meshes are) are read without an index list. Whatever the
// form, the collider must keep what the general path keeps from the same triangles:
// the reference gets one unused vertex more, which makes its list no quad list.
TEST_F(MeshColliderBuild, QuadListsKeepWhatTheGeneralPathKeeps) {
    auto turned = [](BlockMesh m, float degrees) {
        const Quaternion q = glm::angleAxis(glm::radians(degrees), Vector3(0, 1, 0));
        for (Vector3& v : m.vertices) v = q * v + Vector3(0.25f, 0, -0.5f);
        return m;
    };
    auto cards = [] {
        // Crossed cards like a plant's, and a trapezoid whose two triangles have
        // different low corners.
        BlockMesh m;
        for (int x = 0; x < 4; ++x) {
            const float fx = float(x);
            m.Quad({fx - 0.5f, 0, -0.5f}, {fx - 0.5f, 1, -0.5f}, {fx + 0.5f, 1, 0.5f}, {fx + 0.5f, 0, 0.5f});
            m.Quad({fx - 0.5f, 0, 0.5f}, {fx - 0.5f, 1, 0.5f}, {fx + 0.5f, 1, -0.5f}, {fx + 0.5f, 0, -0.5f});
        }
        m.Quad({0, 2, 0}, {3, 2, 0}, {2, 2, 1}, {-1.5f, 2, 2});
        return m;
    };
    struct Case {
        const char* what;
        BlockMesh mesh;
        int badVertex;  // made NaN, or -1
        std::size_t dropped;
    };
    const Case cases[] = {
        {"terrain", BlockMesh().Cells(BlockMesh::Fill(-2, 4, 0, 1, -1, 3)), -1, 0},
        {"crossed cards and a trapezoid", cards(), -1, 0},
        {"turned blocks", turned(BlockMesh().Cells(BlockMesh::Fill(0, 2, 0, 0, 0, 1)), 30.0f), -1, 0},
        {"a NaN corner shared by both triangles", BlockMesh().Cells(BlockMesh::Fill(0, 3, 0, 0, 0, 0)), 8, 2},
        {"a NaN corner of one triangle", BlockMesh().Cells(BlockMesh::Fill(0, 3, 0, 0, 0, 0)), 13, 1},
        {"nothing", BlockMesh(), -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BlockMesh mesh = c.mesh;
        if (c.badVertex >= 0) mesh.vertices[std::size_t(c.badVertex)].z = kNaN;
        Lists general{mesh.vertices, mesh.triangles};
        general.vertices.push_back(Vector3(0));
        MeshCollider* reference = Collider("general", kCopyLayer);
        LogCapture referenceLog;
        reference->SetMesh(general.vertices, general.triangles);
        EXPECT_EQ(DroppedIn(referenceLog), c.dropped);
        EXPECT_EQ(reference->TriangleCount(), mesh.triangles.size() / 3 - c.dropped);

        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(form);
            MeshCollider* quads = Collider("quads", kMoveLayer);
            LogCapture log;
            Lists handed{mesh.vertices, mesh.triangles};
            if (form == 0) quads->SetQuads(mesh.vertices);
            if (form == 1) quads->SetMesh(mesh.vertices, mesh.triangles);
            if (form == 2) quads->SetMesh(std::move(handed.vertices), std::move(handed.triangles));
            EXPECT_EQ(DroppedIn(log), c.dropped);
            ExpectSame(reference, quads);
            ExpectSameOnEdges(reference, quads);
            scene().DestroyNow(quads->sceneObject());
        }
        scene().DestroyNow(reference->sceneObject());
    }
}

// A chunk's walkable transparent quads (A) before its opaque quads (B), and vertices
// that make no whole quad.
TEST_F(MeshColliderBuild, TwoQuadListsMergeAsTheGeneralPathMergesThem) {
    const BlockMesh a = BlockMesh().Cells(BlockMesh::Fill(0, 1, 1, 1, 0, 0));
    const BlockMesh b = BlockMesh().Cells(BlockMesh::Fill(-1, 2, 0, 0, -1, 1));
    MeshCollider* reference = Collider("general", kCopyLayer);
    Lists ga{a.vertices, a.triangles}, gb{b.vertices, b.triangles};
    ga.vertices.push_back(Vector3(0));
    gb.vertices.push_back(Vector3(0));
    reference->SetMesh(ga.vertices, ga.triangles, gb.vertices, gb.triangles);
    MeshCollider* quads = Collider("quads", kMoveLayer);
    LogCapture log;
    quads->SetQuads(a.vertices, b.vertices);
    EXPECT_EQ(DroppedIn(log), 0u);
    ExpectSame(reference, quads);
    ExpectSameOnEdges(reference, quads);

    // Up to three vertices past the last quad make one partial triangle.
    for (std::size_t extra = 1; extra <= 3; ++extra) {
        SCOPED_TRACE(extra);
        std::vector<Vector3> va = a.vertices, vb = b.vertices;
        va.insert(va.end(), extra, Vector3(7, 7, 7));
        LogCapture partialLog;
        quads->SetQuads(va, vb);
        EXPECT_EQ(DroppedIn(partialLog), 1u);
        ExpectSame(reference, quads);
        vb.insert(vb.end(), extra, Vector3(7, 7, 7));
        LogCapture bothLog;
        quads->SetQuads(va, vb);
        EXPECT_EQ(DroppedIn(bothLog), 2u);
        ExpectSame(reference, quads);
    }
}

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

// A chunk's collider is rebuilt at every block change: storage follows what the mesh
// needs, neither kept from a larger mesh nor doubled when it grows by a face.
TEST_F(MeshColliderBuild, StorageFollowsTheMeshSize) {
    MeshCollider* m = Collider("chunk", kMoveLayer);
    const BlockMesh big = BlockMesh().Cells(BlockMesh::Fill(0, 9, 0, 3, 0, 9));
    const BlockMesh small = BlockMesh().Block(0, 0, 0);
    struct Step {
        const char* what;
        const BlockMesh* mesh;
        std::size_t extraQuads;  // copies of the mesh's first quad appended
    };
    const Step steps[] = {{"big", &big, 0}, {"small", &small, 0}, {"big again", &big, 0},
                          {"one quad more", &big, 1}, {"a few more", &big, 5}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        std::vector<Vector3> v = st.mesh->vertices;
        for (std::size_t q = 0; q < st.extraQuads; ++q) v.insert(v.end(), v.begin(), v.begin() + 4);
        m->SetQuads(v);
        ASSERT_EQ(m->TriangleCount(), v.size() / 2);
        // The vertices and one grid entry per quad at the least; a grid of at most
        // 65 x 65 cells, and a little spare room, at the most.
        const std::size_t least = v.size() * sizeof(Vector3) + v.size() / 4 * sizeof(int);
        EXPECT_GE(m->HeapBytes(), least);
        EXPECT_LE(m->HeapBytes(), least + least / 8 + 66 * 66 * sizeof(int) + 1024);
    }
}

}  // namespace
}  // namespace emberloft::test
