// The immediate chunk rebuild, as after a player's block write: meshing a chunk
// filled like generated terrain, publishing the render mesh and the collider;
// and the two halves on their own.
// The centre chunk of a 3 x 3 block of chunks is rebuilt, so its borders cull
// against loaded neighbours as they do in play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockRockyEarth.h"
#include "blocks/BlockSand.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/MeshData.h"
#include "world/World.h"

using namespace emberloft;

namespace {

// Rolling ground around y = 25 that continues across chunk borders.
int GroundHeight(int wx, int wz) {
    const double h = 24.0 + 3.0 * std::sin(wx * 1.3) + 2.5 * std::cos(wz * 1.1) + 1.5 * std::sin((wx - wz) * 2.1);
    return static_cast<int>(std::lround(h));
}

void FillLikeTerrain(VmVoxel::Chunk& c, bool plants) {
    for (int x = 0; x < VmVoxel::Chunk::chunkSizeX; ++x) {
        for (int z = 0; z < VmVoxel::Chunk::chunkSizeZ; ++z) {
            const int top = GroundHeight(c.worldPos.x + x, c.worldPos.z + z);
            for (int y = 0; y <= top; ++y) {
                std::shared_ptr<Block> b;
                if (y == top)
                    b = std::make_shared<BlockGrass>();
                else if (y > top - 3)
                    b = std::make_shared<BlockSand>();
                else if (y > 8)
                    b = std::make_shared<BlockRockyEarth>();
                else
                    b = std::make_shared<Block>();
                c.blocks[x][y][z] = std::move(b);
            }
            int bound = top;
            if (plants && (x * 7 + z * 3) % 9 == 0 && top + 1 < VmVoxel::Chunk::chunkSizeY) {
                c.blocks[x][top + 1][z] = std::make_shared<BlockCrabGrass>();
                bound = top + 1;
            }
            c.BlockHeights[x][z] = bound;
            c.maxHeight = std::max(c.maxHeight, bound);
        }
    }
}

struct Scene3x3 {
    HeadlessHost host;
    World* world = nullptr;
    VmVoxel::Chunk* centre = nullptr;
    int blocks = 0;

    /// With bare chunks (no render mesh, no collider) a rebuild is meshing alone:
    /// the chunk's own loop, routing and border lookups, with nothing to publish to.
    explicit Scene3x3(bool plants, bool bare = false) {
        host.KeepFrameTimes(false);
        world = host.scene().CreateObject("World")->CreateComponent<World>();
        if (bare)
            world->chunkTemplate = {"Bench/BareChunk", [](SceneObject& o) { o.CreateComponent<VmVoxel::Chunk>(); }};
        for (int cx = -1; cx <= 1; ++cx)
            for (int cz = -1; cz <= 1; ++cz) {
                VmVoxel::Chunk* c = world->CreateChunk(cx * 10, 0, cz * 10);
                FillLikeTerrain(*c, plants);
                if (cx == 0 && cz == 0) centre = c;
            }
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z)
                for (int y = 0; y <= centre->BlockHeights[x][z]; ++y) blocks += centre->blocks[x][y][z] ? 1 : 0;
    }
};

void Report(benchmark::State& state, Scene3x3& s) {
    const Mesh& m = *s.centre->FindComponent<MeshRenderer>()->mesh;
    state.counters["blocks"] = s.blocks;
    state.counters["quads"] = static_cast<double>(m.vertices().size() / 4);
    state.counters["colliderTris"] = static_cast<double>(s.centre->FindComponent<MeshCollider>()->TriangleCount());
}

// The whole immediate path: meshing, render mesh (with normals) and collider.
void BM_ChunkRebuildFromUser(benchmark::State& state) {
    Scene3x3 s(false);
    for (auto _ : state) s.centre->UpdateChunkFromUser();
    Report(state, s);
}
BENCHMARK(BM_ChunkRebuildFromUser)->Unit(benchmark::kMicrosecond);

// The same with a few plants, which bring the non-walkable sub-mesh and its collider.
void BM_ChunkRebuildFromUserWithPlants(benchmark::State& state) {
    Scene3x3 s(true);
    for (auto _ : state) s.centre->UpdateChunkFromUser();
    Report(state, s);
}
BENCHMARK(BM_ChunkRebuildFromUserWithPlants)->Unit(benchmark::kMicrosecond);

// Where the time goes: the same rebuild of bare chunks is the meshing alone.
void BM_ChunkMeshingOnly(benchmark::State& state) {
    Scene3x3 s(false, true);
    for (auto _ : state) s.centre->UpdateChunkFromUser();
    state.counters["blocks"] = s.blocks;
}
BENCHMARK(BM_ChunkMeshingOnly)->Unit(benchmark::kMicrosecond);

// Publishing alone: render mesh with normals, then the collider. The lists are
// copied afresh (untimed) each time, since publishing may take them over.
void BM_ChunkPublishOnly(benchmark::State& state) {
    Scene3x3 s(false);
    s.centre->UpdateChunkFromUser();
    const Mesh& m = *s.centre->FindComponent<MeshRenderer>()->mesh;
    MeshData src;
    src.vertices = m.vertices();
    src.triangles = m.triangles();
    src.uv = m.uv();
    src.colliderVertices = m.vertices();
    src.colliderTriangles = m.triangles();
    MeshData empty;
    for (auto _ : state) {
        state.PauseTiming();
        MeshData d = src;
        state.ResumeTiming();
        s.centre->RenderMesh(d, empty, false);
    }
    Report(state, s);
}
BENCHMARK(BM_ChunkPublishOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
