// Preference reads and writes, as the game makes them every frame or on every unlock.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/store/PreferenceStore.h"

using namespace emberloft;

namespace {
std::filesystem::path TempDb() {
    auto p = std::filesystem::temp_directory_path() / "emberloft-prefs-bench.db";
    std::filesystem::remove(p);
    return p;
}
}  // namespace

static void BM_GetFloat(benchmark::State& state) {
    PreferenceStore s(TempDb());
    s.SetFloat("Chunk Distance Divider", 2.0f);
    for (auto _ : state) benchmark::DoNotOptimize(s.GetFloat("Chunk Distance Divider", 1.0f));
}
BENCHMARK(BM_GetFloat);

static void BM_SetInt(benchmark::State& state) {
    PreferenceStore s(TempDb());
    int i = 0;
    for (auto _ : state) s.SetInt("Counter", ++i);
}
BENCHMARK(BM_SetInt);

BENCHMARK_MAIN();
