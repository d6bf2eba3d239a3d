// The chunk's table of cell sides is kept by every way a cell is written (the player
// path, the generator-style path, generation, loading, the raw store), so rebuilds
// that read it cull exactly as asking the blocks would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "VoxelFixture.h"
#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockKinds.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockGlass.h"
#include "blocks/BlockSand.h"
#include "blocks/BlockStairs.h"
#include "blocks/BlockWater.h"
#include "persistence/Save.h"
#include "persistence/Serialization.h"
#include "world/BlockAir.h"
#include "world/SolidSides.h"
#include "world/Vector3Int.h"
#include "worldgen/TerrainGen.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;
using VmVoxel::SolidSides;

// The entry of an ordinary solid cube: solid toward its neighbours and meshed as opaque. The two
// halves vary apart: stairs keep only kOpaque, while a fire over a plain block keeps the solid
// bits and lacks kOpaque.
constexpr unsigned kFull = SolidSides::kAllFaces | SolidSides::kSolidAll | SolidSides::kOpaque;

TEST(CellSidesEntry, SaysWhatTheBlockIsSolidTowardAndWhereItMeshes) {
    struct Case {
        const char* what;
        // Returning the base pointer lets one table hold makers of different kinds, and a lambda
        // that returns nullptr converts to an empty pointer for the empty cell.
        std::function<std::shared_ptr<Block>()> make;
        unsigned want;
    };
    const Case cases[] = {
        {"empty cell", [] { return nullptr; }, 0},
        {"plain block", [] { return std::make_shared<Block>(); }, kFull},
        {"sand", [] { return std::make_shared<BlockSand>(); }, kFull},
        {"stored air: hides nothing, meshes nothing opaque", [] { return std::make_shared<BlockAir>(); },
         SolidSides::kOpaque},
        {"stairs: solid toward nothing", [] { return std::make_shared<BlockStairs>(); }, SolidSides::kOpaque},
        {"water", [] { return std::make_shared<BlockWater>(); }, 0},
        {"glass", [] { return std::make_shared<BlockGlass>(); }, 0},
        {"a plant", [] { return std::make_shared<BlockCrabGrass>(); }, 0},
        {"a fire over a plain block is never passed over",
         [] { return std::make_shared<BlockFire>(std::make_shared<Block>()); },
         SolidSides::kAllFaces | SolidSides::kSolidAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The local pointer owns the block while CellByte reads it through a raw pointer.
        std::shared_ptr<Block> b = c.make();
        EXPECT_EQ(unsigned(SolidSides::CellByte(b.get())), c.want);
    }
}

// Writers that know the kind they make work the entry out from the kind itself: for
// every stored kind that gives what asking the block gives.
TEST(CellSidesEntry, AKindsOwnAnswersGiveTheBlocksEntry) {
    // Counts the expansions, so a kind list that came out empty or short fails below instead of
    // passing with nothing compared.
    int kinds = 0;
// The braces give each kind its own scope, so the trace and b can repeat. T must be
// default-constructible; ExactCellByte gets the object as its concrete type, CellByte its address.
#define EMBERLOFT_EXACT_ENTRY(T)                                                            \
    {                                                                                       \
        SCOPED_TRACE(#T);                                                                   \
        T b;                                                                                \
        EXPECT_EQ(unsigned(SolidSides::ExactCellByte(b)), unsigned(SolidSides::CellByte(&b))); \
        ++kinds;                                                                            \
    }
    EMBERLOFT_STORED_BLOCK_KINDS(EMBERLOFT_EXACT_ENTRY)
#undef EMBERLOFT_EXACT_ENTRY
    EXPECT_GT(kinds, 40);
}

class CellSides : public VoxelTest {};

// A block made in its cell for a known kind carries its entry, whatever was there.
TEST_F(CellSides, AKindMadeInItsCellCarriesItsEntry) {
    Chunk* c = world->CreateChunk(0, 0, 0);
    ASSERT_NE(c, nullptr);
    // The cases share cell (4, 9, 5) and run in order, each overwriting the last. The entry must
    // be replaced, not merged: water after sand has to go from kFull to 0, which or-ing bits in
    // would miss.
    struct Case {
        const char* what;
        // Each lambda spells out -> Block& because a deduced return type would drop the reference,
        // and the address comparison below needs the very object that the cell owns.
        std::function<Block&(Chunk&)> make;
        unsigned want;
    } cases[] = {
        {"sand", [](Chunk& ch) -> Block& { return SolidSides::CreateInCell<BlockSand>(ch, 4, 9, 5); }, kFull},
        {"water over it", [](Chunk& ch) -> Block& { return SolidSides::CreateInCell<BlockWater>(ch, 4, 9, 5); }, 0},
        {"stairs", [](Chunk& ch) -> Block& { return SolidSides::CreateInCell<BlockStairs>(ch, 4, 9, 5); },
         SolidSides::kOpaque},
        {"a plant", [](Chunk& ch) -> Block& { return SolidSides::CreateInCell<BlockCrabGrass>(ch, 4, 9, 5); }, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Block& b = k.make(*c);
        EXPECT_EQ(c->blocks[4][9][5].get(), &b);
        EXPECT_EQ(unsigned(c->cellSides()[4][9][5]), k.want);
        EXPECT_TRUE(c->CellSidesCurrent());
    }
}

TEST_F(CellSides, EveryWritePathKeepsTheTableCurrent) {
    struct Case {
        const char* what;
        std::function<void(Chunk&)> write;
        // Where the entry is read, which need not be where the write was aimed: a write at x = -1
        // is checked at x = 3, to show that the centre's cell stayed empty.
        Vector3Int cell;   // in the centre chunk
        unsigned want;     // its entry afterwards
    };
    const Case cases[] = {
        {"generator-style write", [](Chunk& c) { c.SetBlock(3, 20, 3, std::make_shared<Block>()); }, {3, 20, 3}, kFull},
        {"generator-style write, only into an empty cell",
         [](Chunk& c) {
             // The water occupies the cell first, so the second write, limited to empty cells by
             // its last argument, must leave the entry at 0. Had it gone through, the entry would
             // be kFull.
             c.SetBlock(3, 20, 3, std::make_shared<BlockWater>());
             c.SetBlock(3, 20, 3, std::make_shared<Block>(), true);
         },
         {3, 20, 3}, 0},
        {"generator-style write replacing a block",
         [](Chunk& c) {
             c.SetBlock(3, 20, 3, std::make_shared<Block>());
             c.SetBlock(3, 20, 3, std::make_shared<BlockWater>());
         },
         {3, 20, 3}, 0},
        {"generator-style write past the edge lands in the neighbour",
         [](Chunk& c) { c.SetBlock(-1, 20, 3, std::make_shared<Block>()); }, {3, 20, 3}, 0},
        {"player write into an empty cell",
         [](Chunk& c) { c.SetBlockFromUser(3, 20, 3, std::make_shared<Block>()); }, {3, 20, 3}, kFull},
        {"player removing a block with air",
         [](Chunk& c) {
             // Removal leaves a stored BlockAir, not a null pointer, so the entry ends as kOpaque
             // and not as the 0 of an empty cell.
             c.SetBlockFromUser(3, 20, 3, std::make_shared<Block>());
             c.SetBlockFromUser(3, 20, 3, std::make_shared<BlockAir>());
         },
         {3, 20, 3}, SolidSides::kOpaque},
        {"player write replacing a plant",
         [](Chunk& c) {
             // A plant gives way in its own cell, so the block is expected at y = 20, unlike the
             // stairs case, where it lands at y = 21.
             c.SetBlockFromUser(3, 20, 3, std::make_shared<BlockCrabGrass>());
             c.SetBlockFromUser(3, 20, 3, std::make_shared<Block>());
         },
         {3, 20, 3}, kFull},
        {"player write onto a block lands in the cell above",
         [](Chunk& c) {
             c.SetBlockFromUser(3, 20, 3, std::make_shared<BlockStairs>());
             c.SetBlockFromUser(3, 20, 3, std::make_shared<Block>());
         },
         {3, 21, 3}, kFull},
        {"player setting a fire over a block",
         [](Chunk& c) {
             c.SetBlockFromUser(3, 20, 3, std::make_shared<Block>());
             // GetBlock runs before the write, so the fire wraps the plain block still in the
             // cell. The fire then takes that same cell, and the entry loses only kOpaque.
             c.SetBlockFromUser(3, 20, 3, std::make_shared<BlockFire>(c.GetBlock(3, 20, 3)));
         },
         {3, 20, 3}, SolidSides::kAllFaces | SolidSides::kSolidAll},
        {"player write through the world",
         [](Chunk& c) {
             // The world takes world coordinates, hence the chunk's position is added; the entry
             // is then read at local (4, 30, 5).
             World* w = c.world.Get();
             w->SetBlockFromUser(c.worldPos.x + 4, 30, c.worldPos.z + 5, std::make_shared<Block>());
         },
         {4, 30, 5}, kFull},
        {"raw store and emptying",
         [](Chunk& c) {
             c.StoreCell(2, 2, 2, std::make_shared<Block>());
             c.StoreCell(2, 2, 2, nullptr);
         },
         {2, 2, 2}, 0},
        {"terrain generation", [](Chunk& c) { TerrainGen().ChunkGen(c); }, {5, 0, 5}, kFull},
        {"a loaded record laid over generated cells",
         [](Chunk& c) {
             // Generation alone leaves kFull at (5, 0, 5), as the case before shows, so the 0
             // expected here can only come from the water in the record.
             TerrainGen().ChunkGen(c);
             Save save;
             save.blocks.TryAdd({5, 0, 5}, std::make_shared<BlockWater>());
             save.blocks.TryAdd({6, 69, 6}, std::make_shared<Block>());
             std::string error;
             // A failed ASSERT returns from this lambda only; the loop below still runs its checks
             // for the case.
             ASSERT_TRUE(Serialization::Overlay(c, save, error)) << error;
         },
         {5, 0, 5}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chunk* centre = world->CreateChunk(0, 0, 0);
        // Gives the write at x = -1 a chunk to land in: -1 - (-10) = 9, the west chunk's last
        // column.
        Chunk* west = world->CreateChunk(-10, 0, 0);
        ASSERT_TRUE(centre && west);
        c.write(*centre);
        EXPECT_EQ(unsigned(centre->cellSides()[c.cell.x][c.cell.y][c.cell.z]), c.want);
        // Looks beyond the one named cell, so a write that left some other entry stale fails too,
        // such as the record's block at (6, 69, 6).
        EXPECT_TRUE(centre->CellSidesCurrent());
        EXPECT_TRUE(west->CellSidesCurrent());
        // Both chunks go before the next case, which creates new ones at the same positions and
        // counts on empty cells.
        host->scene().DestroyNow(centre->sceneObject());
        host->scene().DestroyNow(west->sceneObject());
    }
}

// The check itself: a block stored behind the chunk's back shows as stale until noted.
TEST_F(CellSides, AWriteBehindTheChunksBackIsSeen) {
    Chunk* c = world->CreateChunk(0, 0, 0);
    ASSERT_NE(c, nullptr);
    c->StoreCell(1, 1, 1, std::make_shared<Block>());
    // Assigning to blocks directly skips the table: the entry still says kFull, while water's is
    // 0.
    c->blocks[1][1][1] = std::make_shared<BlockWater>();
    EXPECT_FALSE(c->CellSidesCurrent());
    c->NoteCell(1, 1, 1);
    EXPECT_TRUE(c->CellSidesCurrent());
    // Two distant cells go stale at once, so noting a single cell would not be enough here.
    c->blocks[7][40][2] = std::make_shared<Block>();
    c->blocks[0][0][9] = std::make_shared<Block>();
    EXPECT_FALSE(c->CellSidesCurrent());
    c->NoteAllCells();
    EXPECT_TRUE(c->CellSidesCurrent());
}

#ifndef NDEBUG
// Debug builds refuse to mesh from a stale table rather than draw a wrong mesh.
TEST_F(CellSides, DebugRebuildsStopOnAStaleEntry) {
    // This style starts the test program afresh for the death check instead of carrying on from a
    // bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Chunk* c = world->CreateChunk(0, 0, 0);
    ASSERT_NE(c, nullptr);
    Put(c, 4, 10, 4, std::make_shared<Block>());
    c->UpdateChunkFromUser();  // current: fine
    c->blocks[4][11][4] = std::make_shared<Block>();
    // The direct store leaves the column's bound alone, so it is raised by hand to bring y = 11
    // into the rebuild.
    c->BlockHeights[4][4] = 11;
    // The parentheses are escaped once for the pattern and once more for the string literal. The
    // rebuild dies in a child process, so the test itself goes on.
    EXPECT_DEATH(c->UpdateChunkFromUser(), "cell sides of \\(4, 11, 4\\) are stale");
}
#endif

// Border cells written in a neighbour through either path change the centre's
// culling at its next rebuild, immediate or bulk.
TEST_F(CellSides, ANeighboursWriteShowsInTheCentresRebuilds) {
    Chunk* centre = world->CreateChunk(0, 0, 0);
    Chunk* east = world->CreateChunk(10, 0, 0);
    ASSERT_TRUE(centre && east);
    // Filling both chunks up to y = 10 buries the shared border: the centre's x = 9 faces the east
    // chunk's local x = 0, which is world x = 10.
    for (Chunk* c : {centre, east})
        for (int x = 0; x < Chunk::chunkSizeX; ++x)
            for (int z = 0; z < Chunk::chunkSizeZ; ++z)
                for (int y = 0; y <= 10; ++y) Put(c, x, y, z, std::make_shared<Block>());
    struct Case {
        const char* what;
        std::function<void()> write;
        int quadsChange;  // of the centre's opaque mesh
    };
    // Order matters: the second case refills the hole left by the first. The glass at the east
    // chunk's (0, 6, 4) then uncovers one face of the centre's (9, 6, 4).
    const Case cases[] = {
        {"a border block removed by the player shows the centre's east face",
         [&] { world->SetBlockFromUser(10, 5, 4, std::make_shared<BlockAir>()); }, +1},
        {"put back by the generator-style path it hides the face again",
         [&] { world->SetBlock(10, 5, 4, std::make_shared<Block>()); }, -1},
        {"a see-through block shows it", [&] { east->StoreCell(0, 6, 4, std::make_shared<BlockGlass>()); }, +1},
    };
    // The whole sequence runs once per kind of rebuild, so each round must end with the border
    // solid again; glass left in place would make the second round's glass case change nothing.
    for (const bool bulk : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (bulk ? " (bulk)" : " (immediate)"));
            // Brings the mesh up to date first, so the difference counts this case's write alone.
            centre->UpdateChunkFromUser();
            const std::size_t before = Quads(OpaqueMesh(centre));
            c.write();
            if (bulk) {
                // A budget this large lets the bulk rebuild finish within the one frame run below.
                centre->chunksPerFrame = 1 << 20;
                centre->UpdateChunk();
                Frames(1);
            } else {
                centre->UpdateChunkFromUser();
            }
            // Signed arithmetic is needed because the count can fall: 200 - 201 in std::size_t
            // would wrap to a huge number instead of giving -1.
            EXPECT_EQ(long(Quads(OpaqueMesh(centre))) - long(before), c.quadsChange);
        }
        // Undo the see-through block for the second round.
        east->StoreCell(0, 6, 4, std::make_shared<Block>());
    }
}

}  // namespace
}  // namespace emberloft::test
