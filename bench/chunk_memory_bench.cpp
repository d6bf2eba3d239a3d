// Memory of a loaded chunk in the game scene: the process's resident memory added per
// chunk while the disc streams in and meshes, and the parts that can be counted
// (cells, the generator's block pool, the CPU mesh lists, the collider's triangles).
//
// One iteration; read the counters (bytes per chunk). Run it a few times: the resident
// figure moves with the heap's history by a few KB.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "content/GameScene.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/HeadlessHost.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PreferenceStore.h"
#include "ui/Loading.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/BlockPool.h"

using namespace emberloft;

namespace {

double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double MeshBytes(MeshRenderer* r) {
    if (!r || !r->mesh) return 0;
    return static_cast<double>(r->mesh->ListBytes());
}

// Meshes with vertices, and of those the ones whose positions are kept packed.
void CountPacked(MeshRenderer* r, double& meshes, double& packed) {
    if (!r || !r->mesh || r->mesh->vertexCount() == 0) return;
    ++meshes;
    if (r->mesh->stored().positionsPacked) ++packed;
}

}  // namespace

static void BM_LoadedChunkMemory(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    for (auto _ : state) {
        const auto dir = std::filesystem::temp_directory_path() / ("emberloft-memory-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        AppFolders::Configure(dir);
        Random::Seed(20261223u);
        {
            PreferenceStore prefs(AppFolders::Config() / "prefs.db");
            HeadlessHost host;
            GameSceneOptions o;
            o.headless = true;
            BuildGameScene(host, o);
            host.RunFrame();
            const double rss0 = ResidentBytes();
            const std::size_t pool0 = BlockPool::Reserved();
            for (int i = 0; i < 3000 && Loading::Showing(); ++i) host.RunFrame();
            // Let the last bulk rebuilds publish.
            for (int i = 0; i < 600; ++i) host.RunFrame();
            const double rss1 = ResidentBytes();
            World* world = host.scene().FindComponentInScene<World>();
            double chunks = 0, cells = 0, meshes = 0, colliderTriangles = 0, blocks = 0, colliderBytes = 0;
            // The render meshes' CPU lists by kind: opaque, water, transparent, no-walk.
            double kindBytes[4] = {0, 0, 0, 0}, withVertices = 0, packed = 0;
            for (auto& [pos, ref] : world->chunks) {
                VmVoxel::Chunk* c = ref.Get();
                if (!c) continue;
                ++chunks;
                for (auto& plane : c->blocks)
                    for (auto& row : plane)
                        for (auto& b : row)
                            if (b) ++blocks;
                MeshRenderer* kinds[4] = {c->filter.Get(), c->waterFilter.Get(), c->transparentFilter.Get(),
                                          c->transparentNoWalkFilter.Get()};
                for (int k = 0; k < 4; ++k) {
                    kindBytes[k] += MeshBytes(kinds[k]);
                    meshes += MeshBytes(kinds[k]);
                    CountPacked(kinds[k], withVertices, packed);
                }
                for (MeshCollider* mc : {c->col.Get(), c->transparentNoWalkCollider.Get()})
                    if (mc) {
                        colliderTriangles += static_cast<double>(mc->TriangleCount());
                        colliderBytes += static_cast<double>(mc->HeapBytes());
                    }
            }
            cells = sizeof(VmVoxel::Chunk::blocks);
            state.counters["chunks"] = chunks;
            state.counters["rss_per_chunk_B"] = (rss1 - rss0) / chunks;
            state.counters["cells_B"] = cells;
            state.counters["block_pool_per_chunk_B"] = static_cast<double>(BlockPool::Reserved() - pool0) / chunks;
            state.counters["blocks_per_chunk"] = blocks / chunks;
            state.counters["mesh_lists_per_chunk_B"] = meshes / chunks;
            state.counters["mesh_opaque_per_chunk_B"] = kindBytes[0] / chunks;
            state.counters["mesh_water_per_chunk_B"] = kindBytes[1] / chunks;
            state.counters["mesh_transparent_per_chunk_B"] = kindBytes[2] / chunks;
            state.counters["mesh_nowalk_per_chunk_B"] = kindBytes[3] / chunks;
            state.counters["meshes_packed_share"] = withVertices > 0 ? packed / withVertices : 0;
            state.counters["collider_triangles_per_chunk"] = colliderTriangles / chunks;
            state.counters["collider_lists_per_chunk_B"] = colliderBytes / chunks;
            state.counters["sizeof_block_B"] = sizeof(Block);
            state.counters["sizeof_chunk_B"] = sizeof(VmVoxel::Chunk);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}
BENCHMARK(BM_LoadedChunkMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
