// Water's lowered surface, poop and rainbow with their models, lava as a plain cube.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "blocks/BlockLava.h"
#include "blocks/BlockLavaSmoke.h"
#include "blocks/BlockPoop.h"
#include "blocks/BlockRainbow.h"
#include "blocks/BlockWater.h"
#include "blocks/PlacementYaw.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/BlockWorldFixture.h"
#include "world/BlockAir.h"

namespace emberloft::test {
namespace {

using Dir = Block::Direction;
using VmVoxel::Chunk;

// Blocks are placed in one chunk above flat ground and drawn either directly through BlockData or
// by rebuilding the chunk. The direct call shows one block's faces, the rebuild shows what the
// chunk publishes.
class ActiveBlocksTest : public BlockWorldTest {
protected:
    void SetUp() override {
        BlockWorldTest::SetUp();
        MakeFlatWorld(0, 2);
        chunk = world->GetChunk(0, 0, 0);
        for (const char* path : {"Objects/Poop", "Objects/Rainbow"})
            Resources::RegisterTemplate(path, [](SceneObject& root) { root.scene()->CreateObject("Model", &root); });
    }
    void TearDown() override {
        for (const char* path : {"Objects/Poop", "Objects/Rainbow"}) Resources::UnregisterTemplate(path);
        // The yaw hook is static, so it would otherwise carry over into the next test. It and the
        // templates are released before the base class tears down.
        PlacementYaw::playerYaw = nullptr;
        BlockWorldTest::TearDown();
    }
    /// Children of the chunk object with that name.
    int Holders(const char* name) const {
        int n = 0;
        SceneObject* o = chunk->sceneObject();
        // Looks at direct children only. The model hangs one level lower, below its holder, and is
        // not counted.
        for (std::size_t i = 0; i < o->childCount(); ++i)
            if (o->GetChild(i)->name() == name) ++n;
        return n;
    }
    Chunk* chunk = nullptr;
};

// --- water

struct WaterCase {
    const char* above;
    // A function instead of a block, so that each case creates its own instance when it runs.
    std::shared_ptr<Block> (*make)();
    std::size_t quads;
};

// The surface is hidden only by a block that is solid toward it; an empty cell, air or more water
// above leaves it visible.
TEST_F(ActiveBlocksTest, WaterDrawsOnlyItsLoweredSurfaceAndNoCollider) {
    const WaterCase cases[] = {
        {"nothing", [] { return std::shared_ptr<Block>(); }, 1},
        {"air", [] { return std::shared_ptr<Block>(std::make_shared<BlockAir>()); }, 1},
        {"water", [] { return std::shared_ptr<Block>(std::make_shared<BlockWater>()); }, 1},
        {"a solid block", [] { return std::make_shared<Block>(); }, 0},
    };
    for (const WaterCase& c : cases) {
        SCOPED_TRACE(c.above);
        Put(4, 10, 4, std::make_shared<BlockWater>());
        Put(4, 11, 4, c.make());
        MeshData m;
        // Set to true beforehand so that the check below proves BlockData switches it off. Left
        // on, the faces drawn would also become collider faces.
        m.useRenderDataForCol = true;
        At(4, 10, 4)->BlockData(chunk, 4, 10, 4, m);
        ASSERT_EQ(m.vertices.size(), 4 * c.quads);
        EXPECT_TRUE(m.colliderVertices.empty());
        EXPECT_TRUE(m.colliderTriangles.empty());
        EXPECT_FALSE(m.useRenderDataForCol);
        if (c.quads == 0) continue;
        // Cells are centred on whole coordinates, so x and z run from 3.5 to 4.5. The surface lies
        // at 10.3, which is 0.2 below the cell's top at 10.5.
        const Vector3 expected[4] = {{3.5f, 10.3f, 4.5f}, {4.5f, 10.3f, 4.5f}, {4.5f, 10.3f, 3.5f}, {3.5f, 10.3f, 3.5f}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(m.vertices[std::size_t(i)].x, expected[i].x, 1e-5f);
            EXPECT_NEAR(m.vertices[std::size_t(i)].y, expected[i].y, 1e-5f);
            EXPECT_NEAR(m.vertices[std::size_t(i)].z, expected[i].z, 1e-5f);
        }
        EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
        // The tile of strip (0, 11): u from 0 to 1/60, v from 48/60 to 49/60.
        EXPECT_FLOAT_EQ(m.uv[3].x, 0.0f);
        // Tile rows count from the top while v counts from the bottom, so row 11 of 60 starts at
        // 60 - 11 - 1 = 48.
        EXPECT_FLOAT_EQ(m.uv[3].y, 48.0f / 60.0f);
        EXPECT_FLOAT_EQ(m.uv[1].x, 1.0f / 60.0f);
    }
}

TEST_F(ActiveBlocksTest, AChunkPublishesTheWaterSurfacesInItsWaterMeshOnly) {
    // Three columns of water two deep; a stone lid on the first. Water is not solid
    // toward water, so the lower cells show their surface too.
    for (int x = 0; x < 3; ++x)
        for (int y = 9; y <= 10; ++y) Put(x, y, 0, std::make_shared<BlockWater>());
    Put(0, 11, 0, std::make_shared<Block>());
    // Taken after the blocks are put but before the chunk is rebuilt, so it still counts the
    // ground alone.
    const std::size_t opaqueBefore = chunk->FindComponent<MeshRenderer>()->mesh->vertices().size();
    chunk->UpdateChunkFromUser();
    ASSERT_TRUE(chunk->waterFilter);
    const auto& vertices = chunk->waterFilter->mesh->vertices();
    // Three lower cells and the two upper ones without a lid make 5 surfaces of 4 vertices. The
    // two upper ones account for the 8 vertices at 10.3.
    EXPECT_EQ(vertices.size(), 5u * 4u);
    int atTop = 0;
    for (const Vector3& v : vertices) {
        EXPECT_TRUE(std::abs(v.y - 9.3f) < 1e-5f || std::abs(v.y - 10.3f) < 1e-5f) << v.y;
        if (std::abs(v.y - 10.3f) < 1e-5f) ++atTop;
    }
    EXPECT_EQ(atTop, 2 * 4);
    // The lid shows all six faces in the opaque mesh (water below it is not solid); the water adds none there.
    EXPECT_EQ(chunk->FindComponent<MeshRenderer>()->mesh->vertices().size(), opaqueBefore + 6u * 4u);
}

// --- poop and rainbow

TEST_F(ActiveBlocksTest, PoopDrawsItsCubeAndMakesItsModelOnceUntilDestroyed) {
    auto poop = std::make_shared<BlockPoop>();
    Put(4, 3, 4, poop);
    MeshData m;
    // Drawing the block also creates its model, so this call alone is enough for poopObject to
    // exist.
    poop->BlockData(chunk, 4, 3, 4, m);
    // On the ground: five open faces (the one below is covered), colliding.
    EXPECT_EQ(m.vertices.size(), 5u * 4u);
    EXPECT_EQ(m.colliderVertices.size(), 5u * 4u);
    EXPECT_EQ(poop->TexturePosition(Dir::up), (Block::Tile{42, 19}));
    ASSERT_TRUE(poop->poopObject);
    EXPECT_EQ(poop->poopObject->name(), "POOP");
    EXPECT_EQ(poop->poopObject->parent(), chunk->sceneObject());
    EXPECT_EQ(poop->poopObject->localPosition(), Vector3(4, 3, 4));
    ASSERT_EQ(poop->poopObject->childCount(), 1u);
    // Each rebuild draws the block again, so a second holder would appear here if the existing one
    // were not reused.
    chunk->UpdateChunkFromUser();
    chunk->UpdateChunkFromUser();
    EXPECT_EQ(Holders("POOP"), 1);
    ObjectRef<SceneObject> model = poop->poopObject;
    // The test still holds the block itself, so its destructor cannot be what removes the model;
    // replacing the block in the world has to do it. One frame runs before the check so that a
    // deferred destruction can finish.
    world->SetBlockFromUser(4, 3, 4, std::make_shared<BlockAir>());
    Frames(1);
    EXPECT_FALSE(model);
    EXPECT_EQ(Holders("POOP"), 0);
}

TEST_F(ActiveBlocksTest, TheRainbowModelComesWithItsTopFaceAndKeepsItsFacing) {
    // The yaw is read when a block is constructed: 180 is stored as yRot 90. The hook is cleared
    // before drawing, so the model's facing must come from the stored value.
    PlacementYaw::playerYaw = [] { return 180.0f; };  // facing south
    auto covered = std::make_shared<BlockRainbow>();
    auto open = std::make_shared<BlockRainbow>();
    PlacementYaw::playerYaw = nullptr;
    EXPECT_EQ(open->yRot, 90);
    Put(2, 3, 2, covered);
    Put(2, 4, 2, std::make_shared<Block>());
    Put(6, 3, 6, open);
    chunk->UpdateChunkFromUser();
    EXPECT_FALSE(covered->rainbowObject) << "no top face, no model";
    ASSERT_TRUE(open->rainbowObject);
    EXPECT_EQ(open->rainbowObject->name(), "RAINBOW");
    EXPECT_EQ(open->rainbowObject->localPosition(), Vector3(6, 3, 6));
    ASSERT_EQ(open->rainbowObject->childCount(), 1u);
    // The rotation is on the model below the holder, while the holder carries the position.
    EXPECT_NEAR(open->rainbowObject->GetChild(0)->localEulerAngles().y, 90.0f, 1e-3f);
    chunk->UpdateChunkFromUser();
    EXPECT_EQ(Holders("RAINBOW"), 1);
    ObjectRef<SceneObject> model = open->rainbowObject;
    world->SetBlockFromUser(6, 3, 6, std::make_shared<BlockAir>());
    Frames(1);
    EXPECT_FALSE(model);
}

// --- lava

TEST_F(ActiveBlocksTest, LavaAndLavaSmokeArePlainOpaqueCubes) {
    for (std::shared_ptr<Block> lava : {std::shared_ptr<Block>(std::make_shared<BlockLava>()),
                                        std::shared_ptr<Block>(std::make_shared<BlockLavaSmoke>())}) {
        SCOPED_TRACE(lava->ClassName());
        EXPECT_FALSE(lava->IsTransparent());
        EXPECT_FALSE(lava->IsWater());
        EXPECT_FALSE(lava->IsFlammable());
        EXPECT_TRUE(lava->ShouldCollide());
        EXPECT_TRUE(lava->IsSolid(Dir::north));
        EXPECT_EQ(lava->TexturePosition(Dir::up), (Block::Tile{42, 6}));
        EXPECT_EQ(lava->TexturePosition(Dir::west), (Block::Tile{47, 6}));
        MeshData m;
        // With no chunk there are no neighbours to hide a face, so all six are drawn: 6 times 4 is
        // 24 vertices, and as many for the collider.
        lava->BlockData(nullptr, 1, 5, 1, m);
        EXPECT_EQ(m.vertices.size(), 24u);
        EXPECT_EQ(m.colliderVertices.size(), 24u);
    }
    EXPECT_FALSE(BlockLavaSmoke().smokeParticles);
}

}  // namespace
}  // namespace emberloft::test
