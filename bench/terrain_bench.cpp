// Generating one chunk with the terrain generator and the built-in decoration templates,
// as World.CreateChunk does. Chunk origins cycle through a patch of the world so every
// kind of column (sea, shore, hills) is in the sample.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/core/Random.h"
#include "platform/host/HeadlessHost.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "worldgen/Structure.h"
#include "worldgen/TerrainGen.h"

namespace {
using namespace emberloft;

void BM_ChunkGen(benchmark::State& state) {
    HeadlessHost host;
    Random::Seed(7);
    World* world = host.scene().CreateObject("World")->CreateComponent<World>();
    Structure::LoadDecorations(*world);
    VmVoxel::Chunk* chunk = world->CreateChunk(0, 0, 0);
    int i = 0;
    for (auto _ : state) {
        // A fresh chunk each time: empty cells and bounds, at the next origin of the patch.
        for (auto& plane : chunk->blocks)
            for (auto& row : plane)
                for (auto& b : row) b.reset();
        for (auto& col : chunk->BlockHeights)
            for (int& h : col) h = 0;
        chunk->maxHeight = 0;
        chunk->worldPos = {(i % 8) * 10 - 40, 0, ((i / 8) % 8) * 10 - 30};
        ++i;
        auto start = std::chrono::steady_clock::now();
        TerrainGen gen;
        gen.Trees = world->Trees;
        gen.PineTrees = world->PineTrees;
        gen.Grass = world->Grass;
        gen.Seaweed = world->Seaweed;
        gen.ChunkGen(*chunk);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(chunk->blocks[0][0][0].get());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_ChunkGen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The column shape alone (the noise), for comparison.
void BM_ColumnShapes(benchmark::State& state) {
    TerrainGen gen;
    int i = 0;
    for (auto _ : state) {
        int sum = 0;
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) sum += gen.ColumnShape(i * 10 + x, z).height;
        ++i;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ColumnShapes)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
