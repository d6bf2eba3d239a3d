// Which chunk meshes keep their positions packed, kind by kind of shaped block: every
// coordinate must sit on a binary fixed-point step, which stairs (thirds), fence posts
// and torches (tenths) and water surfaces (0.3 below the top) do not. Texture
// coordinates, normals and triangles pack for all of them. (That a packed mesh reads
// back exactly what the blocks emitted, the rebuild equivalence tests check.)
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
// What a mesh slot should hold: nothing, packed positions, or float positions.
enum Want { kNone, kPacked, kFloats };

class ChunkMeshPacking : public VoxelTest {};

TEST_F(ChunkMeshPacking, PositionsPackWhereEveryCoordinateIsOnTheStep) {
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
        {"grass only", {}, {kPacked, kNone, kNone, kNone}},
        {"stairs", {{{4, 1, 4}, stairs}}, {kFloats, kNone, kNone, kNone}},
        {"fences with a diagonal", {{{4, 1, 4}, fence}, {{5, 1, 5}, fence}, {{4, 1, 5}, fence}},
         {kPacked, kNone, kFloats, kNone}},
        {"torch", {{{4, 1, 4}, torch}}, {kFloats, kNone, kNone, kNone}},
        {"plant", {{{4, 1, 4}, flower}}, {kPacked, kNone, kNone, kPacked}},
        {"water", {{{4, 1, 4}, water}}, {kPacked, kFloats, kNone, kNone}},
        {"door", {{{4, 1, 4}, door}}, {kPacked, kNone, kNone, kPacked}},
        {"ladder", {{{4, 1, 4}, ladder}}, {kPacked, kNone, kNone, kPacked}},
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
            EXPECT_EQ(s.positionsPacked, c.want[k] == kPacked);
            EXPECT_EQ(s.positions.empty(), c.want[k] != kPacked);
            EXPECT_EQ(s.vertices.empty(), c.want[k] == kPacked);
            EXPECT_TRUE(s.uvPacked);
            EXPECT_TRUE(s.normalsPacked);
            EXPECT_TRUE(s.trianglesPacked);
            // Chunk meshes may let their lists go once a GPU holds them.
            EXPECT_TRUE(m->releaseAfterUpload);
        }
        host->scene().DestroyNow(ch->sceneObject());
    }
}

}  // namespace
}  // namespace emberloft::test
