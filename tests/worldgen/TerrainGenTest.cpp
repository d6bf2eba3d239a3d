/*
 * Drives the terrain generator with noise values picked by the test, so heights, block kinds and
 * tree choices can be worked out by hand, then checks some rules again with the real noise. The
 * tests follow a chunk's making: noise gives a column's shape, the shape decides the ground and
 * water cells, templates are stamped on top, and a cave may be cut. The world normally has no
 * generator, so a new chunk starts empty and each test calls the generator step it is about. The
 * random sequence is shared state: some tests seed it before they compare cells, while those that
 * count rare results accept a wide band.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "blocks/BlockBark.h"
#include "blocks/BlockObj.h"
#include "blocks/BlockRegistry.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "worldgen/Structure.h"
#include "worldgen/TerrainGen.h"
#include "worldgen/TerrainGenSource.h"
#include "world/BlockPool.h"

namespace emberloft {
namespace {
using VmVoxel::Chunk;
using BT = BlockObj::BlockType;

// Noise of our choosing per frequency, so every branch of the column rules can be reached.
class FakeNoiseGen : public TerrainGen {
public:
    // Each value is a fraction of the amplitude the generator asks for, not a height. With an
    // amplitude of 80, flat = 0.5 comes back as 40.
    float flat = 0.5f, mountain = 0.5f, tree = 0.9f, treeSpot = 0.9f;
    int worms = 0;
    // Position is ignored, so every column of a chunk gets the same shape. The frequency tells the
    // layers apart; exact float comparison works only while the generator passes these same
    // constants. Any other frequency falls through to treeSpot.
    float GetNoiseFloat(int, int, int, float frequency, float amplitude) override {
        if (frequency == flatlandFrequency) return flat * amplitude;
        if (frequency == mountainFrequency) return mountain * amplitude;
        if (frequency == treeFrequency) return tree * amplitude;
        return treeSpot * amplitude;
    }
    // Counts the call and then carves as usual, so a test can tell how many caves were started
    // even when the cells do not show it.
    void GenerateWorm(Chunk& chunk) override {
        ++worms;
        TerrainGen::GenerateWorm(chunk);
    }
};

// Builds a template in memory: every voxel gets `fill`, then `cells` overrides single voxels keyed
// by (x, y, z) inside the box. A 5 x 3 x 5 box has 75 voxels.
std::shared_ptr<Structure> Box(std::string name, int w, int h, int d, std::optional<BT> fill,
                               std::map<std::tuple<int, int, int>, BT> cells = {}) {
    auto s = std::make_shared<Structure>();
    s->name = std::move(name);
    s->width = w;
    s->height = h;
    s->depth = d;
    s->voxels.assign(static_cast<std::size_t>(w * h * d), fill);
    // The index is not range checked, so a key outside w, h, d would write past the vector.
    for (auto& [c, t] : cells) s->voxels[static_cast<std::size_t>(s->CalcIndex(std::get<0>(c), std::get<1>(c), std::get<2>(c)))] = t;
    return s;
}

class TerrainGenTest : public test::HostTest {
protected:
    // The base set-up has to run first, because the next line already uses the host's scene.
    void SetUp() override {
        HostTest::SetUp();
        world = host->scene().CreateObject("World")->CreateComponent<World>();
    }
    // An empty chunk (no generator is set on the world).
    Chunk& NewChunk(int x, int z) { return *world->CreateChunk(x, 0, z); }
    // Takes indices local to the chunk, not world coordinates, and gives "" for an empty cell, so
    // that emptiness can be listed among the expected kinds.
    static std::string KindAt(Chunk& c, int x, int y, int z) {
        const auto& b = c.blocks[x][y][z];
        return b ? b->ClassName() : "";
    }
    World* world = nullptr;
};

// ---- Column shape: the height, low ground and lava rules ----

struct ShapeCase {
    const char* what;
    float flat, mountain;
    // The y of the topmost ground cell, not a count of cells: a column of height 10 fills y 0 to
    // 10.
    int height;
    bool lava;
};

class TerrainColumnShape : public TerrainGenTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TerrainColumnShape, HeightAndLava) {
    FakeNoiseGen gen;
    gen.flat = GetParam().flat;
    gen.mountain = GetParam().mountain;
    // Any coordinates would do here, since the fake noise does not look at them.
    auto c = gen.ColumnShape(3, 4);
    EXPECT_EQ(c.height, GetParam().height);
    EXPECT_EQ(c.lava, GetParam().lava);
}

// Noise values are exact binary fractions so the truncations are exact.
INSTANTIATE_TEST_SUITE_P(
    Rules, TerrainColumnShape,
    ::testing::Values(
        // a = 72, b = 18, mountain amplitude 54: m = 31, h = 25 -> 31.5 -> the highest ordinary top, y = 32.
        ShapeCase{"highest_ordinary", 0.90625f, 0.578125f, 32, false},
        // m = 32, h = 26 -> 32.8 > 32: a volcano column, h = 20, top at 21.
        ShapeCase{"lava", 0.90625f, 0.59375f, 21, true},
        // a = 40, b = 10, m = 12: h = 8 is just above low ground -> 9.4 -> top 10.
        ShapeCase{"lowest_scaled", 0.5f, 0.5f, 10, false},
        // a = 37, b = 9, m = 0: h = 7 is low ground -> max(4, 3) + 1.
        ShapeCase{"highest_low_ground", 0.46875f, 0.0f, 5, false},
        // a = 20, b = 5, amplitude 4: h = 3 -> raised to 3 -> top 4.
        ShapeCase{"low_ground_floor", 0.25f, 0.5f, 4, false},
        // a = 10 < 16: the mountain amplitude is negative, m = -3, h = 0 -> 3 -> top 4.
        ShapeCase{"negative_amplitude", 0.125f, 0.5f, 4, false},
        // a < 0 takes the small flatland noise: -8 -> 3 -> top 4.
        ShapeCase{"negative_flatland", -0.5f, 0.5f, 4, false}),
    [](const auto& test) { return std::string(test.param.what); });

// The same tree noise is used for both checks. The second one shows that it gives 3 on an ordinary
// column, so the 0 on the lava column comes from the lava rule and not from the noise.
TEST_F(TerrainGenTest, LavaColumnsGetNoDecorationValue) {
    FakeNoiseGen gen;
    gen.flat = 0.90625f;
    gen.mountain = 0.59375f;
    gen.tree = 0.1f;
    EXPECT_EQ(gen.ColumnShape(0, 0).t, 0);
    gen.mountain = 0.578125f;
    EXPECT_EQ(gen.ColumnShape(0, 0).t, 3);
}

// The table above shows what the rules do with chosen noise; this samples 400 x 400 real columns,
// 5 apart and on both sides of zero, to show that real noise stays within the same limits.
TEST_F(TerrainGenTest, RealNoiseNeverMakesAnOrdinaryColumnAbove32OrALavaColumnOtherThan21) {
    TerrainGen gen;
    int highest = 0, lava = 0;
    for (int x = -1000; x < 1000; x += 5)
        for (int z = -1000; z < 1000; z += 5) {
            auto c = gen.ColumnShape(x, z);
            if (c.lava) {
                ++lava;
                EXPECT_EQ(c.height, 21);
            } else {
                highest = std::max(highest, c.height);
                ASSERT_LE(c.height, 32) << "column " << x << ", " << z;
                ASSERT_GE(c.height, 4);
            }
        }
    // Without this, a generator that returned only low ground would pass the limits above without
    // testing them.
    EXPECT_GT(highest, 20) << "the sample should include high ground";
}

// ---- Column bound ----

TEST_F(TerrainGenTest, LowColumnsRaiseTheBoundsToTheWaterLevel) {
    // The chunk sits at the origin, so world and local coordinates are the same in the calls
    // below.
    Chunk& chunk = NewChunk(0, 0);
    FakeNoiseGen gen;
    gen.flat = 0.25f;  // top 4
    gen.ChunkColumnGen(chunk, 2, 3);
    // The ground ends at 4 but water reaches y = 10, so the bound has to cover the water surface
    // as well.
    EXPECT_EQ(chunk.BlockHeights[2][3], 10);
    EXPECT_EQ(chunk.maxHeight, 10);
    gen.flat = 0.90625f;
    gen.mountain = 0.578125f;  // top 32
    gen.ChunkColumnGen(chunk, 5, 5);
    EXPECT_EQ(chunk.BlockHeights[5][5], 32);
    EXPECT_EQ(chunk.maxHeight, 32);
    // Runs the same column a second time with a lower top. Bounds grow by maximum, so 32 stays
    // even though this pass reaches only 10.
    gen.flat = 0.5f;
    gen.mountain = 0.5f;  // top 10: never lowers a bound
    gen.ChunkColumnGen(chunk, 5, 5);
    EXPECT_EQ(chunk.BlockHeights[5][5], 32);
    EXPECT_EQ(chunk.maxHeight, 32);
    EXPECT_TRUE(chunk.update);
}

// ---- Ground, top and water ----

struct Layer {
    int from, to;                  // inclusive
    std::set<std::string> kinds;   // what each cell of the range may hold ("" = empty)
};
// Layers need not cover the whole column. A range that is left out, such as y 19 to 21 in the
// height_22 case, is simply not checked.
struct FillCase {
    const char* what;
    int height;
    bool lava;
    std::vector<Layer> layers;
};

class TerrainColumnFill : public TerrainGenTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(TerrainColumnFill, Layers) {
    // Layer boundaries are drawn at random, so one seed would show only one outcome per cell.
    // Twenty seeds exercise more of the allowed mixtures, and each gets its own chunk at x = seed
    // * 10.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Random::Seed(seed);
        Chunk& chunk = NewChunk(static_cast<int>(seed) * 10, 0);
        FakeNoiseGen gen;
        TerrainGen::Column c{GetParam().height, GetParam().lava, 20};  // t = 20: no decoration
        // x is a world coordinate while the checks below use local 4. The chunk's z origin is 0,
        // so 6 serves as both.
        gen.FillColumn(chunk, chunk.worldPos.x + 4, 6, c);
        for (const auto& l : GetParam().layers)
            for (int y = l.from; y <= l.to; ++y)
                EXPECT_TRUE(l.kinds.count(KindAt(chunk, 4, y, 6)))
                    << "y = " << y << " holds \"" << KindAt(chunk, 4, y, 6) << "\" (seed " << seed << ")";
        // Filling one column must stay inside it, and the blocks it makes must be marked as
        // changed, which is how a plain generator creates them.
        for (int y = 0; y < Chunk::chunkSizeY; ++y) {
            EXPECT_FALSE(chunk.blocks[3][y][6]) << "a neighbour column was written at y " << y;
            if (chunk.blocks[4][y][6]) {
                EXPECT_TRUE(chunk.blocks[4][y][6]->changed);
            }
        }
    }
}

// The mixed ranges follow from the random shift. With r from -2 to 1, the boundary 21 + r lies
// between 19 and 22: y = 18 is below it for every r, y = 19 to 21 can fall on either side, and y =
// 22 is never below it. The boundary 29 + r gives 27 to 29 in the same way.
INSTANTIATE_TEST_SUITE_P(
    Rules, TerrainColumnFill,
    ::testing::Values(
        FillCase{"height_6", 6, false,
                 {{0, 6, {"BlockSand"}}, {7, 9, {"BlockAir"}}, {10, 10, {"BlockWater"}}, {11, 69, {""}}}},
        FillCase{"lava_21", 21, true,
                 {{0, 8, {"BlockSand"}}, {9, 20, {"BlockLava"}}, {21, 21, {"BlockLava", "BlockLavaSmoke"}}, {22, 69, {""}}}},
        FillCase{"height_10_top_at_the_water_level", 10, false,
                 {{0, 8, {"BlockSand"}}, {9, 9, {"BlockGravel"}}, {10, 10, {"BlockGravelGrass"}}, {11, 69, {""}}}},
        // Layer boundaries move by r in -2..1 per cell: 21 + r and 29 + r.
        FillCase{"height_32",
                 32,
                 false,
                 {{0, 8, {"BlockSand"}},
                  {9, 18, {"BlockGravel"}},
                  {19, 21, {"BlockGravel", "BlockRockyEarth"}},
                  {22, 26, {"BlockRockyEarth"}},
                  {27, 29, {"BlockRockyEarth", "Block"}},
                  {30, 31, {"Block"}},
                  {32, 32, {"BlockGrass"}},
                  {33, 69, {""}}}},
        FillCase{"height_22_top_between_the_boundaries", 22, false,
                 {{9, 18, {"BlockGravel"}}, {22, 22, {"BlockGravelGrass", "BlockSnowGrass"}}}}),
    [](const auto& test) { return std::string(test.param.what); });

// Sand and gravel treat an occupied cell differently. With a top of 16, y = 3 lies in the sand
// layer and y = 12 in the gravel layer, so one fill shows both rules. The leaves are compared by
// pointer, which also rules out a fresh block of the same kind.
TEST_F(TerrainGenTest, GroundKeepsAnOccupantUnlessTheLayerReplaces) {
    Chunk& chunk = NewChunk(0, 0);
    auto leaves = CreateBlockByClassName("BlockLeaves");
    auto leaves2 = CreateBlockByClassName("BlockLeaves");
    chunk.StoreCell(1, 3, 1, leaves);   // sand does not replace
    chunk.StoreCell(1, 12, 1, leaves2);  // gravel replaces
    FakeNoiseGen gen;
    gen.FillColumn(chunk, 1, 1, TerrainGen::Column{16, false, 20});
    EXPECT_EQ(chunk.blocks[1][3][1], leaves);
    EXPECT_EQ(KindAt(chunk, 1, 12, 1), "BlockGravel");
}

// ---- Decorations ----

class TerrainDecorations : public TerrainGenTest {
protected:
    void SetUp() override {
        TerrainGenTest::SetUp();
        // A 5 x 3 x 5 tree: bark trunk, a leaf in each corner of the top layer, the rest untouched.
        tree = Box("tree", 5, 3, 5, BT::None,
                   {{{2, 0, 2}, BT::Bark}, {{2, 1, 2}, BT::Bark}, {{0, 2, 0}, BT::Leaves}, {{4, 2, 4}, BT::Leaves}});
        // Order matters: the last grass entry is the rare one, and the others are chosen by
        // decoration value. "g2" is two cells high so it can be told from "g0", which uses the
        // same block.
        grass = {Box("g0", 1, 1, 1, BT::GrassPlant), Box("g1", 1, 1, 1, BT::FlowerPlant),
                 Box("g2", 1, 2, 1, BT::GrassPlant), Box("rare", 1, 1, 1, BT::Fairy)};
        // The first entry is the plain weed; the last two are the rare ones that appear only in
        // deep water.
        seaweed = {Box("s0", 1, 1, 1, BT::Seaweed), Box("horse", 1, 1, 1, BT::SeaweedSeahorse),
                   Box("fish", 1, 1, 1, BT::SeaweedFish)};
        trees = {tree};
        gen.Trees = trees;
        gen.Grass = grass;
        gen.Seaweed = seaweed;
    }
    std::shared_ptr<Structure> tree;
    std::vector<std::shared_ptr<Structure>> grass, seaweed, trees;
    FakeNoiseGen gen;
};

// Trunk position local to the chunk, and whether a tree five cells wide fits there.
struct Footprint {
    int x, z;
    bool stamped;
};

class TerrainTreeFootprint : public TerrainDecorations, public ::testing::WithParamInterface<Footprint> {};

// The tree reaches two cells to each side of its trunk, so in a chunk ten wide it fits only for x
// and z from 2 to 7: 2 - 2 = 0 and 7 + 2 = 9 are still inside, while 1 - 2 = -1 and 8 + 2 = 10 are
// not. The negative z origin also exercises the step from world to local coordinates.
TEST_P(TerrainTreeFootprint, WideTreesAreStampedWholeOrNotAtAll) {
    Chunk& chunk = NewChunk(10, -10);  // world x 10..19, z -10..-1
    const int x = 10 + GetParam().x, z = -10 + GetParam().z;
    gen.GenerateTree(x, 20, z, chunk, 8, 0, false, false);
    int bark = 0, anything = 0;
    for (auto& plane : chunk.blocks)
        for (auto& row : plane)
            for (auto& b : row)
                if (b) {
                    ++anything;
                    bark += dynamic_cast<BlockBark*>(b.get()) != nullptr;
                }
    if (GetParam().stamped) {
        EXPECT_EQ(bark, 2);
        EXPECT_EQ(anything, 4) << "two bark, two leaves; the None cells are left alone";
        EXPECT_EQ(KindAt(chunk, GetParam().x, 20, GetParam().z), "BlockBark");
        // The leaf at template cell (0, 2, 0) lands two cells before the trunk on both axes and
        // two above its base.
        EXPECT_EQ(KindAt(chunk, GetParam().x - 2, 22, GetParam().z - 2), "BlockLeaves");
        // The trunk's own column is raised to the top of the whole template, 20 + 3 - 1 = 22,
        // although its bark ends at 21.
        EXPECT_EQ(chunk.BlockHeights[GetParam().x][GetParam().z], 22);
        EXPECT_EQ(chunk.maxHeight, 22);
    } else {
        EXPECT_EQ(anything, 0);
        EXPECT_EQ(chunk.maxHeight, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Border, TerrainTreeFootprint,
                         ::testing::Values(Footprint{2, 2, true}, Footprint{7, 7, true}, Footprint{2, 7, true},
                                           Footprint{1, 5, false}, Footprint{8, 5, false}, Footprint{5, 1, false},
                                           Footprint{5, 8, false}, Footprint{0, 0, false}, Footprint{9, 9, false}));

// A template one cell wide has no overhang, so the border rule that rejects wide trees must not
// reject it, even in the corners.
TEST_F(TerrainDecorations, AWidthOneTuftAtTheBorderColumnIsStamped) {
    Chunk& chunk = NewChunk(0, 0);
    for (auto [x, z] : {std::pair{0, 0}, std::pair{9, 9}, std::pair{0, 9}, std::pair{9, 4}}) {
        gen.GenerateTree(x, 15, z, chunk, 6, 0, false, true);
        EXPECT_TRUE(chunk.blocks[x][15][z]) << x << ", " << z;
        EXPECT_GE(chunk.BlockHeights[x][z], 15);
    }
}

// Each t is stamped in its own column, so the six results of a round cannot overlap.
TEST_F(TerrainDecorations, GrassIndexFollowsTheDecorationValueWithARareLastEntry) {
    // With four entries the index is nearest(t / 6 * 2): t 0, 1 -> 0; 2, 3, 4 -> 1; 5 -> 2.
    const char* expected[] = {"BlockCrabGrass", "BlockCrabGrass", "BlockFlower", "BlockFlower", "BlockFlower",
                              "BlockCrabGrass"};
    int rare = 0, stamps = 0;
    for (int round = 0; round < 400; ++round) {
        Chunk& chunk = NewChunk(round * 10, 100);
        for (int t = 0; t < 6; ++t) {
            gen.GenerateTree(round * 10 + t, 20, 100, chunk, 6, t, false, true);
            ++stamps;
            std::string k = KindAt(chunk, t, 20, 0);
            // The rare flower can replace the normal choice for any t, so such a stamp is counted
            // and left out of the index check.
            if (k == "BlockFairyFlower") {
                ++rare;
                continue;
            }
            EXPECT_EQ(k, expected[t]) << "t = " << t;
            // Index 2 is the two-high tuft.
            EXPECT_EQ(KindAt(chunk, t, 21, 0), t == 5 ? "BlockCrabGrass" : "") << "t = " << t;
        }
        world->DestroyChunk(round * 10, 0, 100);
    }
    // One in 200 (an integer in 0..399 of at most 1): about 12 of 2400.
    EXPECT_GE(rare, 2);
    // The expected count is 2400 * 2 / 400 = 12. The band is wide because the draws are random and
    // an exact count would fail by chance.
    EXPECT_LE(rare, 35);
    EXPECT_EQ(stamps, 2400);
}

// Both heights are under the water level of 10, and that is what makes the same call pick from the
// seaweed set instead of the grass set. y = 7 counts as deep and y = 9 as shallow.
TEST_F(TerrainDecorations, SeaweedIsPlainInShallowWaterAndRarelyAFishOrSeahorseInDeepWater) {
    std::map<std::string, int> deep, shallow;
    for (int round = 0; round < 300; ++round) {
        Chunk& chunk = NewChunk(round * 10, 0);
        for (int x = 0; x < 10; ++x) {
            gen.GenerateTree(round * 10 + x, 7, 0, chunk, 6, 3, false, true);
            ++deep[KindAt(chunk, x, 7, 0)];
            gen.GenerateTree(round * 10 + x, 9, 5, chunk, 6, 3, false, true);
            ++shallow[KindAt(chunk, x, 9, 5)];
        }
        world->DestroyChunk(round * 10, 0, 0);
    }
    // This count is exact because shallow water never takes the rare branch: 300 rounds of 10
    // columns give 3000 plain weeds.
    EXPECT_EQ(shallow["BlockSeaweed"], 3000);
    // One in 100 of the deep stamps is rare, split evenly: about 15 each of 3000.
    EXPECT_GE(deep["BlockSeaweedFish"], 3);
    EXPECT_GE(deep["BlockSeaweedSeahorse"], 3);
    EXPECT_LE(deep["BlockSeaweedFish"] + deep["BlockSeaweedSeahorse"], 70);
    EXPECT_EQ(deep["BlockSeaweed"] + deep["BlockSeaweedFish"] + deep["BlockSeaweedSeahorse"], 3000);
}

struct IndexCase {
    int count, treeSeed, maxSeed, index;
};

class TerrainTreeIndex : public TerrainDecorations, public ::testing::WithParamInterface<IndexCase> {};

// Tree i is i + 1 cells high, so the height of the stamped trunk tells which index was chosen.
// With four trees and seed 4 of 8 the position is 4 / 8 * 3 = 1.5, which rounds to 2 and leaves
// three cells of bark.
TEST_P(TerrainTreeIndex, NearestWithHalvesToEven) {
    std::vector<std::shared_ptr<Structure>> set;
    for (int i = 0; i < GetParam().count; ++i)  // tree i is i + 1 cells of bark, 1 wide
        set.push_back(Box("t" + std::to_string(i), 1, i + 1, 1, BT::Bark));
    gen.Trees = set;
    Chunk& chunk = NewChunk(0, 0);
    gen.GenerateTree(5, 20, 5, chunk, GetParam().maxSeed, GetParam().treeSeed, false, false);
    // Counts upward from the base to the first empty cell. If nothing was stamped, h stays 0 and
    // the index reads -1, which matches no case.
    int h = 0;
    while (chunk.blocks[5][20 + h][5]) ++h;
    EXPECT_EQ(h - 1, GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Choice, TerrainTreeIndex,
                         ::testing::Values(IndexCase{4, 0, 8, 0}, IndexCase{4, 2, 8, 1}, IndexCase{4, 4, 8, 2},
                                           IndexCase{4, 8, 8, 3}, IndexCase{2, 4, 8, 0},  // 0.5 -> 0
                                           IndexCase{2, 5, 8, 1}, IndexCase{3, 4, 8, 1}, IndexCase{1, 8, 8, 0}));

// The calls cover a tuft on land, a tuft under water and both values of the flag before the tuft
// flag. Choosing from an empty set must end without a stamp, not index into it.
TEST_F(TerrainDecorations, EmptyTemplateSetsStampNothing) {
    TerrainGen plain;
    Chunk& chunk = NewChunk(0, 0);
    plain.GenerateTree(5, 20, 5, chunk, 6, 0, false, true);
    plain.GenerateTree(5, 5, 5, chunk, 6, 0, false, true);
    plain.GenerateTree(5, 20, 5, chunk, 8, 3, false, false);
    plain.GenerateTree(5, 20, 5, chunk, 2, 1, true, false);
    for (auto& plane : chunk.blocks)
        for (auto& row : plane)
            for (auto& b : row) EXPECT_FALSE(b);
}

// A tree of 20 cells based at y = 60 would end at 79. The cells that fit are written up to 69, and
// the bound stops there too, since code looping up to a larger bound would read past the cell
// array.
TEST_F(TerrainDecorations, BoundsNeverPointAboveTheChunk) {
    std::vector<std::shared_ptr<Structure>> tall = {Box("tall", 1, 20, 1, BT::Bark)};
    gen.Trees = tall;
    Chunk& chunk = NewChunk(0, 0);
    gen.GenerateTree(4, 60, 4, chunk, 8, 0, false, false);
    EXPECT_EQ(chunk.BlockHeights[4][4], Chunk::chunkSizeY - 1);
    EXPECT_EQ(KindAt(chunk, 4, 69, 4), "BlockBark");
}

// ---- Caves ----

TEST_F(TerrainGenTest, NoCaveInALowChunkAndAtMostOnePerChunk) {
    FakeNoiseGen low;
    low.flat = 0.25f;  // every top at 4: maxHeight 10
    for (int i = 0; i < 100; ++i) {
        Chunk& chunk = NewChunk(i * 10, 0);
        low.ChunkGen(chunk);
        EXPECT_EQ(chunk.maxHeight, 10);
        world->DestroyChunk(i * 10, 0, 0);
    }
    // At a chance of 0.1, a hundred chunks without a single cave would be very unlikely by luck,
    // about 0.9 to the power of 100, so a zero here shows that low chunks are excluded.
    EXPECT_EQ(low.worms, 0);

    FakeNoiseGen high;
    high.flat = 0.5f;
    high.mountain = 0.75f;  // a = 40, b = 10, m = 18: h = 12 -> top 15, maxHeight 15
    int chunks = 300;
    int before = 0;
    for (int i = 0; i < chunks; ++i) {
        Chunk& chunk = NewChunk(i * 10, 50);
        high.ChunkGen(chunk);
        ASSERT_EQ(chunk.maxHeight, 15);
        // The counter runs across all chunks, so the difference from the previous value is this
        // chunk's share.
        EXPECT_LE(high.worms - before, 1);
        before = high.worms;
        world->DestroyChunk(i * 10, 0, 50);
    }
    // wormChance 0.1: about 30 of 300.
    EXPECT_GE(high.worms, 12);
    EXPECT_LE(high.worms, 55);
}

// The chunk is packed solid with one wall of bark and one of leaves through the middle, so a path
// that crosses them would show at once if it cut either. In the remaining stone, a carved cell
// turns to water at y = 10 and to air elsewhere, and y = 0 stays whole.
TEST_F(TerrainGenTest, ACaveCutsAirAndWaterButNotTreesOrTheBottomLayer) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::Seed(seed);
        Chunk& chunk = NewChunk(0, 0);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 70; ++y)
                for (int z = 0; z < 10; ++z)
                    chunk.StoreCell(x, y, z, CreateBlockByClassName(x == 5 ? "BlockBark" : z == 5 ? "BlockLeaves" : "Block"));
        // Set by hand to match the solid fill, so the later check has a known bound to compare
        // with.
        chunk.maxHeight = 69;
        TerrainGen gen;
        gen.GenerateWorm(chunk);
        int carved = 0;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 70; ++y)
                for (int z = 0; z < 10; ++z) {
                    std::string k = KindAt(chunk, x, y, z);
                    if (x == 5) ASSERT_EQ(k, "BlockBark");
                    else if (z == 5) ASSERT_EQ(k, "BlockLeaves");
                    else if (y == 0) ASSERT_EQ(k, "Block");
                    else if (k != "Block") {
                        ++carved;
                        ASSERT_EQ(k, y == 10 ? "BlockWater" : "BlockAir");
                    }
                }
        EXPECT_EQ(chunk.maxHeight, 69) << "a cave lowers no bound";
        world->DestroyChunk(0, 0, 0);
        // The other seeds may carve nothing and still pass. Seed 1 must carve something, so the
        // rules above are known to have met a real cave.
        if (seed == 1) {
            EXPECT_GT(carved, 0);
        }
    }
}

// ---- A whole chunk with the real noise and the built-in templates ----

TEST_F(TerrainGenTest, AGeneratedChunkIsFilledToEachColumnTop) {
    Structure::LoadDecorations(*world);
    ASSERT_FALSE(world->Grass.empty());
    TerrainGen gen;
    gen.Trees = world->Trees;
    gen.PineTrees = world->PineTrees;
    gen.Grass = world->Grass;
    gen.Seaweed = world->Seaweed;
    Chunk& chunk = NewChunk(0, 10);
    gen.ChunkGen(chunk);
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            // Works out the shape again after generation. This relies on the shape depending on
            // position alone, not on the random sequence that the chunk has already advanced. z is
            // local here, so the chunk's origin of 10 is added.
            auto shape = gen.ColumnShape(x, 10 + z);
            // At least, not equal: a tree or tuft may raise the bound above the ground and the
            // water.
            EXPECT_GE(chunk.BlockHeights[x][z], std::max(shape.height, 10));
            ASSERT_TRUE(chunk.blocks[x][0][z]);
            EXPECT_STREQ(chunk.blocks[x][0][z]->ClassName(), "BlockSand");
            if (shape.height < 10) {
                EXPECT_EQ(KindAt(chunk, x, 10, z), "BlockWater");
            }
        }
}

// The world's source makes its blocks unchanged, so the world need not mark them after
// generating; a plain generator makes them as new blocks. Either way the same kinds
// land in the same cells, and each cell's entry is current.
TEST_F(TerrainGenTest, TheWorldsSourceMakesTheSameChunkWithUnchangedBlocks) {
    Structure::LoadDecorations(*world);
    TerrainGenSource source;
    EXPECT_TRUE(source.MakesUnchangedBlocks());
    for (int x : {0, 40, -130}) {
        SCOPED_TRACE(x);
        // Both passes start from the same seed, because layer boundaries, plants and caves all
        // draw from this sequence. Without the second seeding the two chunks would differ.
        Random::Seed(7u);
        // Has to be set before CreateChunk, which runs the generator while it makes the chunk.
        world->generator = &source;
        Chunk& viaWorld = *world->CreateChunk(x, 0, 20);
        EXPECT_TRUE(viaWorld.CellSidesCurrent());
        std::vector<std::string> kinds;
        int blocks = 0, changed = 0;
        for (auto& plane : viaWorld.blocks)
            for (auto& row : plane)
                for (auto& b : row) {
                    kinds.push_back(b ? b->ClassName() : "");
                    if (b) ++blocks, changed += b->changed;
                }
        // A nearly empty chunk would also have no changed blocks, so this makes the zero below
        // mean something.
        EXPECT_GT(blocks, 500);
        EXPECT_EQ(changed, 0);
        world->DestroyChunk(x, 0, 20);
        host->RunFrame();

        Random::Seed(7u);
        // NewChunk gives an empty chunk only while the world has no generator. Clearing the
        // pointer also keeps the world from holding the address of a local object once the test
        // returns.
        world->generator = nullptr;
        Chunk& plain = NewChunk(x, 20);
        TerrainGen gen;
        // The source was given no template lists, but a plain generator starts with empty ones and
        // would plant nothing, so it needs the world's sets for the chunks to match.
        gen.Trees = world->Trees;
        gen.PineTrees = world->PineTrees;
        gen.Grass = world->Grass;
        gen.Seaweed = world->Seaweed;
        gen.ChunkGen(plain);
        EXPECT_TRUE(plain.CellSidesCurrent());
        std::size_t i = 0;
        int newBlocks = 0;
        for (auto& plane : plain.blocks)
            for (auto& row : plane)
                for (auto& b : row) {
                    // Both walks visit the cells in the same x, y, z order, so a running index is
                    // enough to pair them.
                    EXPECT_EQ(b ? b->ClassName() : "", kinds[i++]);
                    if (b) newBlocks += b->changed;
                }
        // Every block of the plain chunk must be marked, the exact opposite of the source's zero.
        EXPECT_EQ(newBlocks, blocks);
        world->DestroyChunk(x, 0, 20);
        host->RunFrame();
    }
}

}  // namespace
}  // namespace emberloft

namespace emberloft {
namespace {

// Covers a chunk's memory from creation to reuse: the blocks must go once the chunk is destroyed
// and a frame has run, and later chunks must fit in the memory they leave behind.
TEST_F(TerrainGenTest, GeneratedBlocksAreFreedAndTheirMemoryReused) {
    FakeNoiseGen gen;
    gen.flat = 0.90625f;
    gen.mountain = 0.578125f;  // tall columns: many blocks
    Chunk& first = NewChunk(0, 0);
    gen.ChunkGen(first);
    // A weak pointer watches the block without keeping it alive; a shared one would make the
    // expiry check fail. y = 5 lies in the sand layer, so the cell is filled.
    std::weak_ptr<Block> probe = first.blocks[3][5][3].shared();
    ASSERT_FALSE(probe.expired());
    world->DestroyChunk(0, 0, 0);
    host->RunFrame();
    EXPECT_TRUE(probe.expired()) << "an unloaded chunk's blocks are released";
#ifdef EMBERLOFT_POOL_BYPASS
    // The release check above has already run by this point; only the reuse check is skipped.
    GTEST_SKIP() << "the block pool is bypassed under AddressSanitizer";
#else
    // Read after the first chunk is gone, so the pool has already grown to hold one full chunk:
    // tops at 32 mean 33 * 100 = 3300 blocks. The loop keeps one chunk alive at a time and runs a
    // frame after each, so twenty more should need nothing new.
    std::size_t reserved = BlockPool::Reserved();
    for (int i = 1; i <= 20; ++i) {
        Chunk& c = NewChunk(i * 10, 0);
        gen.ChunkGen(c);
        world->DestroyChunk(i * 10, 0, 0);
        host->RunFrame();
    }
    EXPECT_EQ(BlockPool::Reserved(), reserved) << "freed cells are reused, not carved anew";
#endif
}

}  // namespace
}  // namespace emberloft
