// Fire: burning for three seconds, spreading once a second with a chance of 31 in
// 100 (exact, by replaying the seeded random source), across chunk borders, the walk
// of the fire list, the flame model and the unloading of a burning chunk.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "blocks/BlockBrick.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockGem.h"
#include "blocks/BlockGlass.h"
#include "blocks/BlockMetal.h"
#include "blocks/BlockSand.h"
#include "blocks/BlockSeaweed.h"
#include "blocks/BlockStoneCobble.h"
#include "blocks/BlockWater.h"
#include "blocks/BlockWheat.h"
#include "blocks/BlockWood.h"
#include "blocks/PlacementYaw.h"
#include "game/GameManager.h"
#include "persistence/ChunkSaveFiles.h"
#include "platform/core/Random.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/BlockWorldFixture.h"
#include "world/Terrain.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;

/// A flammable block that owns an object in its chunk, as a trapdoor owns its model.
class ModelBlock : public Block {
public:
    // Turns false once the object is destroyed, which is what the burning test looks at.
    ObjectRef<SceneObject> model;
    bool IsFlammable() override { return true; }
    MeshData& BlockData(Chunk* c, int x, int y, int z, MeshData& m) override {
        // Builds can run many times for one block, so the object is made on the first build that
        // has a chunk and then kept.
        if (!model && c) {
            // Parenting to the chunk's object makes the cell's coordinates inside the chunk the
            // right local position.
            model = c->sceneObject()->scene()->CreateObject("MODEL", c->sceneObject());
            model->SetLocalPosition(Vector3(float(x), float(y), float(z)));
        }
        // The cube is still drawn by the base class; the object comes on top of it.
        return Block::BlockData(c, x, y, z, m);
    }
    void OnDestroy() override {
        // No object exists if the block was never built with a chunk, and it may already be gone,
        // so the reference is resolved before use.
        if (SceneObject* o = model.Get()) Destroy(o);
    }
};

class FireTest : public BlockWorldTest {
protected:
    void SetUp() override {
        BlockWorldTest::SetUp();
        // Ground up to y = 2; everything above is air.
        MakeFlatWorld(1, 2);
    }
    void TearDown() override {
        // The yaw function is shared by all tests. Clearing it here covers a test that stopped
        // early at a failed ASSERT.
        PlacementYaw::playerYaw = nullptr;
        BlockWorldTest::TearDown();
    }
    // Gives null when the cell holds something other than a fire, so callers can use it as a
    // check. The pointer does not own the block and must not be used once the fire has burnt out
    // or been unloaded.
    BlockFire* FireAt(int x, int y, int z) { return dynamic_cast<BlockFire*>(At(x, y, z).get()); }
    Chunk* ChunkOf(int x, int y, int z) { return world->GetChunk(x, y, z); }
    /// Sets a cell alight and lets its chunk build, so the fire learns its cell.
    BlockFire* Ignite(int x, int y, int z) {
        // An EXPECT lets the function go on to its return, where a cell that did not catch shows
        // up as null for the caller to check.
        EXPECT_TRUE(BlockFire::SetAlight({x, y, z}, ChunkOf(x, y, z)));
        Rebuild();
        return FireAt(x, y, z);
    }
    // Advances all fires by dt, the given number of times. The tests use steps such as 0.25 and
    // 0.5, which floats hold exactly, so twelve steps of 0.25 make exactly 3.
    static void Step(float dt, int times) {
        for (int i = 0; i < times; ++i) BlockFire::OnUpdate(dt);
    }
};

// --- burning away

struct BurnOutCase {
    // Height of the burning cell, which decides between water and air.
    int y;
    const char* becomes;
};

// The three heights run in the same world one after another, so each pass also depends on the
// previous fire having left the list: its size must be 1 again.
TEST_F(FireTest, ALoneBlockBurnsThreeSecondsThenBecomesAirOrWaterAtItsOwnCell) {
    // At y = 5 and 10 (at or below the water level) water, above it air; always in the
    // fire's own cell, never on top of it.
    for (const BurnOutCase& c : {BurnOutCase{5, "BlockWater"}, {10, "BlockWater"}, {15, "BlockAir"}}) {
        SCOPED_TRACE(c.y);
        Put(4, c.y, 4, std::make_shared<BlockWood>());
        BlockFire* fire = Ignite(4, c.y, 4);
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->worldPos, (WorldPos{4, c.y, 4}));
        ASSERT_EQ(BlockFire::FireList().size(), 1u);
        Step(0.25f, 11);  // 2.75 s
        EXPECT_EQ(KindAt(4, c.y, 4), "BlockFire");
        // The twelfth step brings the time to exactly 3, so reaching the limit is enough and it
        // need not be passed.
        Step(0.25f, 1);  // 3 s
        EXPECT_EQ(KindAt(4, c.y, 4), c.becomes);
        EXPECT_EQ(KindAt(4, c.y + 1, 4), "empty") << "nothing is stacked above";
        EXPECT_TRUE(BlockFire::FireList().empty());
        // Nothing burns again later.
        Step(0.25f, 20);
        EXPECT_EQ(KindAt(4, c.y, 4), c.becomes);
        if (std::string(c.becomes) == "BlockWater") {
            auto* water = dynamic_cast<BlockWater*>(At(4, c.y, 4).get());
            ASSERT_NE(water, nullptr);
            // The value a new water block gets from its constructor, so the water left by a fire
            // is ordinary water.
            EXPECT_FLOAT_EQ(water->waterHeightMod, -0.2f);
        }
    }
}

TEST_F(FireTest, AFireWithoutAKnownCellChangesNothingButKeepsTime) {
    auto wood = std::make_shared<BlockWood>();
    Put(4, 12, 4, wood);
    Put(5, 12, 4, std::make_shared<BlockWood>());
    ASSERT_TRUE(BlockFire::SetAlight({4, 12, 4}, ChunkOf(4, 12, 4)));  // no build yet
    // Seven steps make 3.5 s. The sixth reaches 3 and restarts the count, and the seventh leaves
    // 0.5. Spreading came due three times as well, but without a cell there are no neighbours to
    // reach.
    Step(0.5f, 7);
    EXPECT_EQ(KindAt(4, 12, 4), "BlockFire");
    EXPECT_EQ(KindAt(5, 12, 4), "BlockWood");
    EXPECT_FLOAT_EQ(FireAt(4, 12, 4)->destroyCount, 0.5f) << "burnt out once at 3 s and restarted";
}

// --- spreading

/// The draws the next calls of the fire's random source will give, without using them up.
std::vector<int> NextDraws(int n) {
    // Copies the whole engine state, draws with the same call and range as the fire does, and puts
    // the state back. The fire then gets exactly the numbers returned here.
    const std::mt19937 saved = Random::Engine();
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::RangeInclusive(0, 99));
    Random::Engine() = saved;
    return out;
}

TEST_F(FireTest, TwoFlammableNeighboursCatchIndependentlyWithThreeAttempts) {
    int caught = 0, spared = 0;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        // Neighbours that caught under the previous seed are still in the list and would otherwise
        // go on being advanced.
        BlockFire::FireList().clear();
        // West and east burn; below, above, south and north never do.
        Put(4, 12, 4, std::make_shared<BlockWood>());
        Put(3, 12, 4, std::make_shared<BlockWood>());
        Put(5, 12, 4, std::make_shared<BlockWood>());
        // The four cells that must not burn are filled with blocks that are not flammable, so west
        // and east are the only ones to draw.
        Put(4, 11, 4, std::make_shared<Block>());
        Put(4, 13, 4, std::make_shared<BlockGlass>());
        Put(4, 12, 3, std::make_shared<BlockWater>());
        Put(4, 12, 5, std::make_shared<BlockStoneCobble>());
        ASSERT_NE(Ignite(4, 12, 4), nullptr);
        // Seeded after the fire is lit and built, so that the first draw belongs to the first
        // attempt.
        Random::Seed(seed);
        // What the three attempts must do: a neighbour draws while it is not burning
        // (new fires learn no cell without a build, so they do not spread here).
        const std::vector<int> draws = NextDraws(6);
        // Three attempts with two neighbours need at most six draws, fewer once one of them has
        // caught.
        std::size_t next = 0;
        bool west = false, east = false;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // West draws before east, and a neighbour that burns no longer draws. With draws 50,
            // 12, 20 the first attempt spares west and lights east, and in the second west alone
            // draws and catches with 20. The values 0 to 30 out of 0 to 99 are the 31 in 100.
            if (!west) west = draws[next++] <= 30;
            if (!east) east = draws[next++] <= 30;
            // Two half seconds make one attempt. A neighbour lit at 1 s is also advanced in that
            // step and stands at 2.5 s after the third attempt, so it is still burning when it is
            // compared.
            Step(0.5f, 2);
            SCOPED_TRACE(attempt);
            EXPECT_EQ(KindAt(3, 12, 4) == "BlockFire", west);
            EXPECT_EQ(KindAt(5, 12, 4) == "BlockFire", east);
        }
        (west ? caught : spared)++;
        (east ? caught : spared)++;
        EXPECT_EQ(KindAt(4, 12, 4), "BlockAir");  // burnt out with the third attempt
        EXPECT_EQ(KindAt(4, 11, 4), "Block");
        EXPECT_EQ(KindAt(4, 13, 4), "BlockGlass");
        EXPECT_EQ(KindAt(4, 12, 3), "BlockWater");
        EXPECT_EQ(KindAt(4, 12, 5), "BlockStoneCobble");
        // Clear the cells for the next seed.
        for (int x = 3; x <= 5; ++x) Put(x, 12, 4, nullptr);
    }
    // Both outcomes were seen, so the comparisons above meant something.
    EXPECT_GT(caught, 0);
    // With the fixed seeds 1 to 24 the result is the same on every run.
    EXPECT_GT(spared, 0);
}

TEST_F(FireTest, ANeighbourCatchesThirtyOneTimesInAHundred) {
    Put(4, 12, 4, std::make_shared<BlockWood>());
    Chunk* c = ChunkOf(4, 12, 4);
    // A fixed seed makes the count repeatable, so the tolerance below cannot fail by chance from
    // run to run.
    Random::Seed(2024);
    constexpr int kTrials = 5000;
    int caught = 0;
    for (int i = 0; i < kTrials; ++i) {
        // New wood replaces what the last trial left, so every trial starts with a neighbour that
        // is not burning.
        Put(5, 12, 4, std::make_shared<BlockWood>());
        // Called directly, so no fire and no timer are involved: the centre cell holds plain wood,
        // and each call is one attempt.
        Terrain::IgniteNeighbours({4, 12, 4}, c);
        if (KindAt(5, 12, 4) == "BlockFire") ++caught;
    }
    // Each caught trial has added a fire to the shared list, although its block has long been
    // replaced.
    BlockFire::FireList().clear();
    const double rate = double(caught) / kTrials;
    // Four standard deviations of 5000 trials at 0.31 is about 0.026.
    EXPECT_NEAR(rate, 0.31, 0.026);
}

TEST_F(FireTest, AFireAtAChunkEdgeIgnitesTheNextChunk) {
    // (9, 12, 4) is the east edge of the chunk at 0; (10, 12, 4) lies in the chunk at 10.
    Put(9, 12, 4, std::make_shared<BlockWood>());
    Put(10, 12, 4, std::make_shared<BlockWood>());
    BlockFire* fire = Ignite(9, 12, 4);
    ASSERT_NE(fire, nullptr);
    // The fire must know the chunk it lies in, because the spreading below starts from that chunk
    // and has to find the next one itself.
    ASSERT_EQ(fire->chunk.Get(), ChunkOf(0, 0, 0));
    Chunk* east = ChunkOf(10, 0, 0);
    // Cleared first, so that finding it set later proves that the ignition asked this chunk to
    // rebuild.
    east->updateFromUser = false;
    bool caught = false;
    // Each seed gives one attempt at 31 in 100. Missing all forty would have a chance of 0.69 to
    // the power 40, less than one in a million.
    for (std::uint32_t seed = 1; seed <= 40 && !caught; ++seed) {
        Random::Seed(seed);
        Terrain::IgniteNeighbours(fire->worldPos, fire->chunk.Get());
        caught = KindAt(10, 12, 4) == "BlockFire";
    }
    ASSERT_TRUE(caught);
    // Cells are indexed from the chunk's own corner: world x = 10 in the chunk at 10 is index 0.
    EXPECT_TRUE(east->blocks[0][12][4]->isFire);
    EXPECT_TRUE(east->updateFromUser);
    // The build is what gives the new fire its chunk and its cell. The cell is kept in world
    // coordinates, so x is 10 and not 0.
    east->UpdateChunkFromUser();
    EXPECT_EQ(FireAt(10, 12, 4)->chunk.Get(), east);
    EXPECT_EQ(FireAt(10, 12, 4)->worldPos, (WorldPos{10, 12, 4}));
}

TEST_F(FireTest, NonFlammableKindsNeverBurn) {
    struct Kind {
        const char* name;
        // A plain function pointer, so the lambdas must capture nothing and return exactly
        // shared_ptr<Block>. That is why the derived kinds are wrapped.
        std::shared_ptr<Block> (*make)();
    };
    const Kind kinds[] = {
        {"wheat", [] { return std::shared_ptr<Block>(std::make_shared<BlockWheat>()); }},
        {"seaweed", [] { return std::shared_ptr<Block>(std::make_shared<BlockSeaweed>()); }},
        {"door", [] { return std::shared_ptr<Block>(std::make_shared<BlockDoor>()); }},
        {"glass", [] { return std::shared_ptr<Block>(std::make_shared<BlockGlass>()); }},
        {"gem", [] { return std::shared_ptr<Block>(std::make_shared<BlockGem>(30, 0)); }},
        {"water", [] { return std::shared_ptr<Block>(std::make_shared<BlockWater>()); }},
        {"stone", [] { return std::make_shared<Block>(); }},
        {"sand", [] { return std::shared_ptr<Block>(std::make_shared<BlockSand>()); }},
        {"metal", [] { return std::shared_ptr<Block>(std::make_shared<BlockMetal>(6, 22)); }},
        {"brick", [] { return std::shared_ptr<Block>(std::make_shared<BlockBrick>(6, 18)); }},
    };
    Put(4, 12, 4, std::make_shared<BlockWood>());
    Chunk* c = ChunkOf(4, 12, 4);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        auto block = k.make();
        Put(5, 12, 4, block);
        // Lighting the cell directly must be refused too, and not just spreading from a neighbour.
        EXPECT_FALSE(BlockFire::SetAlight({5, 12, 4}, c));
        Random::Seed(7);
        for (int i = 0; i < 40; ++i) Terrain::IgniteNeighbours({4, 12, 4}, c);
        // Compares the pointer, so the cell must still hold the same object and not merely one of
        // the same kind.
        EXPECT_EQ(At(5, 12, 4), block);
    }
    EXPECT_TRUE(BlockFire::FireList().empty());
}

TEST_F(FireTest, NoSpreadingIntoTheBottomLayerOrWithoutAChunk) {
    Put(4, 0, 4, std::make_shared<BlockWood>());
    Put(4, 2, 4, std::make_shared<BlockWood>());
    Random::Seed(3);
    for (int i = 0; i < 40; ++i) {
        // The centre is y = 1, so the cell below is the bottom layer at y = 0 and the cell above
        // is y = 2. Forty attempts make it practically certain that the upper one catches.
        Terrain::IgniteNeighbours({4, 1, 4}, ChunkOf(4, 1, 4));
        // Without a chunk the call has to return without looking for neighbours.
        Terrain::IgniteNeighbours({4, 3, 4}, nullptr);
    }
    EXPECT_EQ(KindAt(4, 0, 4), "BlockWood");
    EXPECT_NE(KindAt(4, 2, 4), "BlockWood") << "the cell above the bottom layer does burn";
    BlockFire::FireList().clear();
}

// --- the list walk

TEST_F(FireTest, APassAdvancesEveryFireOnceWhenTheFirstBurnsOut) {
    // The fires stand at x = 2, 4 and 6 with a gap between them, so none of them is another's
    // neighbour.
    for (int x = 1; x <= 3; ++x) Put(x * 2, 12, 4, std::make_shared<BlockWood>());
    BlockFire* first = Ignite(2, 12, 4);
    BlockFire* second = Ignite(4, 12, 4);
    BlockFire* third = Ignite(6, 12, 4);
    ASSERT_EQ(BlockFire::FireList().size(), 3u);
    // 2.9 + 0.25 passes the limit of 3, so the first fire leaves the list in the middle of the
    // walk.
    first->destroyCount = 2.9f;
    BlockFire::OnUpdate(0.25f);
    EXPECT_EQ(KindAt(2, 12, 4), "BlockAir");
    ASSERT_EQ(BlockFire::FireList().size(), 2u);
    // Removing the first entry moves the others forward. A walk that stepped on regardless would
    // skip the second fire and leave it at 0.
    EXPECT_FLOAT_EQ(second->destroyCount, 0.25f);
    EXPECT_FLOAT_EQ(third->destroyCount, 0.25f);
    // Every fire burns out in one pass.
    second->destroyCount = 2.9f;
    // Now each remaining entry is removed as the walk reaches it, down to an empty list.
    third->destroyCount = 2.9f;
    BlockFire::OnUpdate(0.25f);
    EXPECT_TRUE(BlockFire::FireList().empty());
    EXPECT_EQ(KindAt(4, 12, 4), "BlockAir");
    EXPECT_EQ(KindAt(6, 12, 4), "BlockAir");
}

TEST_F(FireTest, FiresThatJoinDuringAPassAreAdvancedInIt) {
    Put(4, 12, 4, std::make_shared<BlockWood>());
    Put(5, 12, 4, std::make_shared<BlockWood>());
    BlockFire* fire = Ignite(4, 12, 4);
    // A seed whose first draw catches, so the east neighbour burns in this pass.
    std::uint32_t seed = 1;
    // Looks for a seed whose first number is 30 or less. The wood in the east is the only
    // flammable neighbour, so that first number is its draw.
    for (;; ++seed) {
        Random::Seed(seed);
        if (NextDraws(1)[0] <= 30) break;
    }
    Random::Seed(seed);
    // 0.9 + 0.25 passes one second, so the fire tries to spread in the very next pass.
    fire->igniteCount = 0.9f;
    BlockFire::OnUpdate(0.25f);
    ASSERT_EQ(BlockFire::FireList().size(), 2u);
    BlockFire* joined = FireAt(5, 12, 4);
    ASSERT_NE(joined, nullptr);
    // New fires go to the end of the list, behind the one being advanced, so the walk still comes
    // to them if it checks the size as it goes.
    EXPECT_EQ(BlockFire::FireList()[1].get(), joined);
    EXPECT_FLOAT_EQ(joined->destroyCount, 0.25f) << "advanced once, in the pass it joined";
    EXPECT_FLOAT_EQ(fire->destroyCount, 0.25f);
}

TEST_F(FireTest, TheGameManagerDrivesTheFiresAfterTheFrame) {
    // No Step is used in this test: the time comes from the frames, through the manager's
    // component.
    auto* manager = host->scene().CreateObject("GameManager")->CreateComponent<GameManager>();
    ASSERT_TRUE(manager->updateFires);
    Put(4, 12, 4, std::make_shared<BlockWood>());
    ASSERT_NE(Ignite(4, 12, 4), nullptr);
    Frames(170);  // 2.83 s at 60 frames a second
    EXPECT_EQ(KindAt(4, 12, 4), "BlockFire");
    // 182 frames are 3.03 s, just past the limit.
    Frames(12);
    EXPECT_EQ(KindAt(4, 12, 4), "BlockAir");
}

// --- models and objects

TEST_F(FireTest, ABurningBlockKeepsItsObjectUntilItBurnsOutWithTheFlame) {
    auto block = std::make_shared<ModelBlock>();
    Put(4, 12, 4, block);
    Rebuild();
    // The first build has to make the object before the block is lit, or there would be nothing
    // for the fire to preserve.
    ASSERT_TRUE(block->model);
    BlockFire* fire = Ignite(4, 12, 4);
    ASSERT_NE(fire, nullptr);
    ASSERT_TRUE(fire->fireObject);
    EXPECT_EQ(fire->fireObject->name(), "FIRE");
    EXPECT_EQ(fire->fireObject->parent(), ChunkOf(4, 12, 4)->sceneObject());
    // A copy of the reference, because the fire and its own field are gone after burning out.
    ObjectRef<SceneObject> flame = fire->fireObject;
    Step(0.25f, 11);
    // The frame lets any pending destruction happen, so an object lost on catching fire would be
    // noticed here.
    Frames(1);
    EXPECT_TRUE(block->model) << "the wrapped block is not destroyed by catching fire";
    EXPECT_TRUE(flame);
    Step(0.25f, 1);
    Frames(1);
    // Burning out must end both: the wrapped block's object and the flame.
    EXPECT_FALSE(block->model);
    EXPECT_FALSE(flame);
}

TEST_F(FireTest, TheFlameKeepsTheFacingItWasMadeWith) {
    // Gives the flame a model with one recognisable child, so its rotation can be read and copies
    // can be counted.
    Resources::RegisterTemplate("Objects/Fire", [](SceneObject& root) {
        root.scene()->CreateObject("Flames", &root);
    });
    PlacementYaw::playerYaw = [] { return 90.0f; };  // facing east
    Put(4, 12, 4, std::make_shared<BlockWood>());
    // Lit without a build: the fire is constructed while the yaw is 90, and its flame is made
    // later.
    ASSERT_TRUE(BlockFire::SetAlight({4, 12, 4}, ChunkOf(4, 12, 4)));
    // Had the facing been read during the build, 200 would snap to 180 and give a yRot of 90
    // instead of 0.
    PlacementYaw::playerYaw = [] { return 200.0f; };
    Rebuild();
    BlockFire* fire = FireAt(4, 12, 4);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->yRot, 0);
    ASSERT_TRUE(fire->fireObject);
    ASSERT_EQ(fire->fireObject->childCount(), 1u);
    SceneObject* model = fire->fireObject->GetChild(0);
    // A yRot of 0 leaves the model looking along +z.
    EXPECT_NEAR(glm::length(model->forward() - Vec3::forward), 0.0f, 1e-4f);
    EXPECT_EQ(model->localPosition(), Vector3(0.0f));
    // Later builds make no second flame and keep the rotation.
    Rebuild();
    EXPECT_EQ(fire->fireObject->childCount(), 1u);
    EXPECT_EQ(fire->fireObject->position(), Vector3(4, 12, 4));
    // Templates are registered by name for the whole program, so this one would otherwise turn up
    // in later tests.
    Resources::UnregisterTemplate("Objects/Fire");
}

// --- unloading

TEST_F(FireTest, FiresOfAnUnloadedChunkLeaveTheList) {
    Put(4, 12, 4, std::make_shared<BlockWood>());
    // A negative x puts this fire in another chunk, which stays loaded.
    Put(-6, 12, 4, std::make_shared<BlockWood>());
    Put(5, 12, 4, std::make_shared<BlockWood>());
    ASSERT_TRUE(BlockFire::SetAlight({5, 12, 4}, ChunkOf(5, 12, 4)));
    Ignite(4, 12, 4);
    Ignite(-6, 12, 4);
    ASSERT_EQ(BlockFire::FireList().size(), 3u);
    // A weak pointer does not keep the block alive, so it can show whether the list or anything
    // else still holds the fire.
    std::weak_ptr<Block> gone = At(4, 12, 4);
    world->DestroyChunk(0, 0, 0);
    Frames(1);
    ASSERT_EQ(BlockFire::FireList().size(), 1u);
    // The remaining entry must be the other chunk's fire, so removal has to go by chunk and not by
    // position in the list.
    EXPECT_EQ(BlockFire::FireList()[0].get(), FireAt(-6, 12, 4));
    EXPECT_TRUE(gone.expired()) << "nothing keeps the unloaded fire alive";
    // The other chunk's fire still burns out.
    Step(0.25f, 12);
    EXPECT_EQ(KindAt(-6, 12, 4), "BlockAir");
}

TEST_F(FireTest, SavingWhileATreeBurnsLeavesHolesWhereItBurnt) {
    ChunkSaveFiles files;
    // The world is given the address of a local object, so the loader must be reset before this
    // test ends.
    world->loader = &files;
    // A trunk of six with its lower half alight.
    for (int y = 12; y <= 17; ++y) Put(4, y, 4, std::make_shared<BlockWood>());
    for (int y = 12; y <= 14; ++y) ASSERT_TRUE(BlockFire::SetAlight({4, y, 4}, ChunkOf(4, y, 4)));
    Rebuild();
    ASSERT_EQ(BlockFire::FireList().size(), 3u);
    world->DestroyChunk(0, 0, 0);  // saves it
    Frames(1);
    EXPECT_TRUE(BlockFire::FireList().empty());
    // Creating the chunk again reads back what the unloading saved.
    ASSERT_NE(world->CreateChunk(0, 0, 0), nullptr);
    // The burning cells come back as air and not as wood, although their three seconds were not
    // over. The unlit upper half is unchanged.
    for (int y = 12; y <= 14; ++y) EXPECT_EQ(KindAt(4, y, 4), "BlockAir") << y;
    for (int y = 15; y <= 17; ++y) EXPECT_EQ(KindAt(4, y, 4), "BlockWood") << y;
    world->loader = nullptr;
}

}  // namespace
}  // namespace emberloft::test
