// The sky's cloud field (count, drift, one replacement a frame, storms and the order
// of the random draws) and the voxel clouds (filling, meshing, culling against chunks).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "blocks/BlockSand.h"
#include "platform/core/Random.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "world/Chunk.h"
#include "world/Cloud.h"
#include "world/CloudController.h"
#include "world/World.h"
#include "worldgen/CloudGen.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;
using VmVoxel::Cloud;

// --- the cloud field

class CloudFieldTest : public HostTest {
protected:
    // Builds a controller with three ordinary and two rain templates. Each object built from them
    // carries a name and a tag, which is how the tests tell later which template was drawn.
    // Registering comes first because LoadTemplate looks the paths up.
    void SetUp() override {
        HostTest::SetUp();
        for (int i = 0; i < 3; ++i) Register("Test/Cloud" + std::to_string(i), "cloud");
        for (int i = 0; i < 2; ++i) Register("Test/Rain" + std::to_string(i), "rain");
        player = host->scene().CreateObject("Player");
        controller = host->scene().CreateObject("Clouds")->CreateComponent<CloudController>();
        for (int i = 0; i < 3; ++i) controller->cloudTemplates.push_back(Resources::LoadTemplate("Test/Cloud" + std::to_string(i)));
        for (int i = 0; i < 2; ++i) controller->rainCloudTemplates.push_back(Resources::LoadTemplate("Test/Rain" + std::to_string(i)));
        controller->playerTran = player;
    }
    void TearDown() override {
        // Templates are registered through static functions and not on the host, so they are
        // removed here to keep them from reaching the next test.
        for (const std::string& p : registered) Resources::UnregisterTemplate(p);
        HostTest::TearDown();
    }
    void Register(const std::string& path, const char* tag) {
        registered.push_back(path);
        // Drops the five characters of "Test/", so "Test/Cloud2" becomes "Cloud2". The lambda
        // copies the name because it runs after this call has ended; tag is kept as a bare pointer
        // and must therefore be a string literal.
        const std::string name = path.substr(5);
        Resources::RegisterTemplate(path, [name, tag](SceneObject& root) {
            root.SetName(name);
            root.SetTag(tag);
        });
    }
    // Skips handles whose object is gone and keeps the order of the list. Replacements are
    // appended, so the last entry is the newest cloud.
    std::vector<SceneObject*> Live() const {
        std::vector<SceneObject*> out;
        for (const auto& c : controller->Clouds)
            if (c) out.push_back(c.Get());
        return out;
    }
    /// Sends the first cloud of the list far away, so the next step replaces it.
    void Stray() { controller->Clouds.front()->SetPosition({400, 40, 0}); }

    SceneObject* player = nullptr;
    CloudController* controller = nullptr;
    std::vector<std::string> registered;
};

TEST_F(CloudFieldTest, TwentyOrdinaryCloudsAroundThePlayerAtStartInTheDrawOrder) {
    player->SetPosition({30, 12, -50});
    Random::Seed(99);
    // The engine state is copied before placing and put back afterwards, so the loop below can
    // repeat the same draws and compare them. One draw too many or in another order would put
    // every later cloud out of step.
    const std::mt19937 saved = Random::Engine();
    controller->PlaceClouds();  // what its first frame does
    const std::vector<SceneObject*> clouds = Live();
    ASSERT_EQ(clouds.size(), 20u);
    // rainCloudCount counts the rain clouds of the current storm: 10 means that it is over, and a
    // smaller value that rain is still to come.
    EXPECT_EQ(controller->rainCloudCount, 10) << "no storm at start";
    // Template, a, b, c for each, in this order.
    Random::Engine() = saved;
    for (SceneObject* c : clouds) {
        // Each draw is a statement of its own, since C++ does not fix the order in which function
        // arguments are evaluated. The upper bound is excluded, so t is 0 to 2.
        const int t = Random::RangeExclusive(0, 3);
        const int a = Random::RangeExclusive(-140, 140);
        const int b = Random::RangeExclusive(30, 60);
        const int cz = Random::RangeExclusive(-140, 140);
        EXPECT_EQ(c->name(), "Cloud" + std::to_string(t));
        EXPECT_EQ(c->tag(), "cloud");
        EXPECT_FLOAT_EQ(c->position().x, 30.0f + float(a));
        // The height is absolute: the player's y of 12 is not added, while x and z are offsets
        // from the player.
        EXPECT_FLOAT_EQ(c->position().y, float(b));
        EXPECT_FLOAT_EQ(c->position().z, -50.0f + float(cz));
    }
}

TEST_F(CloudFieldTest, CloudsDriftAlongTheirOwnXAxis) {
    Frames(1);
    SceneObject* c = Live()[0];
    c->SetPosition({10, 40, 10});
    c->SetEulerAngles({0, 90, 0});  // its x axis now points south
    // Two seconds move the cloud from z = 10 to z = 8, which is one unit per second along its own
    // axis. It stays close to the player, so the step does not replace it.
    controller->OnUpdate(2.0f);
    EXPECT_NEAR(c->position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(c->position().z, 8.0f, 1e-4f);
}

TEST_F(CloudFieldTest, AtMostOneReplacementAFrameAndTheCountNeverChanges) {
    Frames(1);
    // Held as handles: a replacement may be built where a destroyed cloud was.
    std::vector<ObjectRef<SceneObject>> first;
    for (SceneObject* c : Live()) first.emplace_back(c);
    // The player jumps far away: every cloud is now too far.
    player->SetPosition({5000, 0, 5000});
    // After frame 1 there are 19 of the first clouds left and after frame 20 none. The five extra
    // frames show that the new ones, placed near the player, keep the total at 20.
    for (int frame = 1; frame <= 25; ++frame) {
        Frames(1);
        SCOPED_TRACE(frame);
        ASSERT_EQ(Live().size(), 20u);
        int old = 0;
        for (SceneObject* c : Live())
            for (const ObjectRef<SceneObject>& f : first)
                if (f && c == f.Get()) ++old;
        EXPECT_EQ(old, std::max(0, 20 - frame));
    }
}

// The expected values are drawn first from a known state, which is then restored so that the
// controller's step uses up the same five draws.
TEST_F(CloudFieldTest, AReplacementIsDrawnTemplateDistanceSideHeightThenTheStormTest) {
    Frames(1);
    controller->rainCloudCount = 10;  // whatever the first frame drew: no storm
    player->SetPosition({3, 20, 7});
    player->SetEulerAngles({0, 90, 0});  // facing east: right is south
    Random::Seed(5);
    const std::mt19937 saved = Random::Engine();
    const int t = Random::RangeExclusive(0, 3);
    const int d = Random::RangeExclusive(80, 120);
    const int s = Random::RangeExclusive(-100, 100);
    const int h = Random::RangeExclusive(30, 60);
    const int u = Random::RangeExclusive(0, 100);
    Random::Engine() = saved;
    Stray();
    // A time step of zero keeps drift out of the positions compared below.
    controller->OnUpdate(0.0f);
    SceneObject* placed = Live().back();
    EXPECT_EQ(placed->name(), "Cloud" + std::to_string(t));
    // The distance goes along the player's forward direction, +x at a yaw of 90 degrees, and the
    // side offset along the right, which is then -z. So x = 3 + d and z = 7 - s, and the height is
    // again absolute.
    EXPECT_NEAR(placed->position().x, 3.0f + float(d), 1e-3f);
    EXPECT_NEAR(placed->position().z, 7.0f - float(s), 1e-3f);
    EXPECT_FLOAT_EQ(placed->position().y, float(h));
    // The draw covers 0 to 99 and 5 still counts, so 6 of 100 values start a storm by setting the
    // counter to 0.
    EXPECT_EQ(controller->rainCloudCount, u <= 5 ? 0 : 10);
}

TEST_F(CloudFieldTest, AStormOfTenRainCloudsBeginsOnlyAfterAnOrdinaryDrawOfFiveOrLess) {
    Frames(1);
    controller->rainCloudCount = 10;  // whatever the first frame drew: no storm
    // A seed whose first replacement's storm draw (the fifth draw) is at most 5.
    std::uint32_t seed = 1;
    for (;; ++seed) {
        Random::Seed(seed);
        // Stands in for the template, distance, side and height draws. The bounds differ from the
        // real ones, which works only while a draw uses the same amount of engine output whatever
        // its range.
        for (int i = 0; i < 4; ++i) Random::RangeExclusive(0, 100);
        if (Random::RangeExclusive(0, 100) <= 5) break;
    }
    // The search has used up draws, so the seed it found is set again before the controller runs.
    Random::Seed(seed);
    Stray();
    controller->OnUpdate(0.0f);
    EXPECT_EQ(Live().back()->tag(), "cloud") << "the storm starts after an ordinary cloud";
    EXPECT_EQ(controller->rainCloudCount, 0);
    // While the counter is below 10, each replacement is a rain cloud and raises it by one.
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        Stray();
        controller->OnUpdate(0.0f);
        EXPECT_EQ(Live().back()->tag(), "rain");
        EXPECT_EQ(controller->rainCloudCount, i);
    }
    Stray();
    controller->OnUpdate(0.0f);
    // Only the tag is checked here and not the counter, because this ordinary cloud makes a storm
    // draw again and may reset it to 0.
    EXPECT_EQ(Live().back()->tag(), "cloud") << "ten rain clouds make a storm";
    EXPECT_EQ(Live().size(), 20u);
}

// Covers both gaps: first neither player nor templates, then a player but still no templates.
TEST_F(CloudFieldTest, NoPlayerOrNoTemplatesPlacesNothingAndDoesNotFail) {
    auto* bare = host->scene().CreateObject("Bare")->CreateComponent<CloudController>();
    Frames(2);
    EXPECT_TRUE(bare->Clouds.empty());
    bare->playerTran = player;
    bare->OnUpdate(1.0f);
    EXPECT_TRUE(bare->Clouds.empty());
}

// --- voxel clouds

class VoxelCloudTest : public HostTest {
protected:
    // The template must supply both components, as Quads reads the mesh from the MeshRenderer next
    // to the Cloud. The world is given only a pointer to gen, so the generator is a fixture member
    // that outlives this function.
    void SetUp() override {
        HostTest::SetUp();
        world = host->scene().CreateObject("World")->CreateComponent<World>();
        world->cloudTemplate = {"Test/VoxelCloud", [](SceneObject& root) {
                                    root.CreateComponent<MeshRenderer>();
                                    root.CreateComponent<Cloud>();
                                }};
        world->cloudGenerator = &gen;
    }
    static std::size_t Quads(Cloud* c) { return c->FindComponent<MeshRenderer>()->mesh->vertices().size() / 4; }
    World* world = nullptr;
    CloudGen gen;
};

TEST_F(VoxelCloudTest, EveryColumnHoldsItsNoiseHeightPlusOneBlocks) {
    Cloud* cloud = world->CreateCloud(-20, 5, 30);
    ASSERT_NE(cloud, nullptr);
    // The requested y of 5 becomes 45: clouds are raised by 40, while x and z are kept.
    EXPECT_EQ(cloud->worldPos, (WorldPos{-20, 45, 30}));
    EXPECT_EQ(cloud->sceneObject()->position(), Vector3(-20, 45, 30));
    EXPECT_TRUE(world->chunks.empty()) << "a cloud is no chunk";
    for (int x = 0; x < Cloud::CloudSizeX; ++x)
        for (int z = 0; z < Cloud::CloudSizeZ; ++z) {
            // The noise is sampled at world x and z, hence the cloud's origin plus the cell. A top
            // of a together with a count of a + 1 means that cells 0 to a are filled without a
            // gap.
            const int a = CloudGen::GetNoise(-20 + x, 30 + z, 1337, 0.1f, 16);
            int count = 0, top = -1;
            for (int y = 0; y < Cloud::CloudSizeY; ++y)
                if (cloud->blocks[x][y][z]) {
                    ++count;
                    top = y;
                    EXPECT_STREQ(cloud->blocks[x][y][z]->ClassName(), "BlockSand");
                }
            EXPECT_EQ(count, a + 1) << x << ", " << z;
            EXPECT_EQ(top, a);
        }
}

TEST_F(VoxelCloudTest, AColumnOfNoiseZeroGetsOneBlock) {
    // Noise this low is rare: look for such a column.
    int fx = 0, fz = 0;
    bool found = false;
    for (int x = -2000; x < 2000 && !found; ++x)
        for (int z = -300; z < 300 && !found; z += 1)
            if (CloudGen::GetNoise(x, z, 1337, 0.1f, 16) == 0) {
                fx = x;
                fz = z;
                found = true;
            }
    // The column found becomes the cloud's origin, so its noise value belongs to cell column (0,
    // 0) checked below.
    ASSERT_TRUE(found);
    Cloud* cloud = world->CreateCloud(fx, 0, fz);
    ASSERT_NE(cloud, nullptr);
    EXPECT_TRUE(cloud->blocks[0][0][0]);
    EXPECT_FALSE(cloud->blocks[0][1][0]);
}

TEST_F(VoxelCloudTest, TheCloudMeshesOnItsNextFrameWithoutACollider) {
    Cloud* cloud = world->CreateCloud(0, 0, 0);
    ASSERT_NE(cloud, nullptr);
    EXPECT_FALSE(cloud->rendered);
    EXPECT_EQ(Quads(cloud), 0u);
    Frames(1);
    EXPECT_TRUE(cloud->rendered);
    EXPECT_GT(Quads(cloud), 64u);
    // Writing inside the box asks for a rebuild; an empty-only write leaves a filled cell.
    auto kept = cloud->blocks[0][0][0];
    // The rendered flag drops even though the write changes nothing, just as a chunk raises its
    // update flag for a refused write.
    cloud->SetBlock(0, 0, 0, std::make_shared<BlockSand>(), true);
    EXPECT_EQ(cloud->blocks[0][0][0], kept);
    EXPECT_FALSE(cloud->rendered);
    // Everything but one block away: a lone block shows its six faces (no bottom-row rule).
    for (int x = 0; x < Cloud::CloudSizeX; ++x)
        for (int y = 0; y < Cloud::CloudSizeY; ++y)
            for (int z = 0; z < Cloud::CloudSizeZ; ++z)
                if (x != 4 || y != 0 || z != 4) cloud->SetBlock(x, y, z, nullptr);
    // This cell is bound to be filled, because even a column of noise 0 holds its block at y = 0.
    ASSERT_TRUE(cloud->blocks[4][0][4]);
    Frames(1);
    EXPECT_TRUE(cloud->rendered);
    EXPECT_EQ(Quads(cloud), 6u);
}

TEST_F(VoxelCloudTest, AFaceTowardABlockOfALoadedChunkIsCulled) {
    // The cloud's floor is world y = 60, inside the chunk layer (0..69).
    Chunk* chunk = world->CreateChunk(0, 0, 0);
    ASSERT_NE(chunk, nullptr);
    // A y of 20 puts the floor at 20 + 40 = 60, so the block stored at y = 59 lies directly under
    // the cloud. Only the bottom face of cell (3, 0, 3) may vanish, which is one quad fewer.
    Cloud* cloud = world->CreateCloud(0, 20, 0);
    ASSERT_NE(cloud, nullptr);
    Frames(1);
    const std::size_t open = Quads(cloud);
    chunk->StoreCell(3, 59, 3, std::make_shared<Block>());  // under the cloud's cell (3, 0, 3)
    // Called directly because a write to the chunk is not a write to the cloud; the rebuild looks
    // up the neighbouring cells anew.
    cloud->UpdateChunk();
    EXPECT_EQ(Quads(cloud), open - 1);
    // An unloaded neighbour reads as air: the face toward it shows.
    world->DestroyChunk(0, 0, 0);
    Frames(1);
    cloud->UpdateChunk();
    EXPECT_EQ(Quads(cloud), open);
}

TEST_F(VoxelCloudTest, WithoutATemplateNoCloudIsMade) {
    // An empty template is a normal case with a null result, so callers of CreateCloud have to
    // check for it.
    world->cloudTemplate = {};
    EXPECT_EQ(world->CreateCloud(0, 0, 0), nullptr);
}

}  // namespace
}  // namespace emberloft::test
