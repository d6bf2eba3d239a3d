// Saving and loading a chunk whose cells are 10 % changed (700 of 7,000), through the
// chunk file: building the record, encoding, the atomic write (with its flushes), and
// reading, verifying, decoding and laying it over a chunk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "blocks/BlockBase.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockWater.h"
#include "persistence/ChunkSaveFiles.h"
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

// One chunk of 7,000 cells (10 x 70 x 10) in a temporary folder of its own, which is emptied
// before use and deleted afterwards. The generator's seed is fixed, so every benchmark and every
// repetition works on the same cells.
struct Fixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "emberloft-save-bench";
    HeadlessHost host;
    World* world = nullptr;
    Chunk* chunk = nullptr;
    Fixture() {
        // Files left by an interrupted run must go first: a save that finds the chunk already on
        // disk skips the write, which would change what is measured.
        std::filesystem::remove_all(dir);
        AppFolders::Configure(dir);
        // Nothing here creates this folder, so the benchmark does not depend on the game's assets
        // being installed.
        Resources::SetAssetsDir(dir / "no-assets");
        world = host.scene().CreateObject("World")->CreateComponent<World>();
        chunk = world->CreateChunk(0, 0, 0);
        std::mt19937 rng(5);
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
                    // x * 700 and y * 10 are multiples of 10, so only z decides: x = 3, y = 4
                    // gives 2140 + z, which passes for z = 0 alone. The marked cells are therefore
                    // the whole z = 0 face, 10 x 70 = 700, not a scatter through the chunk.
                    b->changed = (x * 700 + y * 10 + z) % 10 == 0;
                    chunk->StoreCell(x, y, z, b);
                }
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

void BM_SaveChunk(benchmark::State& state) {
    Fixture f;
    // A file that already holds the chunk is not written again: alternate one cell so
    // every save writes.
    Block& flip = *f.chunk->blocks[0][0][1];
    for (auto _ : state) {
        // The fixture left this cell unmarked because its z is 1, so the marked cells alternate
        // between 701 and 700.
        flip.changed = !flip.changed;
        benchmark::DoNotOptimize(Serialization::SaveChunk(*f.chunk));
    }
}
BENCHMARK(BM_SaveChunk)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LoadChunk(benchmark::State& state) {
    Fixture f;
    // Saved once, outside the timed loop, so that there is a file to load.
    Serialization::SaveChunk(*f.chunk);
    // Position 0, 0, 0 is taken by the fixture's chunk, so the target is created next to it and
    // then given the saved chunk's position, to be loaded from that chunk's file. Every iteration
    // loads over the same target.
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
        // The decoder gets a bare pointer and length, so the encoded bytes have to stay alive
        // until it returns.
        auto back = SaveCodec::Decode(bytes.data(), bytes.size(), error);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_EncodeDecode)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// An autosave of a filled disc: 209 loaded chunks, each with 70 changed cells saved before,
// after Arg % of the chunks had one cell changed since.
void BM_SaveAllDisc(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "emberloft-save-all-bench";
    std::filesystem::remove_all(dir);
    AppFolders::Configure(dir);
    // The inner block ends the lives of the host, the world and the loader before the folder is
    // removed below.
    Resources::SetAssetsDir(dir / "no-assets");
    {
        HeadlessHost host;
        ChunkSaveFiles loader;
        World* world = host.scene().CreateObject("World")->CreateComponent<World>();
        world->loader = &loader;
        std::vector<Chunk*> chunks;
        std::mt19937 rng(7);
        for (int cx = 0; cx < 11; ++cx)
            for (int cz = 0; cz < 19; ++cz) {
                Chunk* c = world->CreateChunk(cx * 10, 0, cz * 10);
                // Positions are drawn independently and can repeat, in which case the later block
                // replaces the earlier one, so 70 is the upper limit of cells per chunk.
                for (int i = 0; i < 70; ++i) {
                    auto b = std::make_shared<BlockBase>(6, static_cast<int>(rng() % 20));
                    // Drawn in this order, as the cell's three indices were.
                    const int x = int(rng() % 10), y = int(rng() % 70), z = int(rng() % 10);
                    c->StoreCell(x, y, z, b);
                }
                chunks.push_back(c);
            }
        // Writes the starting state of all chunks untimed, so the loop measures only what an
        // autosave does about later changes.
        world->SaveAll();
        // Integer division rounds down: of 209 chunks, 10 % is 2090 / 100 = 20, while 0 and 100
        // give none and all.
        const std::size_t touched = chunks.size() * static_cast<std::size_t>(state.range(0)) / 100;
        std::size_t next = 0;
        bool water = false;
        for (auto _ : state) {
            state.PauseTiming();
            // The block kind alternates so that a chunk touched in successive iterations, as all
            // are at 100 %, really differs from its last save.
            water = !water;
            // `next` carries on across iterations, so at 10 % the first touches chunks 0 to 19,
            // the second 20 to 39; ten iterations reach 200 of the 209 without a repeat.
            for (std::size_t i = 0; i < touched; ++i, ++next) {
                Chunk* c = chunks[next % chunks.size()];
                c->StoreCell(5, 69, 5, water ? std::shared_ptr<Block>(std::make_shared<BlockWater>())
                                             : std::shared_ptr<Block>(std::make_shared<BlockGrass>()));
            }
            state.ResumeTiming();
            benchmark::DoNotOptimize(world->SaveAll());
        }
        state.counters["chunks"] = static_cast<double>(chunks.size());
        state.counters["touched"] = static_cast<double>(touched);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveAllDisc)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
