// Chunk cells, routing to the four meshes, both rebuild paths, publishing and the placing rules.
#include <gtest/gtest.h>

#include <functional>

#include "VoxelFixture.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockGlass.h"
#include "blocks/BlockWater.h"
#include "world/BlockAir.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;

// Fixture that hands each test one chunk at the world origin, so local cell coordinates and world
// coordinates are the same numbers for it. Tests write cells directly, start a rebuild either by
// calling UpdateChunkFromUser or by setting a flag and stepping Frames, then count quads in the
// published meshes. PlacingTest builds on it for the player path.
class ChunkTest : public VoxelTest {
protected:
    void SetUp() override {
        // The base set-up has to come first because the next line already uses world. A failed
        // ASSERT here makes GoogleTest skip the test body, so no test runs with a null chunk.
        VoxelTest::SetUp();
        chunk = world->CreateChunk(0, 0, 0);
        ASSERT_NE(chunk, nullptr);
    }
    /// n plain blocks in the lowest layers, each visible (one layer of 100 per y).
    static void FillBlocks(Chunk* c, int n) {
        // Fills along z, then x, then y. Block 123 gives y = 1 and rest = 23, so it lands in cell
        // (2, 1, 3).
        for (int i = 0; i < n; ++i) {
            const int y = i / 100, rest = i % 100;
            c->SetBlock(rest / 10, y, rest % 10, std::make_shared<Block>());
            // SetBlock leaves BlockHeights alone, and a column is only meshed up to that bound, so
            // without this line the upper layers would be missing from the mesh. The max keeps a
            // taller bound that is already there.
            c->BlockHeights[rest / 10][rest % 10] = std::max(c->BlockHeights[rest / 10][rest % 10], y);
        }
    }
    // Returns null for a sub-mesh that was never created, so callers check that the sub-object
    // exists before they dereference the result.
    Mesh* SubMesh(const ObjectRef<MeshRenderer>& r) { return r ? r->mesh.get() : nullptr; }
    Chunk* chunk = nullptr;
};

TEST_F(ChunkTest, RangesAndSizes) {
    struct Case {
        int i;
        bool x, y, z;
    };
    // The values sit on both sides of each limit: x and z run from 0 to 9 and y from 0 to 69, so
    // 10 and 69 are valid only as heights.
    const Case cases[] = {{-1, false, false, false}, {0, true, true, true}, {9, true, true, true},
                          {10, false, true, false},  {69, false, true, false}, {70, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(Chunk::InRangeX(c.i), c.x);
        EXPECT_EQ(Chunk::InRangeY(c.i), c.y);
        EXPECT_EQ(Chunk::InRangeZ(c.i), c.z);
    }
    EXPECT_TRUE(chunk->rendered);
    EXPECT_EQ(chunk->chunksPerFrame, 100);
    EXPECT_EQ(chunk->BlockHeights[3][7], 0);
}

// Reads outside the box are answered by the world. Local x = -1 of this chunk is cell 9 of the
// chunk at x = -10, since -1 - (-10) = 9. The result therefore has three forms: a new air block
// when no chunk is loaded there, the stored block, or null for an empty cell.
TEST_F(ChunkTest, GetBlockReachesIntoTheWorld) {
    // No western neighbour: a fresh air block each time.
    auto a = chunk->GetBlock(-1, 5, 0);
    auto b = chunk->GetBlock(-1, 5, 0);
    ASSERT_NE(dynamic_cast<BlockAir*>(a.get()), nullptr);
    EXPECT_NE(a, b);
    Chunk* west = world->CreateChunk(-10, 0, 0);
    auto stone = std::make_shared<Block>();
    west->StoreCell(9, 5, 0, stone);
    EXPECT_EQ(chunk->GetBlock(-1, 5, 0), stone);
    // PeekBlock returns a raw pointer to the same stored block, so it must agree with the shared
    // pointer from GetBlock.
    EXPECT_EQ(chunk->PeekBlock(-1, 5, 0), stone.get());
    // An empty cell of a loaded neighbour reads as empty.
    EXPECT_EQ(chunk->GetBlock(-1, 6, 0), nullptr);
}

// With the last argument true, a filled cell keeps its block, yet the update flag is raised in
// both cases. That is why the flag is lowered by hand before each write that checks it.
TEST_F(ChunkTest, SetBlockHonoursOnlyIfEmptyAndForwardsOutside) {
    auto first = std::make_shared<Block>();
    auto second = std::make_shared<Block>();
    chunk->update = false;
    chunk->SetBlock(1, 2, 3, first, true);
    EXPECT_EQ(chunk->blocks[1][2][3], first);
    EXPECT_TRUE(chunk->update);
    chunk->update = false;
    chunk->SetBlock(1, 2, 3, second, true);
    EXPECT_EQ(chunk->blocks[1][2][3], first);
    EXPECT_TRUE(chunk->update);
    chunk->SetBlock(1, 2, 3, second, false);
    EXPECT_EQ(chunk->blocks[1][2][3], second);
    EXPECT_EQ(chunk->BlockHeights[1][3], 0);  // the generator keeps heights itself

    Chunk* east = world->CreateChunk(10, 0, 0);
    east->update = false;
    auto far = std::make_shared<Block>();
    // x = 12 lies outside this chunk and is passed on to the eastern one as 12 - 10 = 2, and it is
    // that chunk's update flag that must rise.
    chunk->SetBlock(12, 4, 5, far);
    EXPECT_EQ(east->blocks[2][4][5], far);
    EXPECT_TRUE(east->update);
}

// The two blocks sit in the first and the last cell of the box, so a loop that stops one short on
// an axis would leave b marked as changed.
TEST_F(ChunkTest, SetBlocksUnmodifiedClearsChangedOnEveryBlock) {
    auto a = std::make_shared<Block>();
    auto b = std::make_shared<Block>();
    chunk->StoreCell(0, 0, 0, a);
    chunk->StoreCell(9, 69, 9, b);
    chunk->SetBlocksUnmodified();
    EXPECT_FALSE(a->changed);
    EXPECT_FALSE(b->changed);
}

// Each kind gets a chunk of its own, so an existing sub-object can only come from that kind. The
// table states which mesh takes the quads; the checks then cover the mesh, the sub-objects, the
// colliders and the had... flags.
TEST_F(ChunkTest, EachKindIsRoutedToItsMesh) {
    struct Case {
        const char* kind;
        std::function<std::shared_ptr<Block>()> make;
        bool opaque, water, transparent, noWalk;
        std::size_t quads;  // what the kind draws on its own: a cube, or a plant's four card sides
    };
    const Case cases[] = {
        {"plain", [] { return std::make_shared<Block>(); }, true, false, false, false, 6},
        {"water", [] { return std::make_shared<BlockWater>(); }, false, true, false, false, 1},  // its lowered surface only
        {"glass", [] { return std::make_shared<BlockGlass>(); }, false, false, true, false, 6},
        {"flower", [] { return std::make_shared<BlockFlower>(); }, false, false, false, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The index is the distance of c from the start of the array, which works only because c
        // is a reference. The chunks land at x = 100, 110, 120 and 130, and cell (5, 5, 5) touches
        // no chunk border, so neighbours cannot hide faces.
        Chunk* ch = world->CreateChunk(100 + 10 * static_cast<int>(&c - cases), 0, 0);
        Put(ch, 5, 5, 5, c.make());
        ch->UpdateChunkFromUser();
        EXPECT_EQ(Quads(OpaqueMesh(ch)), c.opaque ? c.quads : 0u);
        // Sub-objects exist only where a kind needed them.
        EXPECT_EQ(static_cast<bool>(ch->waterChunk), c.water);
        EXPECT_EQ(static_cast<bool>(ch->transparentChunk), c.transparent);
        EXPECT_EQ(static_cast<bool>(ch->transparentNoWalkChunk), c.noWalk);
        if (c.water) {
            EXPECT_EQ(Quads(*SubMesh(ch->waterFilter)), c.quads);
        }
        if (c.transparent) {
            EXPECT_EQ(Quads(*SubMesh(ch->transparentFilter)), c.quads);
        }
        if (c.noWalk) {
            EXPECT_EQ(Quads(*SubMesh(ch->transparentNoWalkFilter)), c.quads);
        }
        // Walkable kinds collide through the main collider; water adds nothing to it;
        // non-walkable kinds have a collider of their own.
        EXPECT_EQ(MainCollider(ch)->TriangleCount(), (c.opaque || c.transparent) ? 2 * c.quads : 0u);
        if (c.noWalk) {
            EXPECT_EQ(ch->transparentNoWalkCollider->TriangleCount(), 2 * c.quads);
        }
        EXPECT_EQ(ch->hadTransparency, c.transparent);
        EXPECT_EQ(ch->hadNoWalkTransparency, c.noWalk);
        // Sub-objects hang under the chunk at local zero.
        for (SceneObject* sub : {ch->waterChunk.Get(), ch->transparentChunk.Get(), ch->transparentNoWalkChunk.Get()}) {
            if (!sub) continue;
            EXPECT_EQ(sub->parent(), ch->sceneObject());
            EXPECT_EQ(sub->localPosition(), Vec3::zero);
        }
    }
}

// One free-standing cube has 6 faces of 4 unshared vertices, which gives 24, and 6 indices per
// face, which gives 36. The triangles list holds indices, so the collider counts 36 / 3 = 12.
TEST_F(ChunkTest, PublishingFillsRenderMeshWithNormalsAndCollider) {
    Put(chunk, 2, 3, 4, std::make_shared<Block>());
    chunk->UpdateChunkFromUser();
    const Mesh& m = OpaqueMesh(chunk);
    EXPECT_EQ(m.vertices().size(), 24u);
    EXPECT_EQ(m.triangles().size(), 36u);
    EXPECT_EQ(m.uv().size(), 24u);
    ASSERT_EQ(m.normals().size(), 24u);
    EXPECT_NEAR(glm::length(m.normals()[0]), 1.0f, 1e-5f);
    EXPECT_EQ(MainCollider(chunk)->TriangleCount(), 12u);
}

// The blocks stand five cells apart so that neither hides a face of the other. The collider holds
// both cubes, 12 + 12 triangles, while the two render meshes stay separate at 6 quads each.
TEST_F(ChunkTest, WalkableTransparencyMergesIntoTheMainCollider) {
    Put(chunk, 2, 3, 4, std::make_shared<Block>());
    Put(chunk, 7, 3, 4, std::make_shared<BlockGlass>());
    chunk->UpdateChunkFromUser();
    EXPECT_EQ(MainCollider(chunk)->TriangleCount(), 24u);
    EXPECT_EQ(Quads(OpaqueMesh(chunk)), 6u);
    EXPECT_EQ(Quads(*SubMesh(chunk->transparentFilter)), 6u);
}

TEST_F(ChunkTest, SubObjectsComeFromTheirTemplatesOnce) {
    int built = 0;
    // The template has to be replaced before the first rebuild that meets water, because the
    // sub-object is built then and kept. The second rebuild must refill the existing mesh and
    // leave the counter at 1.
    chunk->waterChunkTemplate = {"Test/Water", [&built](SceneObject& o) {
                                     ++built;
                                     o.CreateComponent<MeshRenderer>();
                                 }};
    Put(chunk, 1, 1, 1, std::make_shared<BlockWater>());
    chunk->UpdateChunkFromUser();
    Put(chunk, 2, 1, 1, std::make_shared<BlockWater>());
    chunk->UpdateChunkFromUser();
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(chunk->waterFilter);
    EXPECT_EQ(Quads(*chunk->waterFilter->mesh), 2u);  // one surface each
}

// When both flags are set, one frame handles only the bulk request and leaves the other flag
// standing. The immediate rebuild in the second frame publishes at once, which is why the quads
// can be counted right after it.
TEST_F(ChunkTest, PerFrameStepStartsBulkBeforeImmediate) {
    FillBlocks(chunk, 10);
    chunk->update = true;
    chunk->updateFromUser = true;
    Frames(1);
    EXPECT_FALSE(chunk->update);
    EXPECT_TRUE(chunk->updateFromUser);  // waits for the next frame
    Frames(1);
    EXPECT_FALSE(chunk->updateFromUser);
    EXPECT_EQ(Quads(OpaqueMesh(chunk)), 10u);  // a bottom-row line shows only its tops
}

TEST_F(ChunkTest, BulkRebuildSpendsAHundredBlocksPerFrame) {
    for (int n : {1, 99, 100, 101, 200, 250, 1000}) {
        SCOPED_TRACE(n);
        // Each count gets a new chunk whose mesh starts empty, since the loop below takes the
        // first vertices as the sign that the rebuild has finished. The multiplier of 10 keeps the
        // origins on chunk borders.
        Chunk* ch = world->CreateChunk(200 + n * 10, 0, 0);
        FillBlocks(ch, n);
        ASSERT_TRUE(ch->update);
        int frames = 0;
        // The mesh stays empty until the whole rebuild is published. The limit of 50 turns a
        // rebuild that never finishes into a failed check instead of an endless loop.
        while (OpaqueMesh(ch).vertices().empty() && frames < 50) {
            Frames(1);
            ++frames;
        }
        // The routine yields after every hundredth block, then finishes in the frame after
        // the last yield: exactly n / 100 + 1 frames, so a budget of 99 or 101 shows.
        EXPECT_EQ(frames, n / 100 + 1);
        EXPECT_GT(OpaqueMesh(ch).vertices().size(), 0u);
    }
}

// A second request does not cancel or restart a running rebuild: both routines run side by side,
// each with its own gathered geometry. A needs 300 / 100 + 1 = 4 frames and publishes in frame 4.
// B starts in frame 2 with 301 blocks, also needs 4, and publishes in frame 5.
TEST_F(ChunkTest, OverlappingBulkRebuildsEachPublishWhatTheySaw) {
    FillBlocks(chunk, 300);  // three frames of work
    Frames(1);        // rebuild A has passed the first columns
    EXPECT_EQ(chunk->RunningRoutines(), 1u);
    // A glass block early in the order, which A has already passed.
    Put(chunk, 0, 5, 0, std::make_shared<BlockGlass>());
    chunk->update = true;
    Frames(1);  // rebuild B starts
    EXPECT_EQ(chunk->RunningRoutines(), 2u);
    int frames = 0;
    while (OpaqueMesh(chunk).vertices().empty() && frames < 10) {
        Frames(1);
        ++frames;
    }
    // A finished first and knew nothing of the glass.
    ASSERT_FALSE(OpaqueMesh(chunk).vertices().empty());
    ASSERT_TRUE(chunk->transparentChunk);  // B created it when it reached the glass
    // The sub-object is created during the walk over the cells, but its mesh is filled only on
    // publishing, so between the two it exists and is empty.
    EXPECT_TRUE(chunk->transparentFilter->mesh->vertices().empty());
    for (int i = 0; i < 10 && chunk->transparentFilter->mesh->vertices().empty(); ++i) Frames(1);
    EXPECT_EQ(Quads(*chunk->transparentFilter->mesh), 6u);
    Frames(2);
    EXPECT_EQ(chunk->RunningRoutines(), 0u);
}

// A paused rebuild works on the live cells, not on a copy taken at its start, so a write to a
// column it has yet to reach shows up in the result.
TEST_F(ChunkTest, ARebuildReadsCellsWrittenWhileItPaused) {
    FillBlocks(chunk, 200);  // two full layers
    Frames(1);               // the first hundred blocks (columns x = 0..4) are done
    // Open a column the rebuild has not reached yet.
    chunk->StoreCell(9, 1, 9, nullptr);
    for (int i = 0; i < 5; ++i) Frames(1);
    const auto& v = OpaqueMesh(chunk).vertices();
    bool gapTop = false;
    // Vertices 0 and 2 of a quad are opposite corners, so both at y = 0.5 means a flat top of
    // layer 0 and rules out the side walls of the gap. Cell 9 spans 8.5 to 9.5, hence the limit of
    // 8.4 on x and z.
    for (std::size_t q = 0; q < v.size() / 4; ++q)
        gapTop = gapTop || (v[q * 4].y == 0.5f && v[q * 4 + 2].y == 0.5f && v[q * 4].x > 8.4f && v[q * 4].z > 8.4f);
    EXPECT_TRUE(gapTop);  // the top of (9, 0, 9) shows
}

// Runs the same check on both paths, first the immediate rebuild and then the bulk one. Each must
// bring maxHeight back to 69, the last valid y, and still mesh the cube in the top layer with all
// six faces.
TEST_F(ChunkTest, HeightsAreClampedToTheBox) {
    Put(chunk, 3, 69, 3, std::make_shared<Block>());
    chunk->maxHeight = 80;
    chunk->BlockHeights[3][3] = 70;  // one past the top: must not read outside the cells
    chunk->UpdateChunkFromUser();
    EXPECT_EQ(chunk->maxHeight, 69);
    EXPECT_EQ(Quads(OpaqueMesh(chunk)), 6u);
    chunk->maxHeight = 75;
    chunk->update = true;
    Frames(3);
    EXPECT_EQ(chunk->maxHeight, 69);
    EXPECT_EQ(Quads(OpaqueMesh(chunk)), 6u);
}

TEST_F(ChunkTest, AColumnWithBoundZeroMeshesOnlyItsBottomCell) {
    // StoreCell writes the cell but not the height bound, so the block at y = 2 stays out of the
    // mesh at first and only the top of the bottom cell is drawn. With the bound at 2, the
    // floating cube adds 6 quads, which makes 7.
    chunk->StoreCell(4, 0, 4, std::make_shared<Block>());
    chunk->StoreCell(4, 2, 4, std::make_shared<Block>());
    chunk->UpdateChunkFromUser();
    EXPECT_EQ(Quads(OpaqueMesh(chunk)), 1u);
    chunk->BlockHeights[4][4] = 2;
    chunk->UpdateChunkFromUser();
    EXPECT_EQ(Quads(OpaqueMesh(chunk)), 7u);
}

// The had... flag records that the last rebuild put something in a mesh. The first rebuild without
// that kind clears the mesh and lowers the flag; later ones see the lowered flag and leave the
// mesh alone, which saves an upload.
TEST_F(ChunkTest, EmptiedMeshesAreClearedOnceThenLeftAlone) {
    struct Case {
        const char* kind;
        std::function<std::shared_ptr<Block>()> make;
        std::function<ObjectRef<MeshRenderer>(Chunk*)> filter;
        std::function<bool(Chunk*)> flag;
        std::size_t quads;
    };
    const Case cases[] = {
        {"transparent", [] { return std::make_shared<BlockGlass>(); },
         [](Chunk* c) { return c->transparentFilter; }, [](Chunk* c) { return c->hadTransparency; }, 6},
        {"no-walk", [] { return std::make_shared<BlockFlower>(); },
         [](Chunk* c) { return c->transparentNoWalkFilter; }, [](Chunk* c) { return c->hadNoWalkTransparency; }, 4},
        {"water", [] { return std::make_shared<BlockWater>(); }, [](Chunk* c) { return c->waterFilter; },
         [](Chunk* c) { return c->hadWater; }, 1},  // its surface only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Chunk* ch = world->CreateChunk(-100 - 10 * static_cast<int>(&c - cases), 0, 0);
        Put(ch, 1, 1, 1, std::make_shared<Block>());
        Put(ch, 5, 5, 5, c.make());
        ch->UpdateChunkFromUser();
        // The reference is held across the following rebuilds, so the test also relies on the mesh
        // being cleared in place and not swapped for a new object.
        Mesh& m = *c.filter(ch)->mesh;
        EXPECT_EQ(Quads(m), c.quads);
        EXPECT_TRUE(c.flag(ch));

        ch->SetBlockFromUser(5, 5, 5, std::make_shared<BlockAir>());
        Frames(1);
        EXPECT_TRUE(m.vertices().empty());
        EXPECT_FALSE(c.flag(ch));
        if (ch->transparentNoWalkCollider) {
            EXPECT_EQ(ch->transparentNoWalkCollider->TriangleCount(), 0u);
        }
        // The version is taken after the clearing rebuild, so any later write to the mesh would
        // show as a different number.
        const auto version = m.version();

        ch->updateFromUser = true;
        Frames(1);
        EXPECT_EQ(m.version(), version);  // not touched again
        EXPECT_EQ(Quads(OpaqueMesh(ch)), 6u);
    }
}

// --- player-path placing rules

class PlacingTest : public ChunkTest {
protected:
    void SetUp() override {
        ChunkTest::SetUp();
        // Lowered so that a raised flag in a test can only come from the write under test.
        chunk->updateFromUser = false;
    }
    // Counts OnDestroy calls reported by the SpyBlocks that are given its address. It does not
    // count C++ destruction: several tests still hold the block when they check it.
    int destroyed = 0;
};

TEST_F(PlacingTest, AnEmptyCellTakesTheBlock) {
    auto n = std::make_shared<Block>();
    chunk->SetBlockFromUser(3, 20, 3, n);
    EXPECT_EQ(chunk->blocks[3][20][3], n);
    EXPECT_TRUE(chunk->updateFromUser);
}

// Above the water line and below it alike: only the water line itself replaces.
TEST_F(PlacingTest, OntoStoneTheBlockLandsOnTopWithoutDestroyingWhatWasThere) {
    // 10 is left out because it is the water line. The x formula gives the columns 5, 4, 2, 6 and
    // 1, so no run meets blocks of an earlier one.
    for (int y : {20, 11, 9, 5, 0}) {
        SCOPED_TRACE(y);
        const int x = 1 + y % 8;
        int aboveDestroyed = 0;
        destroyed = 0;
        auto stone = std::make_shared<SpyBlock>(&destroyed);
        auto above = std::make_shared<SpyBlock>(&aboveDestroyed);
        chunk->StoreCell(x, y, 3, stone);
        chunk->StoreCell(x, y + 1, 3, above);
        chunk->BlockHeights[x][3] = y + 1;
        chunk->updateFromUser = false;
        auto n = std::make_shared<Block>();
        chunk->SetBlockFromUser(x, y, 3, n);
        EXPECT_EQ(chunk->blocks[x][y][3], stone);
        EXPECT_EQ(chunk->blocks[x][y + 1][3], n);
        EXPECT_EQ(destroyed, 0);
        // The cell above is overwritten although it was filled, and its old block gets no
        // OnDestroy call either.
        EXPECT_EQ(aboveDestroyed, 0);
        EXPECT_EQ(chunk->BlockHeights[x][3], y + 1);
        // maxHeight belongs to the whole chunk and only grows here: the first run, with y = 20,
        // sets it to 21 and the lower ones leave it there.
        EXPECT_EQ(chunk->maxHeight, std::max(21, y + 1));
        EXPECT_TRUE(chunk->updateFromUser);
    }
}

// Landing on top of y = 69 would mean y = 70, outside the cells. The block is dropped, the height
// bound must stay below 70, and the rebuild flag rises all the same.
TEST_F(PlacingTest, OntoTheTopCellNothingIsStoredButARebuildIsAsked) {
    auto stone = std::make_shared<SpyBlock>(&destroyed);
    chunk->StoreCell(3, 69, 3, stone);
    chunk->SetBlockFromUser(3, 69, 3, std::make_shared<Block>());
    EXPECT_EQ(chunk->blocks[3][69][3], stone);
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(chunk->updateFromUser);
    EXPECT_LT(chunk->BlockHeights[3][3], 70);
}

TEST_F(PlacingTest, APlantIsReplacedInItsOwnCell) {
    class SpyPlant : public SpyBlock {
    public:
        using SpyBlock::SpyBlock;
        // This answer is what makes the occupant count as a plant. The new block then takes cell
        // 20 itself, so the height bound becomes 20 and not 21, and the old occupant is told that
        // it is destroyed.
        bool IsGrass() override { return true; }
    };
    chunk->StoreCell(3, 20, 3, std::make_shared<SpyPlant>(&destroyed));
    auto n = std::make_shared<Block>();
    chunk->SetBlockFromUser(3, 20, 3, n);
    EXPECT_EQ(chunk->blocks[3][20][3], n);
    EXPECT_EQ(chunk->blocks[3][21][3], nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(chunk->BlockHeights[3][3], 20);
    EXPECT_EQ(chunk->maxHeight, 20);
}

TEST_F(PlacingTest, AtTheWaterLevelTheOccupantIsReplaced) {
    chunk->StoreCell(3, 10, 3, std::make_shared<SpyBlock>(&destroyed));  // a solid occupant: still replaced
    auto n = std::make_shared<Block>();
    chunk->SetBlockFromUser(3, 10, 3, n);
    EXPECT_EQ(chunk->blocks[3][10][3], n);
    EXPECT_EQ(chunk->blocks[3][11][3], nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PlacingTest, AirReplacesAndDestroysTheOccupant) {
    chunk->StoreCell(3, 20, 3, std::make_shared<SpyBlock>(&destroyed));
    auto air = std::make_shared<BlockAir>();
    chunk->SetBlockFromUser(3, 20, 3, air);
    EXPECT_EQ(chunk->blocks[3][20][3], air);
    EXPECT_EQ(destroyed, 1);
    // Anything written over air simply replaces it.
    auto n = std::make_shared<Block>();
    // Air counts as free space, so the block goes into the air's own cell and not on top of it.
    chunk->SetBlockFromUser(3, 20, 3, n);
    EXPECT_EQ(chunk->blocks[3][20][3], n);
}

TEST_F(PlacingTest, AFireKeepsTheBlockItWrapsAndAirOverAFireDestroysIt) {
    // The test keeps its own pointers to the wood and the fire, so both can still be examined
    // after the chunk has let go of them.
    auto wood = std::make_shared<SpyBlock>(&destroyed);
    chunk->StoreCell(3, 20, 3, wood);
    auto fire = std::make_shared<BlockFire>(wood);
    chunk->SetBlockFromUser(3, 20, 3, fire);
    EXPECT_EQ(chunk->blocks[3][20][3], fire);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(fire->overrideBlock, wood);

    chunk->SetBlockFromUser(3, 20, 3, std::make_shared<BlockAir>());
    EXPECT_NE(dynamic_cast<BlockAir*>(chunk->blocks[3][20][3].get()), nullptr);
    EXPECT_EQ(destroyed, 1);  // the fire's OnDestroy reached the wrapped block
    EXPECT_EQ(fire->overrideBlock, nullptr);
}

TEST_F(PlacingTest, OutsideTheChunkTheWriteGoesToTheWorld) {
    Chunk* east = world->CreateChunk(10, 0, 0);
    east->updateFromUser = false;
    auto n = std::make_shared<Block>();
    // World x = 11 is cell 11 - 10 = 1 of the eastern chunk, and the rebuild flag and the height
    // bound to check are that chunk's.
    chunk->SetBlockFromUser(11, 20, 3, n);
    EXPECT_EQ(east->blocks[1][20][3], n);
    EXPECT_TRUE(east->updateFromUser);
    EXPECT_GE(east->BlockHeights[1][3], 20);
}

TEST_F(PlacingTest, APlayerWriteShowsInTheNextFrame) {
    Put(chunk, 3, 20, 3, std::make_shared<Block>());
    // The target cell is already filled, so the new block lands at y = 21. The two cubes hide the
    // faces between them: 6 + 6 - 2 = 10 quads.
    world->SetBlockFromUser(3, 20, 3, std::make_shared<Block>());
    Frames(1);
    EXPECT_EQ(Quads(OpaqueMesh(chunk)), 10u);  // two stacked cubes
}

}  // namespace
}  // namespace emberloft::test
