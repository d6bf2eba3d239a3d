// The immediate rebuild of a chunk of generated-like terrain with 200 shaped and
// plant blocks mixed in (stairs, half roofs, fences, torches, wall torches, ladders,
// doors, trapdoors and all twelve plants), against the same chunk with plain cubes in
// those 200 cells. The centre chunk of a 3 x 3 block of chunks is rebuilt, so its
// borders cull against loaded neighbours as in play. Compare the medians:
//   bench_shaped_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "blocks/BlockBluebell.h"
#include "blocks/BlockCorn.h"
#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockDaffodil.h"
#include "blocks/BlockDaisy.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockDoorBlue.h"
#include "blocks/BlockFairyFlower.h"
#include "blocks/BlockFence.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockHalfRoof.h"
#include "blocks/BlockLadder.h"
#include "blocks/BlockRockyEarth.h"
#include "blocks/BlockRose.h"
#include "blocks/BlockSand.h"
#include "blocks/BlockSeaweed.h"
#include "blocks/BlockSeaweedFish.h"
#include "blocks/BlockSeaweedSeahorse.h"
#include "blocks/BlockStairs.h"
#include "blocks/BlockStoneBrick.h"
#include "blocks/BlockTorch.h"
#include "blocks/BlockTorchWall.h"
#include "blocks/BlockTrapdoor.h"
#include "blocks/BlockWheat.h"
#include "platform/host/HeadlessHost.h"
#include "platform/model/Models.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffects.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "world/Chunk.h"
#include "world/World.h"

using namespace emberloft;

namespace {

int GroundHeight(int wx, int wz) {
    const double h = 24.0 + 3.0 * std::sin(wx * 1.3) + 2.5 * std::cos(wz * 1.1) + 1.5 * std::sin((wx - wz) * 2.1);
    return static_cast<int>(std::lround(h));
}

void FillLikeTerrain(VmVoxel::Chunk& c) {
    for (int x = 0; x < VmVoxel::Chunk::chunkSizeX; ++x)
        for (int z = 0; z < VmVoxel::Chunk::chunkSizeZ; ++z) {
            const int top = GroundHeight(c.worldPos.x + x, c.worldPos.z + z);
            for (int y = 0; y <= top; ++y) {
                std::shared_ptr<Block> b;
                if (y == top) b = std::make_shared<BlockGrass>();
                else if (y > top - 3) b = std::make_shared<BlockSand>();
                else if (y > 8) b = std::make_shared<BlockRockyEarth>();
                else b = std::make_shared<Block>();
                c.StoreCell(x, y, z, std::move(b));
            }
            c.BlockHeights[x][z] = top;
            c.maxHeight = std::max(c.maxHeight, top);
        }
}

const std::vector<std::function<std::shared_ptr<Block>()>>& ShapedKinds() {
    static const std::vector<std::function<std::shared_ptr<Block>()>> kinds = {
        [] { return std::make_shared<BlockStairs>(); },     [] { return std::make_shared<BlockHalfRoof>(); },
        [] { return std::make_shared<BlockFence>(); },      [] { return std::make_shared<BlockTorch>(); },
        [] { return std::make_shared<BlockTorchWall>(); },  [] { return std::make_shared<BlockLadder>(); },
        [] { return std::make_shared<BlockDoor>(); },       [] { return std::make_shared<BlockDoorBlue>(); },
        [] { return std::make_shared<BlockTrapdoor>(); },   [] { return std::make_shared<BlockFlower>(); },
        [] { return std::make_shared<BlockFairyFlower>(); }, [] { return std::make_shared<BlockCrabGrass>(); },
        [] { return std::make_shared<BlockDaffodil>(); },   [] { return std::make_shared<BlockWheat>(); },
        [] { return std::make_shared<BlockDaisy>(); },      [] { return std::make_shared<BlockBluebell>(); },
        [] { return std::make_shared<BlockCorn>(); },       [] { return std::make_shared<BlockRose>(); },
        [] { return std::make_shared<BlockSeaweed>(); },    [] { return std::make_shared<BlockSeaweedFish>(); },
        [] { return std::make_shared<BlockSeaweedSeahorse>(); }};
    return kinds;
}

struct Scene3x3 {
    HeadlessHost host;
    World* world = nullptr;
    VmVoxel::Chunk* centre = nullptr;

    /// 200 cells of the centre chunk, two per column just above the ground, hold
    /// shaped and plant kinds, or plain cubes.
    explicit Scene3x3(bool shaped) {
        host.KeepFrameTimes(false);
        ParticleEffects::Register();
        Models::RegisterFolder(Resources::AssetsDir() / "models", nullptr);
        world = host.scene().CreateObject("World")->CreateComponent<World>();
        for (int cx = -1; cx <= 1; ++cx)
            for (int cz = -1; cz <= 1; ++cz) {
                VmVoxel::Chunk* c = world->CreateChunk(cx * 10, 0, cz * 10);
                FillLikeTerrain(*c);
                if (cx == 0 && cz == 0) centre = c;
            }
        std::size_t next = 0;
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) {
                const int top = centre->BlockHeights[x][z];
                for (int y = top + 1; y <= top + 2; ++y) {
                    centre->StoreCell(x, y, z,
                                      shaped ? ShapedKinds()[next++ % ShapedKinds().size()]()
                                             : std::shared_ptr<Block>(std::make_shared<BlockStoneBrick>()));
                }
                centre->BlockHeights[x][z] = top + 2;
                centre->maxHeight = std::max(centre->maxHeight, top + 2);
            }
        // The first build makes the models, registers the fences and links them.
        centre->UpdateChunkFromUser();
        centre->UpdateChunkFromUser();
    }
};

/// A 32-bit FNV-1a digest over the bytes of lists, in order.
struct Digest {
    std::uint32_t h = 2166136261u;
    template <class T>
    void Add(const std::vector<T>& list) {
        const std::uint64_t n = list.size();
        Bytes(&n, sizeof n);
        if (!list.empty()) Bytes(list.data(), list.size() * sizeof(T));
    }
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
    }
};

/// Quads and collider triangles of the rebuilt chunk, all meshes together, and a
/// digest of every published list (render lists and collider corners): a change to
/// the meshing code that keeps it means the output stayed the same to the bit.
void Report(benchmark::State& state, Scene3x3& s) {
    double quads = 0, tris = 0;
    Digest d;
    for (MeshRenderer* r : s.centre->sceneObject()->FindComponentsBelow<MeshRenderer>()) {
        quads += double(r->mesh->vertices().size() / 4);
        d.Add(r->mesh->vertices());
        d.Add(r->mesh->triangles());
        d.Add(r->mesh->uv());
        d.Add(r->mesh->normals());
    }
    for (MeshCollider* c : s.centre->sceneObject()->FindComponentsBelow<MeshCollider>()) {
        tris += double(c->TriangleCount());
        std::vector<Vector3> corners;
        for (int t = 0; t < int(c->TriangleCount()); ++t) {
            Vector3 v[3];
            c->GetWorldTriangle(t, v);
            corners.insert(corners.end(), {v[0], v[1], v[2]});
        }
        d.Add(corners);
    }
    state.counters["quads"] = quads;
    state.counters["colliderTris"] = tris;
    state.counters["digest"] = double(d.h);
}

void BM_RebuildWithShapedBlocks(benchmark::State& state) {
    Scene3x3 s(true);
    for (auto _ : state) s.centre->UpdateChunkFromUser();
    Report(state, s);
}
BENCHMARK(BM_RebuildWithShapedBlocks)->Unit(benchmark::kMicrosecond);

void BM_RebuildWithCubes(benchmark::State& state) {
    Scene3x3 s(false);
    for (auto _ : state) s.centre->UpdateChunkFromUser();
    Report(state, s);
}
BENCHMARK(BM_RebuildWithCubes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
