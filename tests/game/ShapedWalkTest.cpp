// The player against shaped blocks in a small real world: stairs collide as drawn and
// can be walked up; a ladder column against a wall, with the game's ladder model,
// carries the player up.
#include <gtest/gtest.h>

#include <memory>

#include "blocks/BlockFlower.h"
#include "blocks/BlockLadder.h"
#include "blocks/BlockStairs.h"
#include "blocks/PlacementYaw.h"
#include "content/PlayerRig.h"
#include "game/VmFirstPersonController.h"
#include "platform/model/Models.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "support/PlayerFixture.h"

namespace emberloft::test {
namespace {

constexpr int kGroundTop = 14;      // the surface is at 14.5
constexpr float kStandY = 15.0f;    // a body standing on it

class ShapedWalkTest : public PlayerWorldTest {
protected:
    void TearDown() override {
        host->input().SetAxis("Vertical", 0);
        PlacementYaw::playerYaw = nullptr;
        PlayerWorldTest::TearDown();
    }
    std::shared_ptr<BlockStairs> Stairs(int yRot) {
        auto s = std::make_shared<BlockStairs>();
        s->yRot = yRot;
        return s;
    }
    Vector3 Pos() const { return rig.body->position(); }
    /// The no-walk meshes on the layer the game's chunk template gives them.
    void NoWalkLayer() {
        for (auto& [pos, ref] : world->chunks)
            if (VmVoxel::Chunk* c = ref.Get(); c && c->transparentNoWalkChunk)
                c->transparentNoWalkChunk->SetLayerInTree(kNoWalkLayer);
    }
    /// The height a ray from high above hits straight down at (x, z).
    float SurfaceAt(float x, float z) {
        RayHit hit;
        if (!Physics::Raycast({x, 40, z}, {0, -1, 0}, hit, 60.0f)) return -1;
        return hit.point.y;
    }
};

TEST_F(ShapedWalkTest, StairsCollideAsDrawnInEveryTurn) {
    MakeFlatWorld(1, kGroundTop);
    struct Case {
        int yRot;
        Vector3 low, high;  // a point over the lowest tread and one over the highest
    };
    // The lowest step lies at the side the steps climb away from.
    const Case cases[] = {{0, {2, 0, -3.4f}, {2, 0, -2.6f}},
                          {90, {1.6f, 0, -3}, {2.4f, 0, -3}},
                          {180, {2, 0, -2.6f}, {2, 0, -3.4f}},
                          {270, {2.4f, 0, -3}, {1.6f, 0, -3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yRot);
        Put(2, 15, -3, Stairs(c.yRot));
        Rebuild();
        EXPECT_NEAR(SurfaceAt(c.low.x, c.low.z), 15.0f - 1.0f / 6.0f, 1e-3f);
        EXPECT_NEAR(SurfaceAt(c.high.x, c.high.z), 15.5f, 1e-3f);
    }
}

TEST_F(ShapedWalkTest, ThePlayerWalksUpAFlightOfStairs) {
    MakeFlatWorld(1, kGroundTop);
    // Three stairs climbing north, each a cell higher, with solid ground under the
    // upper ones, and a landing at the top.
    for (int i = 0; i < 3; ++i) {
        for (int y = 15; y < 15 + i; ++y) Put(0, y, 2 + i, std::make_shared<Block>());
        Put(0, 15 + i, 2 + i, Stairs(0));
    }
    for (int z = 5; z <= 9; ++z)
        for (int y = 15; y <= 17; ++y) Put(0, y, z, std::make_shared<Block>());
    Rebuild();
    BuildPlayer();
    rig.body->SetPosition({0, kStandY + 0.1f, 0});
    Frames(30);
    host->input().SetAxis("Vertical", 1);
    Frames(110);
    // On the landing: three cells up, past the last stair.
    EXPECT_NEAR(Pos().y, kStandY + 3.0f, 0.1f);
    EXPECT_GT(Pos().z, 4.5f);
}

TEST_F(ShapedWalkTest, WalkingThroughFlowersKeepsThePace) {
    MakeFlatWorld(1, kGroundTop);
    // Rows of flowers across the way: their cards must neither stop nor steer the walk.
    for (int z = 1; z <= 4; ++z)
        for (int x = -1; x <= 1; ++x) Put(x, 15, z, std::make_shared<BlockFlower>());
    Rebuild();
    NoWalkLayer();
    BuildPlayer();
    rig.body->SetPosition({0, kStandY + 0.1f, -0.5f});
    Frames(30);
    const Vector3 start = Pos();
    host->input().SetAxis("Vertical", 1);
    Frames(60);
    EXPECT_NEAR(Pos().z - start.z, 5.0f, 0.5f);
    EXPECT_NEAR(Pos().x, start.x, 0.01f);
    EXPECT_NEAR(Pos().y, start.y, 0.05f);
}

TEST_F(ShapedWalkTest, ALadderColumnAgainstAWallCarriesThePlayerUp) {
    Layers::SetLayerName(kLadderLayer, "Ladder");
    ASSERT_GT(Models::RegisterFolder(Resources::AssetsDir() / "models", nullptr), 0);
    MakeFlatWorld(1, kGroundTop);
    // A wall four high north of the ladder cells; the ladders face north, against it.
    for (int y = 15; y <= 18; ++y) {
        Put(0, y, 2, std::make_shared<Block>());
        Put(0, y, 1, std::make_shared<BlockLadder>());  // facing north: yRot 0
    }
    Rebuild();
    NoWalkLayer();
    BuildPlayer();
    rig.body->SetPosition({0, kStandY + 0.1f, 0});
    Frames(30);
    host->input().SetAxis("Vertical", 1);
    Frames(20);
    EXPECT_TRUE(rig.walker->OnLadder());
    float top = Pos().y;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        top = std::max(top, Pos().y);
    }
    // Up the ladder and over the top of the wall.
    EXPECT_GT(top, kStandY + 3.5f);
}

}  // namespace
}  // namespace emberloft::test
