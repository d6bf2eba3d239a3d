// Both rebuilds of a chunk publish exactly the lists that meshing each block with
// plain per-face culling gives: the same vertices, triangles and texture
// coordinates in the same order in all four meshes, and the same collision lists.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "VoxelFixture.h"
#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockFence.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockGem.h"
#include "blocks/BlockGlass.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockLadder.h"
#include "blocks/BlockLeaves.h"
#include "blocks/BlockSand.h"
#include "blocks/BlockStairs.h"
#include "blocks/BlockTorch.h"
#include "blocks/BlockWater.h"
#include "world/BlockAir.h"
#include "world/BlockNull.h"
#include "world/MeshData.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;
using Direction = Block::Direction;

enum Slot { kOpaque, kWater, kTransparent, kNoWalk };

// Every sort of cell the culling distinguishes: solid all round, solid toward
// nothing (stairs, leaves, water, glass, plants, doors...), wrapped by a fire, and
// the two that draw nothing: air (hides nothing) and the invisible solid (hides all).
const std::vector<std::function<std::shared_ptr<Block>()>>& Kinds() {
    static const std::vector<std::function<std::shared_ptr<Block>()>> kinds = {
        [] { return std::make_shared<BlockGrass>(); },
        [] { return std::make_shared<BlockSand>(); },
        [] { return std::make_shared<BlockWater>(); },
        [] { return std::make_shared<BlockGlass>(); },
        [] { return std::make_shared<BlockFlower>(); },
        [] { return std::make_shared<BlockCrabGrass>(); },
        [] { return std::make_shared<BlockStairs>(); },
        [] { return std::make_shared<BlockFence>(); },
        [] { return std::make_shared<BlockDoor>(); },
        [] { return std::make_shared<BlockLadder>(); },
        [] { return std::make_shared<BlockLeaves>(); },
        [] { return std::make_shared<BlockGem>(); },
        [] { return std::make_shared<BlockTorch>(); },
        [] { return std::make_shared<BlockAir>(); },
        [] { return std::make_shared<BlockNull>(); },
        [] { return std::make_shared<BlockFire>(std::make_shared<BlockStairs>()); },
        [] { return std::make_shared<BlockFire>(std::make_shared<BlockWater>()); },
        [] { return std::make_shared<BlockFire>(std::make_shared<Block>()); },
    };
    return kinds;
}

// Ground of plain blocks with every kind sprinkled in, gaps, columns up to the top
// row and down to the bottom one, and column bounds below what the column holds.
void FillMixed(Chunk* c, std::mt19937& rng) {
    std::uniform_int_distribution<std::size_t> kind(0, Kinds().size() - 1);
    for (int x = 0; x < Chunk::chunkSizeX; ++x)
        for (int z = 0; z < Chunk::chunkSizeZ; ++z) {
            const auto pick = static_cast<unsigned>(rng() % 10);
            const int top = pick == 0 ? Chunk::chunkSizeY - 1 : (pick == 1 ? 0 : 18 + int(rng() % 8));
            for (int y = 0; y <= top; ++y) {
                const auto r = static_cast<unsigned>(rng() % 100);
                if (r < 8) continue;  // an empty cell
                c->StoreCell(x, y, z, r < 75 && y < top ? std::make_shared<Block>() : Kinds()[kind(rng)]());
            }
            // Now and then the bound stops short: the cells above still cull, unmeshed.
            c->BlockHeights[x][z] = rng() % 7 == 0 ? std::max(0, top - 2) : top;
            c->maxHeight = std::max(c->maxHeight, c->BlockHeights[x][z]);
        }
}

bool Open(Block* neighbour, Direction side) { return !neighbour || !neighbour->IsSolid(side); }

// A cell's culled cube as the rule reads: each face whose neighbour is absent or
// not solid toward it, in the order up, down, north, east, south, west; the bottom
// row shows only its top.
MeshData& Culled(Block& b, Chunk* c, int x, int y, int z, MeshData& md) {
    md.useRenderDataForCol = true;
    MeshData* m = &md;
    if (Open(c->PeekBlock(x, y + 1, z), Direction::down)) m = &b.FaceDataUp(c, x, y, z, *m);
    if (y == 0) return *m;
    if (Open(c->PeekBlock(x, y - 1, z), Direction::up)) m = &b.FaceDataDown(c, x, y, z, *m);
    if (Open(c->PeekBlock(x, y, z + 1), Direction::south)) m = &b.FaceDataNorth(c, x, y, z, *m);
    if (Open(c->PeekBlock(x + 1, y, z), Direction::west)) m = &b.FaceDataEast(c, x, y, z, *m);
    if (Open(c->PeekBlock(x, y, z - 1), Direction::north)) m = &b.FaceDataSouth(c, x, y, z, *m);
    if (Open(c->PeekBlock(x - 1, y, z), Direction::east)) m = &b.FaceDataWest(c, x, y, z, *m);
    return *m;
}

struct Expected {
    MeshData data[4];
    bool found[4] = {};
};

// The walk of the chunk's columns, x then z then up, each block routed by its kind
// and meshed by `mesh`.
template <class MeshBlock>
Expected Walk(Chunk* c, MeshBlock mesh) {
    Expected e;
    MeshData* cur[4] = {&e.data[0], &e.data[1], &e.data[2], &e.data[3]};
    for (int x = 0; x < Chunk::chunkSizeX; ++x)
        for (int z = 0; z < Chunk::chunkSizeZ; ++z)
            for (int y = 0; y <= std::min(c->BlockHeights[x][z], Chunk::chunkSizeY - 1); ++y) {
                Block* b = c->blocks[x][y][z].get();
                if (!b) continue;
                const Slot s = b->IsWater() ? kWater
                               : !b->IsTransparent() ? kOpaque
                               : b->ShouldCollide()  ? kTransparent
                                                     : kNoWalk;
                cur[s] = &mesh(*b, x, y, z, *cur[s]);
                e.found[s] = true;
            }
    return e;
}

// Each block's own BlockData while no rebuild runs: the per-cell culling.
Expected Reference(Chunk* c) {
    return Walk(c, [c](Block& b, int x, int y, int z, MeshData& md) -> MeshData& {
        return b.BlockData(c, x, y, z, md);
    });
}

// Kinds that draw a shape of their own instead of the culled cube (stairs and fences
// unculled, the ladder without the bottom-row rule), also inside a fire.
bool OwnShape(Block& b) {
    Block* inner = &b;
    if (auto* fire = dynamic_cast<BlockFire*>(&b); fire && fire->overrideBlock) inner = fire->overrideBlock.get();
    return dynamic_cast<BlockStairs*>(inner) || dynamic_cast<BlockFence*>(inner) || dynamic_cast<BlockLadder*>(inner);
}

// Water's rule: only the surface quad 0.3 above the centre where nothing solid lies
// on it, never in a collider.
MeshData& Surface(BlockWater& w, Chunk* c, int x, int y, int z, MeshData& md) {
    md.useRenderDataForCol = false;
    if (!Open(c->PeekBlock(x, y + 1, z), Direction::down)) return md;
    const float h = w.halfVoxSizeX, top = float(y) + h + w.waterHeightMod, fx = float(x), fz = float(z);
    for (const Vector3& v : {Vector3(fx - h, top, fz + h), Vector3(fx + h, top, fz + h), Vector3(fx + h, top, fz - h),
                             Vector3(fx - h, top, fz - h)})
        md.AddVertex(v);
    md.AddQuadTriangles();
    for (const Vector2& uv : w.FaceUVs(Direction::up)) md.uv.push_back(uv);
    return md;
}

// The same from the rules alone: water's surface, the culled cube of the kinds that mesh
// one, and the others by their own meshing.
Expected ByTheRule(Chunk* c) {
    return Walk(c, [c](Block& b, int x, int y, int z, MeshData& md) -> MeshData& {
        if (dynamic_cast<BlockAir*>(&b) || dynamic_cast<BlockNull*>(&b)) return md;
        auto* fire = dynamic_cast<BlockFire*>(&b);
        if (auto* water = dynamic_cast<BlockWater*>(fire ? fire->overrideBlock.get() : &b))
            return Surface(*water, c, x, y, z, md);
        if (OwnShape(b)) return b.BlockData(c, x, y, z, md);
        return Culled(b, c, x, y, z, md);
    });
}

template <class T>
::testing::AssertionResult SameList(const std::vector<T>& got, const std::vector<T>& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " entries, want " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::memcmp(&got[i], &want[i], sizeof(T)) != 0) return ::testing::AssertionFailure() << "entry " << i;
    return ::testing::AssertionSuccess();
}

// The lists, and the normals the mesh carries are to the bit those its own
// recomputation gives from them.
::testing::AssertionResult SameRenderLists(const Mesh& m, const MeshData& want) {
    if (auto r = SameList(m.vertices(), want.vertices); !r) return r << " (vertices)";
    if (auto r = SameList(m.triangles(), want.triangles); !r) return r << " (triangles)";
    if (auto r = SameList(m.uv(), want.uv); !r) return r << " (uv)";
    Mesh recomputed;
    recomputed.Set(m.vertices(), m.triangles(), m.uv());
    recomputed.RecomputeNormals();
    if (auto r = SameList(m.normals(), recomputed.normals()); !r) return r << " (normals)";
    return ::testing::AssertionSuccess();
}

// The corners of the collider's kept triangles against the collision lists, in order
// (the chunk sits at the origin, so its space is the world's).
::testing::AssertionResult SameCollider(const MeshCollider* col, const std::vector<const MeshData*>& lists) {
    std::vector<Vector3> want;
    for (const MeshData* d : lists)
        for (int i : d->colliderTriangles) want.push_back(d->colliderVertices[std::size_t(i)]);
    std::vector<Vector3> got;
    for (int t = 0; t < int(col->TriangleCount()); ++t) {
        Vector3 c[3];
        col->GetWorldTriangle(t, c);
        got.insert(got.end(), {c[0], c[1], c[2]});
    }
    if (auto r = SameList(got, want); !r) return r << " (collider corners)";
    return ::testing::AssertionSuccess();
}

class ChunkRebuild : public VoxelTest {
protected:
    void ExpectPublished(Chunk* c, const Expected& e) {
        EXPECT_TRUE(SameRenderLists(OpaqueMesh(c), e.data[kOpaque]));
        EXPECT_EQ(bool(c->waterFilter), e.found[kWater]);
        if (e.found[kWater]) {
            EXPECT_TRUE(SameRenderLists(*c->waterFilter->mesh, e.data[kWater]));
        }
        EXPECT_EQ(bool(c->transparentFilter), e.found[kTransparent]);
        if (e.found[kTransparent]) {
            EXPECT_TRUE(SameRenderLists(*c->transparentFilter->mesh, e.data[kTransparent]));
            EXPECT_TRUE(SameCollider(MainCollider(c), {&e.data[kTransparent], &e.data[kOpaque]}));
        } else {
            EXPECT_TRUE(SameCollider(MainCollider(c), {&e.data[kOpaque]}));
        }
        EXPECT_EQ(bool(c->transparentNoWalkFilter), e.found[kNoWalk]);
        if (e.found[kNoWalk]) {
            EXPECT_TRUE(SameRenderLists(*c->transparentNoWalkFilter->mesh, e.data[kNoWalk]));
            EXPECT_TRUE(SameCollider(c->transparentNoWalkCollider.Get(), {&e.data[kNoWalk]}));
        }
    }
};

TEST_F(ChunkRebuild, BothRebuildsGiveThePlainCullingsLists) {
    struct Case {
        const char* what;
        bool west, east, south, north;  // which side neighbours are loaded
    };
    const Case cases[] = {
        {"alone", false, false, false, false},
        {"all four neighbours", true, true, true, true},
        {"west and north only", true, false, false, true},
        {"east and south only", false, true, true, false},
    };
    std::mt19937 rng(4242);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chunk* centre = world->CreateChunk(0, 0, 0);
        ASSERT_NE(centre, nullptr);
        FillMixed(centre, rng);
        std::vector<Chunk*> chunks{centre};
        const bool loaded[] = {c.west, c.east, c.south, c.north};
        const int dx[] = {-10, 10, 0, 0}, dz[] = {0, 0, -10, 10};
        for (int i = 0; i < 4; ++i)
            if (loaded[i]) {
                chunks.push_back(world->CreateChunk(dx[i], 0, dz[i]));
                FillMixed(chunks.back(), rng);
            }
        // Fences register and pick their targets in their first builds; once every
        // fence has had two, building again gives the same panels.
        Reference(centre);
        Reference(centre);
        centre->update = centre->updateFromUser = false;

        const Expected want = Reference(centre);
        ASSERT_GT(want.data[kOpaque].vertices.size(), 0u);
        const Expected rule = ByTheRule(centre);
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            EXPECT_TRUE(want.found[s]) << "no blocks for this mesh";
            EXPECT_TRUE(SameList(want.data[s].vertices, rule.data[s].vertices));
            EXPECT_TRUE(SameList(want.data[s].colliderTriangles, rule.data[s].colliderTriangles));
        }

        centre->UpdateChunkFromUser();
        {
            SCOPED_TRACE("immediate");
            ExpectPublished(centre, want);
        }
        // Rebuilt again, over the storage the first rebuild handed back.
        centre->UpdateChunkFromUser();
        {
            SCOPED_TRACE("immediate, again");
            ExpectPublished(centre, want);
        }
        centre->chunksPerFrame = 1 << 20;
        centre->UpdateChunk();
        Frames(1);
        {
            SCOPED_TRACE("bulk");
            ExpectPublished(centre, want);
        }
        // The next case starts from an empty world.
        for (Chunk* ch : chunks) host->scene().DestroyNow(ch->sceneObject());
    }
}

// A fire learns its cell when its chunk is built, so even one buried in solid ground
// (fires spread into walls) is asked by both rebuilds.
TEST_F(ChunkRebuild, ABuriedFireIsStillBuilt) {
    struct CountingFire : Block {
        int built = 0;
        CountingFire() { isFire = true; }
        MeshData& BlockData(Chunk* c, int x, int y, int z, MeshData& m) override {
            ++built;
            return Block::BlockData(c, x, y, z, m);
        }
    };
    Chunk* c = world->CreateChunk(0, 0, 0);
    ASSERT_NE(c, nullptr);
    for (int x = 0; x < Chunk::chunkSizeX; ++x)
        for (int z = 0; z < Chunk::chunkSizeZ; ++z) {
            for (int y = 0; y <= 20; ++y) c->StoreCell(x, y, z, std::make_shared<Block>());
            c->BlockHeights[x][z] = 20;
        }
    auto fire = std::make_shared<CountingFire>();
    c->StoreCell(5, 10, 5, fire);
    c->UpdateChunkFromUser();
    EXPECT_EQ(fire->built, 1) << "immediate";
    c->chunksPerFrame = 1 << 20;
    c->UpdateChunk();
    Frames(1);
    EXPECT_EQ(fire->built, 2) << "bulk";
}

}  // namespace
}  // namespace emberloft::test
