// Face geometry, atlas mapping, face culling and the mesh accumulator.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "VoxelFixture.h"
#include "world/BlockAir.h"
#include "world/BlockGrid.h"
#include "world/BlockNull.h"
#include "world/MeshData.h"

namespace emberloft::test {
namespace {

using Dir = Block::Direction;
using VmVoxel::Chunk;

/// A block with a chosen tile per face.
class TiledBlock : public Block {
public:
    // A face missing from the map gets tile (0, 0), so a test sets just the faces it looks at.
    std::map<Dir, Tile> tiles;
    Tile TexturePosition(Direction d) override {
        // Looks up with find, not with operator[], so asking for a face never adds an entry to the
        // map.
        auto it = tiles.find(d);
        return it == tiles.end() ? Tile{0, 0} : it->second;
    }
};

/// Solid toward exactly one side.
class OneSidedBlock : public Block {
public:
    explicit OneSidedBlock(Dir side) : side_(side) {}
    // The direction is a side of this block, not of the block that asks: the block to its west has
    // to ask about west to learn whether its own east face is covered.
    bool IsSolid(Direction d) override { return d == side_; }

private:
    Dir side_;
};

// The side of one atlas tile in texture units: sixty tiles fill 0 to 1. Tile rows count down from
// the top while v grows upward, so row r has its bottom edge at (59 - r) * kTile.
constexpr float kTile = 1.0f / 60.0f;

// The tolerance absorbs float rounding in the sums. Tests that need the exact bits use SameBits
// instead.
void ExpectNear(const Vector2& a, const Vector2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
}
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
}

/// The outward normal of quad q (triangle 0-1-2 runs clockwise seen from outside).
Vector3 QuadNormal(const std::vector<Vector3>& v, std::size_t q) {
    // Uses three of the four corners, so a misplaced fourth goes unseen here. For an up face of a
    // unit cube, b - a is (1, 0, 0) and c - a is (1, 0, -1), whose cross product is (0, 1, 0).
    const Vector3 a = v[q * 4], b = v[q * 4 + 1], c = v[q * 4 + 2];
    return Math::Normalized(glm::cross(b - a, c - a));
}

// The directions a mesh faces, as whole numbers so that they compare exactly. Two quads facing the
// same way count once, so the size is a number of directions, not of quads. It suits axis-aligned
// faces, whose normals round to -1, 0 or 1.
std::set<std::tuple<int, int, int>> Normals(const std::vector<Vector3>& v) {
    std::set<std::tuple<int, int, int>> out;
    for (std::size_t q = 0; q < v.size() / 4; ++q) {
        const Vector3 n = QuadNormal(v, q);
        out.insert({Math::RoundInt(n.x), Math::RoundInt(n.y), Math::RoundInt(n.z)});
    }
    return out;
}

TEST(BlockFaces, CornersInTheOrderOfTheFaceTable) {
    using FaceOp = MeshData& (Block::*)(VmVoxel::Chunk*, int, int, int, MeshData&);
    Block b;
    b.halfVoxSizeX = 0.25f;  // distinct extents show which one each axis uses
    b.halfVoxSizeY = 0.4f;
    // The cell's coordinates are the centre of the box, and h serves both x and z: here x runs
    // from 1.75 to 2.25, y from 2.6 to 3.4 and z from 3.75 to 4.25.
    const float x = 2, y = 3, z = 4, h = 0.25f, v = 0.4f;
    struct Case {
        const char* face;
        FaceOp op;
        Vector3 corners[4];
    };
    // The order within a row matters as much as the positions: texture coordinates are matched to
    // corners by index, and the winding follows from it.
    const Case cases[] = {
        {"up", &Block::FaceDataUp, {{x - h, y + v, z + h}, {x + h, y + v, z + h}, {x + h, y + v, z - h}, {x - h, y + v, z - h}}},
        {"down", &Block::FaceDataDown, {{x - h, y - v, z - h}, {x + h, y - v, z - h}, {x + h, y - v, z + h}, {x - h, y - v, z + h}}},
        {"north", &Block::FaceDataNorth, {{x + h, y - v, z + h}, {x + h, y + v, z + h}, {x - h, y + v, z + h}, {x - h, y - v, z + h}}},
        {"east", &Block::FaceDataEast, {{x + h, y - v, z - h}, {x + h, y + v, z - h}, {x + h, y + v, z + h}, {x + h, y - v, z + h}}},
        {"south", &Block::FaceDataSouth, {{x - h, y - v, z - h}, {x - h, y + v, z - h}, {x + h, y + v, z - h}, {x + h, y - v, z - h}}},
        {"west", &Block::FaceDataWest, {{x - h, y - v, z + h}, {x - h, y + v, z + h}, {x - h, y + v, z - h}, {x - h, y - v, z - h}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        MeshData md;
        // Two vertices already present: the quad's indices must follow them.
        md.AddVertex({9, 9, 9});
        md.AddVertex({9, 9, 8});
        // The chunk is null, so a face operation must get by with the coordinates and the block's
        // own extents.
        MeshData& out = (b.*c.op)(nullptr, 2, 3, 4, md);
        EXPECT_EQ(&out, &md);
        ASSERT_EQ(md.vertices.size(), 6u);
        for (std::size_t i = 0; i < 4; ++i) ExpectNear(md.vertices[2 + i], c.corners[i]);
        // The quad's triangles 0-1-2 and 0-2-3, moved up by the two vertices that were there
        // first.
        EXPECT_EQ(md.triangles, (std::vector<int>{2, 3, 4, 2, 4, 5}));
        // The two loose vertices brought no texture coordinates, so this list counts the quad's
        // corners alone.
        EXPECT_EQ(md.uv.size(), 4u);
        EXPECT_EQ(md.colliderVertices.size(), 6u);
        EXPECT_EQ(md.colliderTriangles, (std::vector<int>{2, 3, 4, 2, 4, 5}));
    }
}

TEST(BlockFaces, EveryFaceIsClockwiseSeenFromOutside) {
    Block b;
    MeshData md;
    b.FaceDataUp(nullptr, 0, 0, 0, md);
    b.FaceDataDown(nullptr, 0, 0, 0, md);
    b.FaceDataNorth(nullptr, 0, 0, 0, md);
    b.FaceDataEast(nullptr, 0, 0, 0, md);
    b.FaceDataSouth(nullptr, 0, 0, 0, md);
    b.FaceDataWest(nullptr, 0, 0, 0, md);
    // In the order of the calls above, since quad q begins at vertex q * 4 of the shared mesh.
    const Vector3 expected[] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    for (std::size_t q = 0; q < 6; ++q) {
        SCOPED_TRACE(q);
        ExpectNear(QuadNormal(md.vertices, q), expected[q]);
        // The second triangle (0, 2, 3) faces the same way.
        const Vector3 a = md.vertices[q * 4], c = md.vertices[q * 4 + 2], d = md.vertices[q * 4 + 3];
        // A wrong fourth corner could turn this half of the quad over while the first triangle
        // still passes.
        ExpectNear(Math::Normalized(glm::cross(c - a, d - a)), expected[q]);
    }
}

TEST(BlockFaces, AtlasCellsMapToTextureRectangles) {
    struct Case {
        Block::Tile tile;
        float L, B;  // left and bottom edges
    };
    // Worked for the third row: column 6 starts at 6/60, and row 19 from the top has 59 - 19 = 40
    // rows below it, so its bottom edge is 40/60.
    const Case cases[] = {
        {{0, 0}, 0.0f, 59 * kTile},           // top-left cell
        {{59, 59}, 59 * kTile, 0.0f},         // bottom-right cell
        {{6, 19}, 6 * kTile, 40 * kTile},
        {{42, 0}, 42 * kTile, 59 * kTile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile.x << "," << c.tile.y);
        TiledBlock b;
        b.tiles[Dir::east] = c.tile;
        const auto uv = b.FaceUVs(Dir::east);
        // The corners run bottom right, top right, top left, bottom left. This must stay in step
        // with the corner order of the faces, or the texture turns or mirrors.
        ExpectNear(uv[0], {c.L + kTile, c.B});
        ExpectNear(uv[1], {c.L + kTile, c.B + kTile});
        ExpectNear(uv[2], {c.L, c.B + kTile});
        ExpectNear(uv[3], {c.L, c.B});
    }
    // Tile (0, 0) spans u 0..1/60 and v 59/60..1 exactly, without inset.
    TiledBlock b;
    // No tile is set for this block, so the lookup falls back to (0, 0).
    const auto uv = b.FaceUVs(Dir::up);
    EXPECT_FLOAT_EQ(uv[2].x, 0.0f);
    EXPECT_FLOAT_EQ(uv[1].y, 1.0f);
    EXPECT_FLOAT_EQ(Block::tileSizeX, 0.016666668f);
    // The row from which v is counted back: row 0 starts at 59/60 and row 59 at 0.
    EXPECT_EQ(Block::tilesInTextureY, 59);
}

TEST(BlockFaces, EachFaceTakesTheUVsOfItsOwnDirection) {
    TiledBlock b;
    // No two faces share a column or a row, so an operation that took another face's tile would
    // show in both u and v.
    b.tiles = {{Dir::up, {1, 2}}, {Dir::down, {3, 4}}, {Dir::north, {5, 6}},
               {Dir::east, {7, 8}}, {Dir::south, {9, 10}}, {Dir::west, {11, 12}}};
    using FaceOp = MeshData& (Block::*)(VmVoxel::Chunk*, int, int, int, MeshData&);
    const std::pair<FaceOp, Dir> faces[] = {{&Block::FaceDataUp, Dir::up},       {&Block::FaceDataDown, Dir::down},
                                            {&Block::FaceDataNorth, Dir::north}, {&Block::FaceDataEast, Dir::east},
                                            {&Block::FaceDataSouth, Dir::south}, {&Block::FaceDataWest, Dir::west}};
    for (auto [op, d] : faces) {
        MeshData md;
        (b.*op)(nullptr, 0, 0, 0, md);
        // Compares with FaceUVs, not with numbers: the atlas test covers the mapping itself, and
        // this one just the choice of direction.
        const auto expected = b.FaceUVs(d);
        ASSERT_EQ(md.uv.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) ExpectNear(md.uv[i], expected[i]);
    }
}

TEST(BlockTile, YReadsAndWritesTheRow) {
    Block::Tile t{3, 4};
    EXPECT_EQ(t.Y(), 4);
    // Y() hands out a reference, so the assignment reaches the field y.
    t.Y() = 9;
    EXPECT_EQ(t.y, 9);
    // West lies five columns to the right of the strip's start, in the same row.
    EXPECT_EQ(Block::StripTile(12, 7, Dir::west), (Block::Tile{17, 7}));
}

TEST(MeshDataTest, TrianglesFollowTheCollisionListWhenItIsShorter) {
    MeshData md;
    md.AddVertex({0, 0, 0});
    // Both lists hold one vertex at this point, so the index needs no shift.
    md.AddTriangle(0);
    EXPECT_EQ(md.triangles, std::vector<int>{0});
    EXPECT_EQ(md.colliderTriangles, std::vector<int>{0});

    // Two render-only vertices: render index 3 is collision index 1.
    md.useRenderDataForCol = false;
    md.AddVertex({1, 0, 0});
    md.AddVertex({2, 0, 0});
    // With the flag off the triangle goes to the render list alone.
    md.AddTriangle(1);
    md.useRenderDataForCol = true;
    // The flag is on again before this vertex is added, so the vertex exists in both lists and the
    // triangle below has a collision vertex to point at.
    md.AddVertex({3, 0, 0});
    md.AddTriangle(3);
    EXPECT_EQ(md.vertices.size(), 4u);
    EXPECT_EQ(md.colliderVertices.size(), 2u);
    EXPECT_EQ(md.triangles, (std::vector<int>{0, 1, 3}));
    // The render list is two vertices longer than the collision list (4 against 2), so index 3
    // becomes 3 - 2 = 1.
    EXPECT_EQ(md.colliderTriangles, (std::vector<int>{0, 1}));
}

TEST(MeshDataTest, QuadTrianglesUseTheLastFourOfEachList) {
    MeshData md;
    md.useRenderDataForCol = false;
    for (int i = 0; i < 4; ++i) md.AddVertex({float(i), 0, 0});
    md.useRenderDataForCol = true;
    for (int i = 0; i < 4; ++i) md.AddVertex({float(i), 1, 0});
    // The render list has eight vertices and the collision list four, so the last four start at 4
    // in one and at 0 in the other.
    md.AddQuadTriangles();
    EXPECT_EQ(md.triangles, (std::vector<int>{4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(md.colliderTriangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

// A mesh whose collision lists follow its render lists must end with the lists the
// plain appends give, whatever mix of colliding and render-only geometry it got.
TEST(MeshDataTest, CollisionListsFollowingTheRenderListsComeOutTheSame) {
    using Step = std::function<void(MeshData&)>;
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Numbers the quads, so that each lands at its own x and a swapped or repeated quad shows in
    // the comparison.
    int k = 0;
    auto quad = [&uvs, &k](MeshData& md) {
        const float f = float(k++);
        const Vector3 normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        md.AppendQuad({f, 0, 0}, {f, 1, 0}, {f + 1, 1, 0}, {f + 1, 0, 0}, uvs, normals);
    };
    const Step collide = [](MeshData& md) { md.useRenderDataForCol = true; };
    const Step renderOnly = [](MeshData& md) { md.useRenderDataForCol = false; };
    const Step vertexAndTriangle = [](MeshData& md) {
        md.AddVertex({7, 7, 7});
        // Refers to the vertex just added by its render index; AddTriangle works out the collision
        // index when the two lists differ in length.
        md.AddTriangle(int(md.vertices.size()) - 1);
    };
    const Step fourAndQuadTriangles = [](MeshData& md) {
        for (int i = 0; i < 4; ++i) md.AddVertex({float(i), 2, 0});
        md.AddQuadTriangles();
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"colliding quads only", {quad, quad, quad}},
        {"a render-only quad in the middle", {quad, renderOnly, quad, collide, quad}},
        {"render-only from the start", {renderOnly, quad, collide, quad}},
        {"single vertices and triangles", {quad, vertexAndTriangle, renderOnly, vertexAndTriangle, collide, quad}},
        {"quad triangles after loose vertices", {fourAndQuadTriangles, renderOnly, fourAndQuadTriangles, collide, quad}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshData plain, following;
        // Must come before any geometry, because the mode starts on empty lists alone.
        following.ColliderFollowsRender();
        for (MeshData* md : {&plain, &following}) {
            // The counter is shared by both meshes; without the reset the second would get its
            // quads at other positions than the first.
            k = 0;
            for (const Step& s : c.steps) s(*md);
        }
        // The comparisons below read the collider fields directly, so the lists must be written
        // out first.
        following.WriteColliderLists();
        EXPECT_EQ(following.vertices, plain.vertices);
        EXPECT_EQ(following.triangles, plain.triangles);
        EXPECT_EQ(following.uv, plain.uv);
        EXPECT_EQ(following.colliderVertices, plain.colliderVertices);
        EXPECT_EQ(following.colliderTriangles, plain.colliderTriangles);
        // Writing again changes nothing, nor do later plain appends diverge.
        following.WriteColliderLists();
        // The counter moves on between these two calls, so the new quads lie at different x. That
        // is why the collider vertices below are compared by number and not by value, while the
        // triangles can still be equal.
        quad(plain), quad(following);
        EXPECT_EQ(following.colliderTriangles, plain.colliderTriangles);
        EXPECT_EQ(following.colliderVertices.size(), plain.colliderVertices.size());
    }
    // Lists already holding geometry are not followed: the mode does not start.
    MeshData started;
    quad(started);
    started.ColliderFollowsRender();
    quad(started);
    // Two quads of four vertices, there without a call to WriteColliderLists: both were appended
    // directly.
    EXPECT_EQ(started.colliderVertices.size(), 8u);
}

// The bytes of two lists, so that -0 and 0 or two NaNs are told apart.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // Two empty lists are equal without a call to memcmp, which must not be given the null pointer
    // that data() may return for an empty vector.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A fixed shape appended in one step gives exactly the lists of one AppendQuad per
// quad at the moved corners, in every mode of the collision lists and however many
// quads it has (the short and the long ones take other paths).
TEST(MeshDataTest, AShapeAtOnceGivesTheListsOfItsQuadsOneByOne) {
    const Vector2 uvs[4] = {{0.25f, 0.5f}, {0.25f, 0.75f}, {0.0f, 0.75f}, {0.0f, 0.5f}};
    std::vector<Vector3> corners, normals;
    // Eighty corners, enough for the longest case of twenty quads. Shorter cases use the front of
    // the list.
    for (int i = 0; i < 20 * 4; ++i) {
        // Values whose sums with the offset round, and a negative zero.
        corners.push_back({-0.5f + 1.0f / 3.0f * float(i % 7), i % 5 == 0 ? -0.0f : 0.1f * float(i), -1.0f / 6.0f});
        // Not real normals: i = 4 gives (0, 0, 0). They must come through as given, neither
        // normalised nor recomputed.
        normals.push_back({float(i % 3) - 1.0f, 0.0f, float(i % 2)});
    }
    const Vector3 offset{7.0f, 31.0f, -3.0f};
    struct Case {
        const char* what;
        int count;
        bool following;  // the collision lists follow the render lists
        bool collide;    // useRenderDataForCol
    };
    const Case cases[] = {
        {"one quad, following", 1, true, true},
        {"two quads, following", 2, true, true},
        {"three quads, following", 3, true, true},
        {"sixteen quads, following", 16, true, true},
        {"twenty quads, following", 20, true, true},
        {"three quads, lists of their own", 3, false, true},
        {"three quads, render only, following", 3, true, false},
        {"three quads, render only, lists of their own", 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshData one, all;
        for (MeshData* md : {&one, &all}) {
            if (c.following) md->ColliderFollowsRender();
            // Something there already, so the indices start past it.
            md->useRenderDataForCol = true;
            md->AppendQuad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, uvs, normals.data());
            // Set after the first quad, so a render-only case still has four collision vertices,
            // and its lists end up with different lengths.
            md->useRenderDataForCol = c.collide;
        }
        for (int q = 0; q < c.count; ++q) {
            const Vector3* p = corners.data() + q * 4;
            // The offset is added to each corner in float before the append, and the one-step path
            // must round the same way to give equal bits.
            one.AppendQuad(offset + p[0], offset + p[1], offset + p[2], offset + p[3], uvs, normals.data() + q * 4);
        }
        all.AppendShape(offset, corners.data(), normals.data(), c.count, uvs);
        // The quad that was there first plus the shape: three quads give 4 + 12 = 16 vertices.
        EXPECT_EQ(all.vertices.size(), std::size_t(4 + 4 * c.count));
        EXPECT_TRUE(SameBits(all.vertices, one.vertices));
        EXPECT_TRUE(SameBits(all.triangles, one.triangles));
        EXPECT_TRUE(SameBits(all.uv, one.uv));
        EXPECT_TRUE(SameBits(all.normals, one.normals));
        EXPECT_EQ(all.NormalsComplete(), one.NormalsComplete());
        EXPECT_EQ(all.CollisionFollowsRender(), one.CollisionFollowsRender());
        // Read through the accessors, so the result can be compared in either mode without writing
        // the lists out first.
        EXPECT_TRUE(SameBits(all.CollisionVertices(), one.CollisionVertices()));
        EXPECT_TRUE(SameBits(all.CollisionTriangles(), one.CollisionTriangles()));
    }
}

// The cube's faces added in one step give the lists of the face operations called
// one by one in the culling order, for every set of faces, for thin boxes and for
// boxes too thin for the fixed normals, in both modes of the collision lists.
TEST(BlockFaces, CubeFacesAtOnceGiveTheFaceOperationsLists) {
    using Op = MeshData& (Block::*)(VmVoxel::Chunk*, int, int, int, MeshData&);
    // The array fixes the order in which faces are appended, while the bit of a face comes from
    // the value of its direction. AddCubeFaces has to agree with both.
    const std::pair<Dir, Op> order[6] = {
        {Dir::up, &Block::FaceDataUp},       {Dir::down, &Block::FaceDataDown},
        {Dir::north, &Block::FaceDataNorth}, {Dir::east, &Block::FaceDataEast},
        {Dir::south, &Block::FaceDataSouth}, {Dir::west, &Block::FaceDataWest},
    };
    struct Case {
        const char* what;
        float h, v;
        bool following;
    };
    const Case cases[] = {
        {"plain cube", 0.5f, 0.5f, true},
        {"post", 0.1f, 0.5f, true},
        {"post, lists of their own", 0.1f, 0.5f, false},
        {"too thin for fixed normals", 0.005f, 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block b;
        b.halfVoxSizeX = c.h;
        b.halfVoxSizeY = c.v;
        // Six faces give 64 sets, from 0, where both meshes stay empty, to 63, the whole cube.
        for (unsigned open = 0; open < 64; ++open) {
            SCOPED_TRACE(open);
            MeshData one, all;
            for (MeshData* md : {&one, &all})
                if (c.following) md->ColliderFollowsRender();
            for (const auto& [d, op] : order)
                if (open & (1u << static_cast<int>(d))) (b.*op)(nullptr, 3, 5, -2, one);
            b.AddCubeFaces(all, open, 3, 5, -2);
            // Compared first because SameBits says just true or false; this shows the two sizes
            // when a face is missing or extra.
            EXPECT_EQ(all.vertices.size(), one.vertices.size());
            EXPECT_TRUE(SameBits(all.vertices, one.vertices));
            EXPECT_TRUE(SameBits(all.triangles, one.triangles));
            EXPECT_TRUE(SameBits(all.uv, one.uv));
            EXPECT_TRUE(SameBits(all.normals, one.normals));
            EXPECT_TRUE(SameBits(all.CollisionVertices(), one.CollisionVertices()));
            EXPECT_TRUE(SameBits(all.CollisionTriangles(), one.CollisionTriangles()));
        }
    }
}

// --- culling in a chunk

class BlockCulling : public VoxelTest {
protected:
    void SetUp() override {
        VoxelTest::SetUp();
        chunk = world->CreateChunk(0, 0, 0);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // chunk without checking it.
        ASSERT_NE(chunk, nullptr);
    }
    // Builds the mesh of one cell, given by its indices within the chunk. The cell must hold a
    // block, as the call goes through it. The mesh is new each time, so results do not pile up.
    MeshData Mesh(int x, int y, int z) {
        MeshData md;
        chunk->blocks[x][y][z]->BlockData(chunk, x, y, z, md);
        return md;
    }
    VmVoxel::Chunk* chunk = nullptr;
};

TEST_F(BlockCulling, AnIsolatedBlockGivesTheWholeCube) {
    Put(chunk, 5, 5, 5, std::make_shared<Block>());
    MeshData md;
    md.useRenderDataForCol = false;  // BlockData decides afresh
    chunk->blocks[5][5][5]->BlockData(chunk, 5, 5, 5, md);
    // Six faces of four corners, and below, two triangles of three indices for each face.
    EXPECT_EQ(md.vertices.size(), 24u);
    EXPECT_EQ(md.triangles.size(), 36u);
    EXPECT_EQ(md.uv.size(), 24u);
    EXPECT_EQ(md.colliderVertices.size(), 24u);
    EXPECT_EQ(md.colliderTriangles.size(), 36u);
    EXPECT_TRUE(md.useRenderDataForCol);
}

TEST_F(BlockCulling, ABlockSurroundedByPlainBlocksGivesNothing) {
    Put(chunk, 5, 5, 5, std::make_shared<Block>());
    const int d[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The six cells that share a face are enough; those touching at edges and corners stay empty.
    for (auto& o : d) Put(chunk, 5 + o[0], 5 + o[1], 5 + o[2], std::make_shared<Block>());
    EXPECT_TRUE(Mesh(5, 5, 5).vertices.empty());
}

TEST_F(BlockCulling, TheBottomRowShowsOnlyItsTop) {
    struct Case {
        const char* above;
        std::function<std::shared_ptr<Block>()> make;
        std::size_t quads;
    };
    const Case cases[] = {
        {"empty", [] { return nullptr; }, 1},
        {"air", [] { return std::make_shared<BlockAir>(); }, 1},
        {"plain", [] { return std::make_shared<Block>(); }, 0},
        {"null", [] { return std::make_shared<BlockNull>(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.above);
        Put(chunk, 4, 0, 4, std::make_shared<Block>());
        // Stored directly because the first case needs the cell above to be empty.
        chunk->StoreCell(4, 1, 4, c.make());
        const MeshData md = Mesh(4, 0, 4);
        // The sides and the bottom are missing although the cells beside the block are empty.
        // Stops here on a mismatch, since the next line reads the first quad.
        ASSERT_EQ(md.vertices.size(), c.quads * 4);
        if (c.quads == 1) ExpectNear(QuadNormal(md.vertices, 0), {0, 1, 0});
    }
}

TEST_F(BlockCulling, EachFaceAsksItsNeighbourAboutTheTouchingSide) {
    // Neighbour chunks on every side, so cells at the borders have real neighbours too.
    for (auto [x, y, z] : {std::tuple{-10, 0, 0}, {10, 0, 0}, {0, 0, -10}, {0, 0, 10}, {0, 70, 0}})
        ASSERT_NE(world->CreateChunk(x, y, z), nullptr);
    // Turns a world position into a cell of the chunk that holds it: x = -1 lies in the chunk at
    // -10, at index -1 - (-10) = 9. That chunk must exist, which the ones made above ensure for
    // every position used here.
    auto cell = [this](int wx, int wy, int wz) -> BlockCell& {
        Chunk* c = world->GetChunk(wx, wy, wz);
        return c->blocks[wx - c->worldPos.x][wy - c->worldPos.y][wz - c->worldPos.z];
    };
    // Neighbour offset, the face it hides, and the side of the neighbour that must be asked.
    struct Case {
        int dx, dy, dz;
        std::tuple<int, int, int> face;
        // The side opposite the hidden face: the block above is asked about its down side.
        Dir asked;
    };
    const Case cases[] = {
        {0, 1, 0, {0, 1, 0}, Dir::down},   {0, -1, 0, {0, -1, 0}, Dir::up},
        {0, 0, 1, {0, 0, 1}, Dir::south},  {1, 0, 0, {1, 0, 0}, Dir::west},
        {0, 0, -1, {0, 0, -1}, Dir::north}, {-1, 0, 0, {-1, 0, 0}, Dir::east},
    };
    // An inner cell, two corners of the chunk and the top layer.
    for (auto [x, y, z] : {std::tuple{5, 5, 5}, {0, 5, 0}, {9, 5, 9}, {5, 69, 5}}) {
        for (const auto& c : cases) {
            for (int s = 0; s < 6; ++s) {
                // Relies on the six directions having the values 0 to 5.
                const Dir side = static_cast<Dir>(s);
                SCOPED_TRACE(testing::Message() << "cell " << x << "," << y << "," << z << " offset " << c.dx << c.dy
                                                << c.dz << " solid side " << s);
                Put(chunk, x, y, z, std::make_shared<Block>());
                // The neighbour is solid on one side at a time, so a block that asked about a
                // wrong side would hide the face in the wrong round.
                cell(x + c.dx, y + c.dy, z + c.dz) = std::make_shared<OneSidedBlock>(side);
                const auto normals = Normals(Mesh(x, y, z).vertices);
                const bool hidden = side == c.asked;
                EXPECT_EQ(normals.size(), hidden ? 5u : 6u);
                // The count alone would also pass if a different face had vanished.
                EXPECT_EQ(normals.count(c.face), hidden ? 0u : 1u);
                // Emptied before the next round, or a leftover neighbour would hide a second face
                // when the offset changes.
                cell(x + c.dx, y + c.dy, z + c.dz).reset();
            }
        }
        chunk->StoreCell(x, y, z, nullptr);
    }
}

TEST_F(BlockCulling, NullHidesAndAirShows) {
    Put(chunk, 5, 5, 5, std::make_shared<Block>());
    Put(chunk, 6, 5, 5, std::make_shared<BlockNull>());
    Put(chunk, 4, 5, 5, std::make_shared<BlockAir>());
    const auto normals = Normals(Mesh(5, 5, 5).vertices);
    EXPECT_EQ(normals.count({1, 0, 0}), 0u);   // toward the null
    EXPECT_EQ(normals.count({-1, 0, 0}), 1u);  // toward the air
    // Just the face toward the null is gone; air counts the same as the four empty neighbours.
    EXPECT_EQ(normals.size(), 5u);
    // Neither draws anything itself.
    EXPECT_TRUE(Mesh(6, 5, 5).vertices.empty());
    EXPECT_TRUE(Mesh(4, 5, 5).vertices.empty());
}

TEST_F(BlockCulling, FacesAtTheBorderLookIntoTheNeighbourChunk) {
    Put(chunk, 9, 5, 5, std::make_shared<Block>());
    // No chunk to the east: an unloaded neighbour counts as open.
    EXPECT_EQ(Normals(Mesh(9, 5, 5).vertices).count({1, 0, 0}), 1u);
    // The chunk arrives after the block was placed and meshed once. The same block then hides its
    // face, so neighbours are looked up each time a mesh is built.
    VmVoxel::Chunk* east = world->CreateChunk(10, 0, 0);
    ASSERT_NE(east, nullptr);
    Put(east, 0, 5, 5, std::make_shared<Block>());
    EXPECT_EQ(Normals(Mesh(9, 5, 5).vertices).count({1, 0, 0}), 0u);
    // The same through a real rebuild (the rebuild's own neighbour lookup).
    chunk->UpdateChunkFromUser();
    // The block is the only one in its chunk, so the whole opaque mesh is its five remaining
    // faces.
    EXPECT_EQ(Quads(OpaqueMesh(chunk)), 5u);
}

// --- clouds

class FakeCloud : public VmVoxel::BlockGrid {
public:
    std::map<std::tuple<int, int, int>, std::shared_ptr<Block>> cells;
    std::shared_ptr<Block> GetBlock(int x, int y, int z) override {
        // A position with no entry gives null, which culling takes as open.
        auto it = cells.find({x, y, z});
        return it == cells.end() ? nullptr : it->second;
    }
};

TEST(BlockCloud, CloudsCullLikeChunksButHaveNoColliderNorBottomRow) {
    FakeCloud cloud;
    Block b;
    MeshData md;
    // The block is not in the cloud's own map; CloudData needs just the position to ask about the
    // neighbours. A chunk's bottom row would show the top alone, but here all six faces appear.
    b.CloudData(cloud, 0, 0, 0, md);  // y = 0 is not special in a cloud
    EXPECT_EQ(md.vertices.size(), 24u);
    EXPECT_TRUE(md.colliderVertices.empty());
    EXPECT_TRUE(md.colliderTriangles.empty());
    // CloudData turned the flag off itself, as a new mesh starts with it on.
    EXPECT_FALSE(md.useRenderDataForCol);

    cloud.cells[{0, 1, 0}] = std::make_shared<Block>();
    cloud.cells[{-1, 0, 0}] = std::make_shared<BlockAir>();
    MeshData md2;
    b.CloudData(cloud, 0, 0, 0, md2);
    const auto normals = Normals(md2.vertices);
    // The block above hides the top, while the air to the west hides nothing: six faces less one.
    EXPECT_EQ(normals.size(), 5u);
    EXPECT_EQ(normals.count({0, 1, 0}), 0u);
}

}  // namespace
}  // namespace emberloft::test
