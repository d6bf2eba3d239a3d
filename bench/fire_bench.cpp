// Fire and clouds, frame by frame.
//  - BM_FireStep500: the fire step alone (BlockFire::OnUpdate) with 500 fires burning
//    steadily (lone wood blocks, so none spreads and none is kept from its attempts).
//  - BM_BurningForest: a dense wood set alight along one edge and left to burn out; each
//    frame is the fire step plus the immediate rebuilds of the chunks it changed, as
//    the chunks' own per-frame step would run them. Counters give the median and the
//    worst frame over the whole burn and the most fires burning at once.
//  - BM_CloudStep20: the cloud field's per-frame step with twenty clouds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "blocks/BlockBark.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockLeaves.h"
#include "blocks/BlockWood.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/HeadlessHost.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "world/Chunk.h"
#include "world/CloudController.h"
#include "world/World.h"

using namespace emberloft;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGround = 14;

struct Forest {
    HeadlessHost host;
    World* world = nullptr;
    std::vector<VmVoxel::Chunk*> chunks;

    /// radius chunks each way; ground of plain blocks up to kGround.
    explicit Forest(int radius) {
        host.KeepFrameTimes(false);
        world = host.scene().CreateObject("World")->CreateComponent<World>();
        for (int cx = -radius; cx <= radius; ++cx)
            for (int cz = -radius; cz <= radius; ++cz) {
                VmVoxel::Chunk* c = world->CreateChunk(cx * 10, 0, cz * 10);
                for (int x = 0; x < 10; ++x)
                    for (int z = 0; z < 10; ++z) {
                        for (int y = 0; y <= kGround; ++y) c->StoreCell(x, y, z, std::make_shared<Block>());
                        c->BlockHeights[x][z] = kGround;
                    }
                c->maxHeight = kGround;
                chunks.push_back(c);
            }
        RebuildFlagged(true);
    }
    void Put(int x, int y, int z, std::shared_ptr<Block> b) {
        VmVoxel::Chunk* c = world->GetChunk(x, y, z);
        const int lx = x - c->worldPos.x, lz = z - c->worldPos.z;
        c->StoreCell(lx, y, lz, std::move(b));
        c->BlockHeights[lx][lz] = std::max(c->BlockHeights[lx][lz], y);
        c->maxHeight = std::max(c->maxHeight, y);
        c->updateFromUser = true;
    }
    /// What the chunks' per-frame step does after player-path writes.
    int RebuildFlagged(bool all = false) {
        int n = 0;
        for (VmVoxel::Chunk* c : chunks)
            if (all || c->updateFromUser || c->update) {
                c->updateFromUser = c->update = false;
                c->UpdateChunkFromUser();
                ++n;
            }
        return n;
    }
};

void BM_FireStep500(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    Forest f(3);  // 70 x 70 cells
    // 500 lone wood blocks, two cells apart, one row above the ground.
    int made = 0;
    for (int x = -30; x < 40 && made < 500; x += 2)
        for (int z = -30; z < 40 && made < 500; z += 2, ++made) {
            f.Put(x, kGround + 1, z, std::make_shared<BlockWood>());
            BlockFire::SetAlight({x, kGround + 1, z}, f.world->GetChunk(x, 0, z));
        }
    f.RebuildFlagged(true);  // the fires learn their cells
    auto& list = BlockFire::FireList();
    for (auto _ : state) {
        BlockFire::OnUpdate(kFrame);
        if (list.front()->destroyCount > 2.5f) {
            state.PauseTiming();
            for (auto& fire : list) fire->destroyCount = 0;
            state.ResumeTiming();
        }
    }
    state.counters["fires"] = static_cast<double>(list.size());
}
BENCHMARK(BM_FireStep500)->Unit(benchmark::kMicrosecond);

void BM_BurningForest(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    double median = 0, worst = 0, peak = 0, frames = 0, fireMedian = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Random::Seed(4242);
        auto f = std::make_unique<Forest>(3);
        // A dense wood: trunks every three cells under a closed canopy two leaves deep.
        for (int x = -29; x <= 38; ++x)
            for (int z = -29; z <= 38; ++z) {
                const bool trunk = (x + 30) % 3 == 0 && (z + 30) % 3 == 0;
                if (trunk)
                    for (int y = kGround + 1; y <= kGround + 3; ++y) f->Put(x, y, z, std::make_shared<BlockBark>());
                for (int y = kGround + 4; y <= kGround + 5; ++y) f->Put(x, y, z, std::make_shared<BlockLeaves>());
            }
        f->RebuildFlagged(true);
        // Set alight along the south edge.
        for (int x = -27; x <= 36; x += 9)
            BlockFire::SetAlight({x, kGround + 4, -29}, f->world->GetChunk(x, 0, -29));
        std::vector<double> frame, fireOnly;
        std::size_t most = 0;
        state.ResumeTiming();
        for (int i = 0; i < 60 * 120 && !BlockFire::FireList().empty(); ++i) {
            const auto t0 = Clock::now();
            BlockFire::OnUpdate(kFrame);
            const auto t1 = Clock::now();
            f->RebuildFlagged();
            const auto t2 = Clock::now();
            frame.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
            fireOnly.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            most = std::max(most, BlockFire::FireList().size());
        }
        state.PauseTiming();
        std::vector<double> sorted = frame;
        std::sort(sorted.begin(), sorted.end());
        median = sorted[sorted.size() / 2];
        worst = sorted.back();
        std::sort(fireOnly.begin(), fireOnly.end());
        fireMedian = fireOnly[fireOnly.size() / 2];
        peak = static_cast<double>(most);
        frames = static_cast<double>(frame.size());
        BlockFire::FireList().clear();
        f.reset();
        state.ResumeTiming();
    }
    state.counters["frame_median_us"] = median;
    state.counters["frame_worst_us"] = worst;
    state.counters["fire_step_median_us"] = fireMedian;
    state.counters["peak_fires"] = peak;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_BurningForest)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CloudStep20(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    HeadlessHost host;
    host.KeepFrameTimes(false);
    SceneObject* player = host.scene().CreateObject("Player");
    auto* clouds = host.scene().CreateObject("Clouds")->CreateComponent<CloudController>();
    clouds->cloudTemplates = {{"Bench/Cloud", [](SceneObject&) {}}};
    clouds->rainCloudTemplates = {{"Bench/Rain", [](SceneObject&) {}}};
    clouds->playerTran = player;
    clouds->PlaceClouds();
    float walked = 0;
    for (auto _ : state) {
        // The player walks north at running pace, so clouds fall behind and are replaced.
        walked += 6.0f * kFrame;
        player->SetPosition({0, 20, walked});
        clouds->OnUpdate(kFrame);
    }
    state.counters["clouds"] = static_cast<double>(clouds->Clouds.size());
}
BENCHMARK(BM_CloudStep20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
