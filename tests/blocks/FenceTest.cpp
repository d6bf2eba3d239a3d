// Fences: the post, registration, the target search and its skip rules, the panel,
// unlinking on destroy, links through save and load, and the list after reloads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "blocks/BlockFence.h"
#include "persistence/ChunkSaveFiles.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Resources.h"
#include "support/HostFixture.h"
#include "world/BlockAir.h"
#include "world/Chunk.h"
#include "world/Vector3Int.h"
#include "world/World.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;

std::size_t Quads(const MeshData& m) { return m.vertices.size() / 4; }

class FenceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Resources::SetAssetsDir(dir->path() / "no-assets");  // no built-in chunk saves
        world = host->scene().CreateObject("World")->CreateComponent<World>();
        world->loader = &loader;
        chunk = world->CreateChunk(0, 0, 0);
        ASSERT_NE(chunk, nullptr);
    }
    std::shared_ptr<BlockFence> Fence(Chunk* c, int x, int y, int z) {
        auto f = std::make_shared<BlockFence>();
        c->StoreCell(x, y, z, f);
        c->BlockHeights[x][z] = std::max(c->BlockHeights[x][z], y);
        c->maxHeight = std::max(c->maxHeight, y);
        return f;
    }
    MeshData Build(BlockFence& f, int x, int y, int z, Chunk* c = nullptr) {
        MeshData m;
        f.BlockData(c ? c : chunk, x, y, z, m);
        return m;
    }
    /// The published transparent mesh's vertex count (fences go to the walkable transparent mesh).
    std::size_t TransparentVertices(Chunk* c) const {
        MeshRenderer* r = c->transparentFilter.Get();
        return r ? r->mesh->vertices().size() : 0;
    }
    void Reload(int x, int z) {
        world->DestroyChunk(x, 0, z);
        Frames(1);
        ASSERT_NE(world->CreateChunk(x, 0, z), nullptr);
    }
    Chunk* ChunkAt(int x, int z) { return world->GetChunk(x, 0, z); }

    World* world = nullptr;
    Chunk* chunk = nullptr;
    ChunkSaveFiles loader;
};

TEST_F(FenceTest, ALoneFenceDrawsOnlyItsPostAndRegistersOnce) {
    auto f = Fence(chunk, 2, 5, 2);
    EXPECT_FLOAT_EQ(f->halfVoxSizeX, 0.1f);
    EXPECT_FLOAT_EQ(f->fencePanelHeight, 0.1f);
    const MeshData m = Build(*f, 2, 5, 2);
    EXPECT_EQ(Quads(m), 6u);  // up, down, north, east, south and the post's west face
    EXPECT_FALSE(f->targetFence);
    EXPECT_TRUE(f->added);
    EXPECT_EQ(f->pos, WorldPos(2, 5, 2));
    // The post's west face: at x - 0.1, with the post's tile.
    EXPECT_EQ(m.vertices[20], Vector3(1.9f, 4.5f, 2.1f));
    EXPECT_EQ(m.uv[20], m.uv[0]);
    Build(*f, 2, 5, 2);
    EXPECT_EQ(BlockFence::fenceList().size(), 1u);
    EXPECT_EQ(m.colliderVertices.size(), m.vertices.size());
}

TEST_F(FenceTest, ASecondFenceLinksToTheFirstAndTheFirstDoesNotLinkBack) {
    auto first = Fence(chunk, 2, 5, 2);
    Build(*first, 2, 5, 2);
    auto second = Fence(chunk, 5, 5, 2);
    chunk->updateFromUser = false;
    const MeshData m = Build(*second, 5, 5, 2);
    EXPECT_EQ(second->targetFence, first);
    EXPECT_TRUE(chunk->updateFromUser);  // the target's chunk rebuilds
    ASSERT_EQ(Quads(m), 8u);
    // The panel, both sides: from the target post's centre line to beside this post.
    const Vector3 want[8] = {{2, 4.6f, 2}, {2, 5.4f, 2}, {4.95f, 5.4f, 1.9f}, {4.95f, 4.6f, 1.9f},
                             {4.95f, 4.6f, 1.9f}, {4.95f, 5.4f, 1.9f}, {2, 5.4f, 2}, {2, 4.6f, 2}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(m.vertices[20 + i].x, want[i].x, 1e-5f) << i;
        EXPECT_NEAR(m.vertices[20 + i].y, want[i].y, 1e-5f) << i;
        EXPECT_NEAR(m.vertices[20 + i].z, want[i].z, 1e-5f) << i;
    }
    // The panel shows the west tile, the rest the post's.
    EXPECT_NE(m.uv[20], m.uv[0]);
    EXPECT_EQ(m.uv[28], m.uv[0]);
    const MeshData again = Build(*first, 2, 5, 2);
    EXPECT_FALSE(first->targetFence);
    EXPECT_EQ(Quads(again), 6u);
}

TEST_F(FenceTest, TheSearchTakesTheNearestOnItsLevelWithinFive) {
    struct Case {
        const char* name;
        std::vector<Vector3Int> others;  // registered in this order
        int target;                      // index into others, -1 for none
    };
    const Case cases[] = {
        {"nearest of two", {{5, 5, 1}, {2, 5, 3}}, 1},
        {"a tie keeps the first found", {{3, 5, 1}, {1, 5, 1}}, 0},
        {"exactly five away is too far", {{7, 5, 1}}, -1},
        {"exactly five on a diagonal is too far", {{5, 5, 5}}, -1},
        {"under five on a diagonal links", {{5, 5, 4}}, 0},
        {"another level never links, however close", {{3, 6, 1}, {3, 4, 1}}, -1},
        {"the same cell is skipped", {{2, 5, 1}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockFence::fenceList().clear();
        std::vector<std::shared_ptr<BlockFence>> others;
        for (const Vector3Int& p : c.others) {
            auto o = std::make_shared<BlockFence>();
            Build(*o, p.x, p.y, p.z);
            o->targetFence.reset();  // only this fence searches
            others.push_back(o);
        }
        auto f = std::make_shared<BlockFence>();
        Build(*f, 2, 5, 1);
        EXPECT_EQ(f->targetFence, c.target < 0 ? nullptr : others[std::size_t(c.target)]);
    }
}

TEST_F(FenceTest, ACandidateLinkingBackIsSkippedByIdentityOrByPosition) {
    auto a = std::make_shared<BlockFence>();
    Build(*a, 2, 5, 2);
    auto b = std::make_shared<BlockFence>();
    Build(*b, 4, 5, 2);
    ASSERT_EQ(b->targetFence, a);
    // A copy of this fence (as a save brings back) counts as this fence.
    auto c = std::make_shared<BlockFence>();
    c->pos = a->pos;
    auto d = std::make_shared<BlockFence>();
    Build(*d, 3, 5, 3);
    d->targetFence = c;
    a->targetFence.reset();
    Build(*a, 2, 5, 2);
    EXPECT_FALSE(a->targetFence);
}

TEST_F(FenceTest, DestroyingATargetUnlinksButThePanelStaysUntilTheNextBuild) {
    auto first = Fence(chunk, 2, 5, 2);
    auto second = Fence(chunk, 5, 5, 2);
    chunk->UpdateChunkFromUser();
    chunk->UpdateChunkFromUser();
    ASSERT_EQ(second->targetFence, first);
    const std::size_t linked = TransparentVertices(chunk);
    EXPECT_EQ(linked, (6u + 8u) * 4u);
    chunk->SetBlockFromUser(2, 5, 2, std::make_shared<BlockAir>());
    EXPECT_FALSE(second->targetFence);
    EXPECT_EQ(BlockFence::fenceList().size(), 1u);
    EXPECT_EQ(TransparentVertices(chunk), linked);  // not rebuilt yet
    chunk->UpdateChunkFromUser();
    EXPECT_EQ(TransparentVertices(chunk), 6u * 4u);
}

TEST_F(FenceTest, TheLinkIsKeptThroughSaveAndLoad) {
    auto first = Fence(chunk, 2, 5, 2);
    auto second = Fence(chunk, 5, 5, 2);
    chunk->UpdateChunkFromUser();
    ASSERT_EQ(second->targetFence, first);
    Reload(0, 0);
    Chunk* again = ChunkAt(0, 0);
    auto* a = dynamic_cast<BlockFence*>(again->blocks[2][5][2].get());
    auto* b = dynamic_cast<BlockFence*>(again->blocks[5][5][2].get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->added);
    auto* target = dynamic_cast<BlockFence*>(b->targetFence.get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->pos, WorldPos(2, 5, 2));
    EXPECT_FALSE(a->targetFence);
    again->UpdateChunkFromUser();
    again->UpdateChunkFromUser();
    // Still one panel, from the second fence to the first.
    EXPECT_FALSE(a->targetFence);
    EXPECT_EQ(TransparentVertices(again), (6u + 8u) * 4u);
}

TEST_F(FenceTest, ReloadingAChunkDoesNotGrowTheListButUnloadedNeighboursStayLinkable) {
    Chunk* east = world->CreateChunk(10, 0, 0);
    auto near = Fence(chunk, 2, 5, 2);
    auto far = Fence(east, 1, 5, 2);  // world (11, 5, 2), too far from the other to link
    chunk->UpdateChunkFromUser();
    east->UpdateChunkFromUser();
    ASSERT_EQ(BlockFence::fenceList().size(), 2u);
    for (int i = 0; i < 20; ++i) {
        Reload(0, 0);
        ChunkAt(0, 0)->UpdateChunkFromUser();
    }
    EXPECT_EQ(BlockFence::fenceList().size(), 2u);
    // An unloaded chunk's fences stay in the list, and a loaded fence still links to one.
    world->DestroyChunk(10, 0, 0);
    Frames(1);
    EXPECT_EQ(BlockFence::fenceList().size(), 2u);
    auto late = Fence(ChunkAt(0, 0), 9, 5, 2);
    Build(*late, 9, 5, 2, ChunkAt(0, 0));
    EXPECT_EQ(late->targetFence, far);
}

}  // namespace
}  // namespace emberloft::test
