// Streaming the world in: the game scene's frames while the first pass of the
// streamer runs (median and worst logic time, CPU time until the loading screen
// hides), the steady frame afterwards, and the streamer's own parts.
//
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and
// read the medians.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/HeadlessHost.h"
#include "platform/scene/Scene.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PreferenceStore.h"
#include "ui/Loading.h"
#include "world/LoadChunks.h"
#include "world/World.h"
#include "worldgen/Structure.h"
#include "worldgen/TerrainGenSource.h"

using namespace emberloft;

namespace {

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

/// A fresh data folder and preference store, so every run starts with no saves.
struct FreshGame {
    std::filesystem::path dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<HeadlessHost> host;

    FreshGame() {
        static int n = 0;
        dir = std::filesystem::temp_directory_path() / ("emberloft-stream-bench-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(n++));
        std::filesystem::remove_all(dir);
        AppFolders::Configure(dir);
        Random::Seed(20261223u);
        prefs = std::make_unique<PreferenceStore>(AppFolders::Config() / "prefs.db");
        host = std::make_unique<HeadlessHost>();
    }
    ~FreshGame() {
        host.reset();
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Build() {
        GameSceneOptions o;
        o.headless = true;
        BuildGameScene(*host, o);
    }
    /// Frames until the loading screen stops showing (bounded).
    int RunUntilLoaded() {
        for (int i = 1; i <= 2000; ++i) {
            host->RunFrame();
            if (!Loading::Showing()) return i;
        }
        return -1;
    }
};

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

// The first pass with the streamer's own step taken out of the game manager and timed
// on its own before each frame: how much of a streaming frame is the streamer's
// (generating up to nine chunks) and how much the rest (chunks meshing themselves).
static void BM_FirstPassSplit(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    for (auto _ : state) {
        FreshGame game;
        game.Build();
        auto* manager = game.host->scene().FindComponentInScene<GameManager>();
        LoadChunks* streamer = manager->loadChunks.Get();
        manager->loadChunks = nullptr;
        World* world = streamer->world.Get();
        std::vector<double> streamMs;
        std::vector<std::size_t> created;
        for (int i = 0; i < 2000 && Loading::Showing(); ++i) {
            const std::size_t before = world->chunks.size();
            const auto t0 = std::chrono::steady_clock::now();
            streamer->OnUpdate(game.host->frameSeconds());
            const auto t1 = std::chrono::steady_clock::now();
            streamMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            created.push_back(world->chunks.size() - before);
            game.host->RunFrame();
        }
        const auto& ms = game.host->FrameLogicMs();
        std::vector<float> stream(streamMs.begin(), streamMs.end()), whole;
        for (std::size_t i = 0; i < ms.size(); ++i) whole.push_back(ms[i] + stream[i]);
        state.counters["stream_median_ms"] = Median(stream);
        state.counters["stream_worst_ms"] = *std::max_element(stream.begin(), stream.end());
        state.counters["rest_median_ms"] = Median(ms);
        state.counters["rest_worst_ms"] = *std::max_element(ms.begin(), ms.end());
        state.counters["frame_worst_ms"] = *std::max_element(whole.begin(), whole.end());
        if (std::getenv("STREAM_BENCH_DUMP"))
            for (std::size_t i = 0; i < ms.size(); ++i)
                std::fprintf(stderr, "frame %zu: stream %.3f ms (+%zu chunks), rest %.3f ms\n", i + 1, streamMs[i],
                             created[i], ms[i]);
    }
}
BENCHMARK(BM_FirstPassSplit)->Unit(benchmark::kMillisecond)->Iterations(1);

// One whole first pass per iteration: from an empty world until the loading screen hides.
static void BM_FirstPass(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    double frames = 0, median = 0, worst = 0, cpu = 0, worstAt = 0, first = 0, worstStreaming = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshGame game;
        state.ResumeTiming();
        const double cpu0 = CpuMs();
        game.Build();
        const int n = game.RunUntilLoaded();
        const double cpu1 = CpuMs();
        state.PauseTiming();
        const auto& ms = game.host->FrameLogicMs();
        frames = n;
        median = Median(ms);
        const auto it = std::max_element(ms.begin(), ms.end());
        worst = it == ms.end() ? 0 : *it;
        worstAt = it == ms.end() ? 0 : static_cast<double>(it - ms.begin() + 1);
        // The first frame starts the scene (menus, icons, the tutorial); the ones after it
        // are the streaming frames proper.
        first = ms.empty() ? 0 : ms.front();
        worstStreaming = ms.size() < 2 ? 0 : *std::max_element(ms.begin() + 1, ms.end());
        cpu = cpu1 - cpu0;
        // STREAM_BENCH_DUMP=1 prints every frame's logic time, to see where the worst ones fall.
        if (std::getenv("STREAM_BENCH_DUMP"))
            for (std::size_t i = 0; i < ms.size(); ++i) std::fprintf(stderr, "frame %zu: %.3f ms\n", i + 1, ms[i]);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = worst;
    state.counters["worst_frame"] = worstAt;
    state.counters["first_frame_ms"] = first;
    state.counters["worst_after_first_ms"] = worstStreaming;
    state.counters["cpu_ms"] = cpu;
}
BENCHMARK(BM_FirstPass)->Unit(benchmark::kMillisecond)->Iterations(1);

// The frames right after the loading screen hid, while the last chunks mesh.
static void BM_AfterLoadingFrames(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    FreshGame game;
    game.Build();
    game.RunUntilLoaded();
    const std::size_t from = game.host->FrameLogicMs().size();
    for (auto _ : state) game.host->RunFrame();
    std::vector<float> ms(game.host->FrameLogicMs().begin() + static_cast<long>(from), game.host->FrameLogicMs().end());
    state.counters["median_ms"] = Median(ms);
    state.counters["worst_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}
BENCHMARK(BM_AfterLoadingFrames)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Standing in a fully built world: every chunk meshed, the streamer only looking.
static void BM_SteadyFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    FreshGame game;
    game.Build();
    game.RunUntilLoaded();
    for (int i = 0; i < 1200; ++i) game.host->RunFrame();
    const std::size_t from = game.host->FrameLogicMs().size();
    for (auto _ : state) game.host->RunFrame();
    std::vector<float> ms(game.host->FrameLogicMs().begin() + static_cast<long>(from), game.host->FrameLogicMs().end());
    state.counters["median_ms"] = Median(ms);
    state.counters["worst_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The streamer's own step with the disc loaded: ten lookups (and an unload pass every eleventh).
static void BM_StreamerLookups(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    FreshGame game;
    World* world = game.host->scene().CreateObject("World")->CreateComponent<World>();
    SceneObject* player = game.host->scene().CreateObject("Player");
    auto* streamer = player->CreateComponent<LoadChunks>();
    streamer->world = world;
    for (int i = 0; i < 400 && !streamer->doneOnce; ++i) streamer->OnUpdate(0.016f);
    for (auto _ : state) streamer->OnUpdate(0.016f);
}
BENCHMARK(BM_StreamerLookups);

// One queued position: the 3 x 3 chunks generated from the terrain noise (meshing not included).
static void BM_BuildNeighbourhood(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    FreshGame game;
    TerrainGenSource gen;
    World* world = game.host->scene().CreateObject("World")->CreateComponent<World>();
    world->generator = &gen;
    Structure::LoadDecorations(*world);
    SceneObject* player = game.host->scene().CreateObject("Player");
    auto* streamer = player->CreateComponent<LoadChunks>();
    streamer->world = world;
    int x = 0;
    for (auto _ : state) {
        streamer->BuildChunk({x, 0, 0});
        state.PauseTiming();
        for (int dx = -10; dx <= 10; dx += 10)
            for (int dz = -10; dz <= 10; dz += 10) world->DestroyChunk(x + dx, 0, dz);
        game.host->scene().FlushDestroys();
        x += 1000;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildNeighbourhood)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
