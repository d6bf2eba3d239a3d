// Logic cost of the creatures: 21 living creatures (one of each kind, from the game's own
// templates: models, animators, bodies, controllers) stepped as the main loop steps them,
// with the floating happiness meter following the nearest one, against the same frame
// without creatures. Run with --benchmark_repetitions=9 and compare medians.
#include <benchmark/benchmark.h>

#include "content/CreatureScene.h"
#include "game/AIHappiness.h"
#include "game/CreatureManager.h"
#include "game/VmAIController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/model/Models.h"
#include "platform/render/ParticleEffects.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

using namespace emberloft;

namespace {

struct CreatureFrame {
    HeadlessHost host;
    CreatureManager* manager = nullptr;
    AIHappiness* meter = nullptr;

    explicit CreatureFrame(int creatures) {
        Log::QuietConsole();
        host.KeepFrameTimes(false);
        ParticleEffects::Register();
        Models::RegisterFolder(Resources::AssetsDir() / "models", nullptr);
        CreatureTemplates::Register();
        SceneObject* o = host.scene().CreateObject("Creatures");
        manager = o->CreateComponent<CreatureManager>();
        manager->loadWhenStarted = false;
        manager->UseRegisteredTemplates();
        for (int i = 0; i < creatures; ++i) {
            auto record = Creature::CreateByClassName(i == 0 ? "Pony" : "Dragon");
            record->Type = static_cast<Creature::CreatureType>(i % Creature::kCreatureTypeCount);
            record->happiness = 0.8f;
            manager->SpawnCreature({static_cast<float>(i % 7) * 3.0f, 40.0f, static_cast<float>(i / 7) * 3.0f}, record);
        }
        // A walking pose for every animator, as wandering creatures have.
        for (const auto& c : manager->ActiveAIControllers)
            if (auto* a = c->sceneObject()->FindComponent<Animator>()) a->SetFloat("Vertical", 8.0f);
        SceneObject* m = host.scene().CreateObject("Meter");
        meter = m->CreateComponent<AIHappiness>();
        meter->fillBar = host.scene().CreateObject("Fill", m)->CreateComponent<Image>();
        for (int i = 0; i < 5; ++i) meter->emojiFaces.emplace_back(host.scene().CreateObject("Face", m));
        meter->happinessMeter = host.scene().CreateObject("Root", m);
    }

    // The main loop's creature work for one frame; the host advances the animators.
    void Frame() {
        const float dt = 1.0f / 60.0f;
        manager->OnFixedUpdate(0.02f);
        manager->OnUpdate(dt);
        if (!manager->ActiveAIControllers.empty()) meter->SetPony(manager->ActiveAIControllers.front().Get());
        meter->OnUpdate(dt);
        host.RunFrame();
    }
};

}  // namespace

static void BM_CreatureFrame(benchmark::State& state) {
    CreatureFrame f(static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i) f.Frame();
    for (auto _ : state) f.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The creatures that were really spawned (none when the models are not found).
    state.counters["living"] = static_cast<double>(f.manager->LivingCount());
}
// 0: the same frame without creatures, the baseline to subtract.
BENCHMARK(BM_CreatureFrame)->Arg(0)->Arg(21)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
