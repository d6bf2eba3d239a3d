// Cost of the host frame itself: an empty scene, and a scene of idle components.
#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"

using namespace emberloft;

namespace {
struct Idle : Component {
    int n = 0;
    void Update() override { ++n; }
};
}  // namespace

static void BM_EmptyFrame(benchmark::State& state) {
    HeadlessHost host;
    host.KeepFrameTimes(false);
    for (auto _ : state) host.RunFrame();
}
BENCHMARK(BM_EmptyFrame);

static void BM_FrameWithComponents(benchmark::State& state) {
    HeadlessHost host;
    host.KeepFrameTimes(false);
    for (int i = 0; i < state.range(0); ++i) host.scene().CreateObject("o")->CreateComponent<Idle>();
    for (auto _ : state) host.RunFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
