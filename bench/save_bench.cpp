// Saving and loading a chunk whose cells are 10 % changed (700 of 7,000), through the
// chunk file: building the record, encoding, the atomic write (with its flushes), and
// reading, verifying, decoding and laying it over a chunk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "blocks/BlockBase.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockWater.h"
#include "persistence/Save.h"
#include "persistence/SaveCodec.h"
#include "persistence/Serialization.h"
#include "platform/host/HeadlessHost.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/AppFolders.h"
#include "world/BlockAir.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace {
using namespace emberloft;
using VmVoxel::Chunk;

struct Fixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "emberloft-save-bench";
    HeadlessHost host;
    World* world = nullptr;
    Chunk* chunk = nullptr;
    Fixture() {
        std::filesystem::remove_all(dir);
        AppFolders::Configure(dir);
        Resources::SetAssetsDir(dir / "no-assets");
        world = host.scene().CreateObject("World")->CreateComponent<World>();
        chunk = world->CreateChunk(0, 0, 0);
        std::mt19937 rng(5);
        int changed = 0;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 70; ++y)
                for (int z = 0; z < 10; ++z) {
                    std::shared_ptr<Block> b;
                    switch (rng() % 4) {
                        case 0: b = std::make_shared<BlockAir>(); break;
                        case 1: b = std::make_shared<BlockGrass>(); break;
                        case 2: b = std::make_shared<BlockWater>(); break;
                        default: b = std::make_shared<BlockBase>(6, static_cast<int>(rng() % 20)); break;
                    }
                    b->changed = (x * 700 + y * 10 + z) % 10 == 0;
                    changed += b->changed;
                    chunk->blocks[x][y][z] = b;
                }
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

void BM_SaveChunk(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(Serialization::SaveChunk(*f.chunk));
}
BENCHMARK(BM_SaveChunk)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LoadChunk(benchmark::State& state) {
    Fixture f;
    Serialization::SaveChunk(*f.chunk);
    Chunk* target = f.world->CreateChunk(10, 0, 0);
    target->worldPos = {0, 0, 0};
    for (auto _ : state) benchmark::DoNotOptimize(Serialization::Load(*target));
}
BENCHMARK(BM_LoadChunk)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Without the disk: the record, the encoding and the decoding alone.
void BM_EncodeDecode(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        Save s(*f.chunk);
        auto bytes = SaveCodec::Encode(s);
        std::string error;
        auto back = SaveCodec::Decode(bytes.data(), bytes.size(), error);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_EncodeDecode)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
