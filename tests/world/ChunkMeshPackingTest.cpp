// Chunk meshes, kind by kind of shaped block: every list packs on the CPU; the GPU gets
// fixed-point corners only where every coordinate sits on a binary step, which stairs
// (thirds), fence posts and torches (tenths) and water surfaces (0.3 below the top) do
// not. (That a packed mesh reads back exactly what the blocks emitted, the rebuild
// equivalence tests check.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VoxelFixture.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockFence.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockLadder.h"
#include "blocks/BlockStairs.h"
#include "blocks/BlockTorch.h"
#include "blocks/BlockWater.h"
#include "world/Vector3Int.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;

enum Slot { kOpaque, kWater, kTransparent, kNoWalk };
// What a mesh slot should hold: nothing, corners on a fixed-point step, or not.
enum Want { kNone, kFixedPoint, kOffTheStep };

class ChunkMeshPacking : public VoxelTest {};

TEST_F(ChunkMeshPacking, EveryListPacksAndFixedPointCornersOnlyOnTheStep) {
    using Make = std::function<std::shared_ptr<Block>()>;
    struct Case {
        std::string name;
        std::vector<std::pair<Vector3Int, Make>> blocks;  // on a floor of grass
        Want want[4];
    };
    const Make stairs = [] { return std::make_shared<BlockStairs>(); };
    const Make fence = [] { return std::make_shared<BlockFence>(); };
    const Make torch = [] { return std::make_shared<BlockTorch>(); };
    const Make flower = [] { return std::make_shared<BlockFlower>(); };
    const Make water = [] { return std::make_shared<BlockWater>(); };
    const Make door = [] { return std::make_shared<BlockDoor>(); };
    const Make ladder = [] { return std::make_shared<BlockLadder>(); };
    const Case cases[] = {
        {"grass only", {}, {kFixedPoint, kNone, kNone, kNone}},
        {"stairs", {{{4, 1, 4}, stairs}}, {kOffTheStep, kNone, kNone, kNone}},
        {"fences with a diagonal", {{{4, 1, 4}, fence}, {{5, 1, 5}, fence}, {{4, 1, 5}, fence}},
         {kFixedPoint, kNone, kOffTheStep, kNone}},
        {"torch", {{{4, 1, 4}, torch}}, {kOffTheStep, kNone, kNone, kNone}},
        {"plant", {{{4, 1, 4}, flower}}, {kFixedPoint, kNone, kNone, kFixedPoint}},
        {"water", {{{4, 1, 4}, water}}, {kFixedPoint, kOffTheStep, kNone, kNone}},
        {"door", {{{4, 1, 4}, door}}, {kFixedPoint, kNone, kNone, kFixedPoint}},
        {"ladder", {{{4, 1, 4}, ladder}}, {kFixedPoint, kNone, kNone, kFixedPoint}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chunk* ch = world->CreateChunk(0, 0, 0);
        ASSERT_NE(ch, nullptr);
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) Put(ch, x, 0, z, std::make_shared<BlockGrass>());
        for (const auto& [p, make] : c.blocks) Put(ch, p.x, p.y, p.z, make());
        // Fences pick their targets in their first build (and ask for another one). The
        // meshes pack in the frame after they were published.
        ch->UpdateChunkFromUser();
        ch->UpdateChunkFromUser();
        EXPECT_FALSE(OpaqueMesh(ch).stored().positionsPacked) << "packed within the rebuild";
        Frames(3);
        MeshRenderer* slots[4] = {ch->filter.Get(), ch->waterFilter.Get(), ch->transparentFilter.Get(),
                                  ch->transparentNoWalkFilter.Get()};
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const Mesh* m = slots[k] ? slots[k]->mesh.get() : nullptr;
            const bool has = m && m->vertexCount() > 0;
            EXPECT_EQ(has, c.want[k] != kNone);
            if (!has) continue;
            const Mesh::Stored& s = m->stored();
            EXPECT_TRUE(s.positionsPacked);
            EXPECT_TRUE(s.vertices.empty());
            EXPECT_TRUE(s.uvPacked);
            EXPECT_TRUE(s.normalsPacked);
            EXPECT_TRUE(s.trianglesPacked);
            std::vector<std::int16_t> codes;
            int shift[3];
            EXPECT_EQ(Mesh::PositionCodes(m->vertices(), codes, shift), c.want[k] == kFixedPoint);
            // Chunk meshes may let their lists go once a GPU holds them.
            EXPECT_TRUE(m->releaseAfterUpload);
        }
        host->scene().DestroyNow(ch->sceneObject());
    }
}

// However many chunks published in one frame, the next frames pack a few of them each.
TEST_F(ChunkMeshPacking, AFramePacksAFewChunks) {
    world->meshPacksPerFrame = 2;
    std::vector<Chunk*> chunks;
    for (int i = 0; i < 5; ++i) {
        Chunk* ch = world->CreateChunk(i * 10, 0, 0);
        ASSERT_NE(ch, nullptr);
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) Put(ch, x, 0, z, std::make_shared<BlockGrass>());
        ch->UpdateChunkFromUser();
        chunks.push_back(ch);
    }
    auto packed = [&] {
        int n = 0;
        for (Chunk* ch : chunks) n += OpaqueMesh(ch).stored().positionsPacked;
        return n;
    };
    EXPECT_EQ(packed(), 0);
    for (int want : {2, 4, 5, 5}) {
        Frames(1);
        EXPECT_EQ(packed(), want);
    }
}

}  // namespace
}  // namespace emberloft::test
