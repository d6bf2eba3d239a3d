// From ray-cast hits on chunk colliders to cells, and block writes through hits and positions.
#include <gtest/gtest.h>

#include "VoxelFixture.h"
#include "blocks/BlockFlower.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RayHit.h"
#include "world/BlockAir.h"
#include "world/Terrain.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;

// Cells are centred on whole coordinates, so a boundary lies at one half. Exact halves go to the
// even cell: 2.5 gives 2 and 3.5 gives 4, and likewise -2.5 gives -2 and -3.5 gives -4.
TEST(TerrainPos, NearestCellWithHalvesToEven) {
    struct Case {
        Vector3 p;
        WorldPos cell;
    };
    const Case cases[] = {
        {{2.5f, 3.5f, -2.5f}, {2, 4, -2}}, {{0.4f, -0.6f, 9.49f}, {0, -1, 9}},
        {{-3.5f, 20.0f, 0.5f}, {-4, 20, 0}}, {{1.5f, -1.5f, 69.51f}, {2, -2, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
        EXPECT_EQ(Terrain::GetBlockPos(c.p), c.cell);
    }
}

// A coordinate exactly on a face belongs to two cells, so it is moved half a cell along the normal
// for the cell in front, or against it for the cell that was hit: 20.5 with normal 1 gives 21 or
// 20. Off a face, as at 4.2, or with a zero normal, it is returned unchanged.
TEST(TerrainPos, MoveWithinBlockOnlyOnFaces) {
    struct Case {
        float pos, norm;
        bool adjacent;
        float out;
    };
    const Case cases[] = {
        {20.5f, 1, true, 21.0f},  {20.5f, 1, false, 20.0f}, {3.5f, -1, true, 3.0f},   {3.5f, -1, false, 4.0f},
        {-3.5f, -1, true, -4.0f}, {-3.5f, -1, false, -3.0f}, {0.5f, 0, true, 0.5f},    {4.2f, 1, true, 4.2f},
        {-0.5f, 1, true, 0.0f},   {7.0f, 1, true, 7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << " n " << c.norm << (c.adjacent ? " adjacent" : ""));
        EXPECT_FLOAT_EQ(Terrain::MoveWithinBlock(c.pos, c.norm, c.adjacent), c.out);
    }
}

// Combines the two steps above: move along the normal, then round. On the south face, z -4.5 with
// normal -1 gives -4 for the hit cell and -5 for the one in front. In the edge row, x 2.5 has no
// normal part, so it is simply rounded to 2 in both answers.
TEST(TerrainPos, HitCellAndTheCellInFrontOfTheFace) {
    struct Case {
        Vector3 point, normal;
        WorldPos hitCell, adjacent;
    };
    const Case cases[] = {
        {{3, 20.5f, 4}, {0, 1, 0}, {3, 20, 4}, {3, 21, 4}},       // top face of (3, 20, 4)
        {{3.5f, 20, 4}, {1, 0, 0}, {3, 20, 4}, {4, 20, 4}},       // east face
        {{-3.5f, 20.2f, 4.1f}, {-1, 0, 0}, {-3, 20, 4}, {-4, 20, 4}},  // west face, negative x
        {{3.2f, 20.3f, -4.5f}, {0, 0, -1}, {3, 20, -4}, {3, 20, -5}},  // south face
        {{2.5f, 0.5f, 4}, {0, 1, 0}, {2, 0, 4}, {2, 1, 4}},  // on an edge: only the face's own axis moves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
        // The collider stays unset, since finding a cell needs just the point and the normal.
        RayHit hit;
        hit.point = c.point;
        hit.normal = c.normal;
        EXPECT_EQ(Terrain::GetBlockPos(hit, false), c.hitCell);
        EXPECT_EQ(Terrain::GetBlockPos(hit, true), c.adjacent);
    }
}

// Places one known block at (3, 20, 4) in a chunk at the origin, for the tests to hit and write
// around.
class AddressingTest : public VoxelTest {
protected:
    void SetUp() override {
        VoxelTest::SetUp();
        chunk = world->CreateChunk(0, 0, 0);
        stone = std::make_shared<Block>();
        Put(chunk, 3, 20, 4, stone);
        // Cleared after the setup, so that a flag found set later comes from the write under test.
        chunk->updateFromUser = false;
    }
    // By default this is a hit on the top face of the stone block. A null collider is allowed and
    // is one of the cases tested.
    RayHit Hit(Collider* c, Vector3 point = {3, 20.5f, 4}, Vector3 normal = {0, 1, 0}) {
        RayHit h;
        h.point = point;
        h.normal = normal;
        h.collider = c;
        return h;
    }
    Chunk* chunk = nullptr;
    std::shared_ptr<Block> stone;
};

TEST_F(AddressingTest, ARealRayOnTheChunkColliderFindsTheBlock) {
    // Builds the chunk's collider from its blocks; the ray has nothing to hit before that.
    chunk->UpdateChunkFromUser();
    RayHit hit;
    // Goes straight down from y 30 with a reach of 20, so it ends at y 10, well below the block's
    // top at 20.5.
    ASSERT_TRUE(Physics::Raycast(Vector3(3.1f, 30, 4.2f), Vector3(0, -1, 0), hit, 20.0f));
    EXPECT_NEAR(hit.point.y, 20.5f, 1e-4f);
    EXPECT_EQ(Terrain::GetBlockPos(hit, false), WorldPos(3, 20, 4));
    // Compares shared pointers, so it must be the very block that was stored, not an equal one.
    EXPECT_EQ(Terrain::GetBlock(hit, false), stone);
    // Reading the cell in front gives what is there: nothing yet.
    EXPECT_EQ(Terrain::GetBlock(hit, true), nullptr);
}

// A collider that belongs to no chunk, or no collider, is a normal result of aiming: reads answer
// null and writes answer false.
TEST_F(AddressingTest, HitsOnObjectsWithoutAChunkAnswerNothing) {
    auto* other = host->scene().CreateObject("Rock");
    auto* col = other->CreateComponent<MeshCollider>();
    EXPECT_EQ(Terrain::GetBlock(Hit(col)), nullptr);
    EXPECT_FALSE(Terrain::SetBlock(Hit(col), std::make_shared<Block>()));
    EXPECT_FALSE(Terrain::SetBlockFromUser(Hit(col), std::make_shared<Block>()));
    EXPECT_EQ(Terrain::GetBlock(Hit(nullptr)), nullptr);
    EXPECT_FALSE(Terrain::SetBlockFromUser(Hit(nullptr), std::make_shared<Block>()));
}

// Plants get a collider of their own on a separate object. GetBlock and SetBlock find no chunk
// from it, while SetBlockFromUser does, which lets a player aim at a plant and replace it.
TEST_F(AddressingTest, TheNoWalkColliderIsFoundOnlyByThePlayerWrite) {
    Put(chunk, 6, 20, 6, std::make_shared<BlockFlower>());
    chunk->UpdateChunkFromUser();
    MeshCollider* noWalk = chunk->transparentNoWalkCollider.Get();
    ASSERT_NE(noWalk, nullptr);
    // The test means something only if this collider sits on another object than the chunk.
    ASSERT_NE(noWalk->sceneObject(), chunk->sceneObject());
    const RayHit h = Hit(noWalk, {6, 20.5f, 6});
    EXPECT_EQ(Terrain::GetBlock(h), nullptr);
    EXPECT_FALSE(Terrain::SetBlock(h, std::make_shared<Block>()));
    auto n = std::make_shared<Block>();
    // With false the write goes into the plant's own cell, y 20, not the one above.
    EXPECT_TRUE(Terrain::SetBlockFromUser(h, n, false));
    EXPECT_EQ(chunk->blocks[6][20][6], n);  // the plant was replaced
}

TEST_F(AddressingTest, WritesThroughAHit) {
    auto n = std::make_shared<Block>();
    // With true the block goes in front of the face: top y 20.5 moves up to 21, so it stands on
    // the stone.
    EXPECT_TRUE(Terrain::SetBlockFromUser(Hit(MainCollider(chunk)), n, true));
    EXPECT_EQ(chunk->blocks[3][21][4], n);
    EXPECT_TRUE(chunk->updateFromUser);
    EXPECT_GE(chunk->BlockHeights[3][4], 21);

    auto g = std::make_shared<Block>();
    // Cleared so that the check below shows SetBlock setting it. This path uses update, whereas
    // the player's write above sets updateFromUser.
    chunk->update = false;
    // The point is now the top of the block just placed. Without the step forward, 21.5 leads back
    // to cell 21 and overwrites it.
    EXPECT_TRUE(Terrain::SetBlock(Hit(MainCollider(chunk), {3, 21.5f, 4}), g, false));
    EXPECT_EQ(chunk->blocks[3][21][4], g);  // generator-style: replaces in place
    EXPECT_TRUE(chunk->update);
}

TEST_F(AddressingTest, ThePlayerNeverChangesTheBottomLayer) {
    auto bottom = std::make_shared<Block>();
    Put(chunk, 5, 0, 5, bottom);
    // Aiming at the bottom block itself (digging it): ignored, still reported as handled.
    EXPECT_TRUE(Terrain::SetBlockFromUser(Hit(MainCollider(chunk), {5, 0.2f, 4.5f}, {0, 0, -1}),
                                          std::make_shared<BlockAir>(), false));
    EXPECT_EQ(chunk->blocks[5][0][5], bottom);
    // No rebuild is requested either, as nothing changed.
    EXPECT_FALSE(chunk->updateFromUser);
}

TEST_F(AddressingTest, BlockWritesByPosition) {
    int destroyed = 0;
    // Starts at x 10, so world x 12 is index 2 in its block array.
    Chunk* east = world->CreateChunk(10, 0, 0);
    east->updateFromUser = false;
    auto b = std::make_shared<SpyBlock>(&destroyed);
    // No chunk: refused.
    EXPECT_FALSE(Terrain::SetBlockFromUser(WorldPos(12, 5, 3), nullptr, b));
    // The bottom layer: nothing happens, yet it reports success.
    EXPECT_TRUE(Terrain::SetBlockFromUser(WorldPos(12, 0, 3), chunk, b));
    // Success is reported for the bottom layer, so the cell itself has to be read to see that
    // nothing was written.
    EXPECT_EQ(east->blocks[2][0][3], nullptr);
    EXPECT_FALSE(east->updateFromUser);
    // Otherwise the write lands in the chunk that holds the position, whichever chunk was given.
    EXPECT_TRUE(Terrain::SetBlockFromUser(WorldPos(12, 33, 3), chunk, b));
    EXPECT_EQ(east->blocks[2][33][3], b);
    // The column height and the chunk's maximum must rise with the new block at y 33.
    EXPECT_GE(east->BlockHeights[2][3], 33);
    EXPECT_GE(east->maxHeight, 33);
    EXPECT_TRUE(east->updateFromUser);
}

}  // namespace
}  // namespace emberloft::test
