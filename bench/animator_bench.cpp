// Sampling animators onto their models' parts, as a frame does for every animated model.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Scene.h"

using namespace emberloft;

namespace {
// A creature-sized model: a body with eight parts, each turning and bobbing on 9 keys.
std::shared_ptr<AnimationClip> Clip(const std::string& name, float len) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    for (int p = 0; p < 8; ++p) {
        AnimationTrack r, t;
        r.partPath = t.partPath = "Body/Part" + std::to_string(p);
        r.property = TrackProperty::Rotation;
        for (int k = 0; k < 9; ++k) {
            // The nine keys split the clip into eight equal steps and include both ends: for a
            // length of 2.0, key 1 falls at 0.25 and key 8 at 2.0.
            const float time = len * static_cast<float>(k) / 8.0f;
            const Quaternion q = Math::Euler(static_cast<float>(k * 10 + p), 0, 0);
            r.times.push_back(time);
            r.values.emplace_back(q.x, q.y, q.z, q.w);
            t.times.push_back(time);
            // The height runs 0, 0.1, 0.2 and starts over, so key 8 ends at 0.2 while key 0 starts
            // at 0.
            t.values.emplace_back(0, 0.1f * static_cast<float>(k % 3), 0, 0);
        }
        c->tracks.push_back(r);
        c->tracks.push_back(t);
    }
    return c;
}
}  // namespace

// state.range(0) models walking and running blended by "Vertical", half of them cross-fading.
static void BM_SampleAnimators(benchmark::State& state) {
    HeadlessHost host;
    auto idle = Clip("Idle", 2.0f), walk = Clip("Walk", 1.0f), run = Clip("Run", 0.6f);
    std::vector<Animator*> animators;
    for (int m = 0; m < state.range(0); ++m) {
        SceneObject* root = host.scene().CreateObject("Model");
        SceneObject* body = host.scene().CreateObject("Body", root);
        // The names must spell the clips' paths below the root, "Body/Part0" to "Body/Part7";
        // otherwise the tracks would name parts that the model lacks.
        for (int p = 0; p < 8; ++p) host.scene().CreateObject("Part" + std::to_string(p), body);
        auto* a = root->CreateComponent<Animator>();
        a->AddState({"Idle", idle});
        AnimatorState move{"Move", walk};
        move.blendClip = run;
        move.blendParam = Animator::ParamId("Vertical");
        const int moveIndex = a->AddState(move);
        // Idle was added first and is taken as state 0. Odd models hold 0.6, which passes the test
        // above 0.1; even ones hold 0 and stay in Idle.
        a->AddTransition({0, moveIndex, {{ConditionKind::Above, Animator::ParamId("Vertical"), 0.1f}}, 0.3f});
        a->SetFloat("Vertical", m % 2 ? 0.6f : 0.0f);
        animators.push_back(a);
    }
    const float dt = 1.0f / 60.0f;
    // One untimed step keeps whatever the first step alone has to do out of the measurement. The
    // loop carries on from there and resets nothing.
    for (Animator* a : animators) a->Advance(dt);
    for (auto _ : state) {
        for (Animator* a : animators) a->Advance(dt);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SampleAnimators)->Arg(50)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
