// Simulating live particles, as a frame does for every effect in view.
#include <benchmark/benchmark.h>

#include "platform/host/HeadlessHost.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

using namespace emberloft;

// One system holding state.range(0) live particles in steady state (as many born as die).
static void BM_SimulateLiveParticles(benchmark::State& state) {
    HeadlessHost host;
    const auto live = static_cast<float>(state.range(0));
    SceneObject* o = host.scene().CreateObject("Fire");
    auto* ps = o->CreateComponent<ParticleSystem>();
    ps->effect.maxParticles = static_cast<int>(state.range(0)) * 2;
    ps->effect.rate = live;  // one-second lives: rate x lifetime live at once
    ps->effect.lifetime = {1.0f, 1.0f};
    ps->effect.duration = 1e9f;
    ps->effect.shape = EmitShape::Cone;
    ps->effect.startSpeed = {0.5f, 1.5f};
    ps->effect.gravity = {0, 1, 0};
    ps->effect.space = SimulationSpace::World;
    ps->Play();
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 75; ++i) ps->Simulate(dt);
    for (auto _ : state) {
        ps->Simulate(dt);
        benchmark::DoNotOptimize(ps->particles().data());
    }
    state.counters["live"] = static_cast<double>(ps->particleCount());
}
BENCHMARK(BM_SimulateLiveParticles)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
