/*
 * Checks emission, ageing, motion, colour and limits of particle systems by counting live
 * particles and reading their state after known amounts of time. Tests start from the quiet effect
 * of Still(), switch on just the fields under test, and hand it to Make(), which attaches a
 * playing system to a fresh object. Time then passes through direct Simulate calls with fixed
 * steps, so the expected counts can be worked out by hand. The last two tests let host frames do
 * the stepping instead, which also covers starting without a Play call and the registered effect
 * templates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/ParticleEffects.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

class ParticleSystemTest : public test::HostTest {
protected:
    // Each call replaces holder, so a test that moves or turns the holder must do it before making
    // another system. Earlier objects stay in the scene.
    ParticleSystem* Make(const ParticleEffect& e) {
        holder = host->scene().CreateObject("Holder");
        auto* ps = holder->CreateComponent<ParticleSystem>();
        ps->effect = e;
        ps->Play();
        return ps;
    }
    static void Run(ParticleSystem& ps, float dt, int steps) {
        for (int i = 0; i < steps; ++i) ps.Simulate(dt);
    }
    // A baseline where nothing is emitted, nothing drifts and nothing dies: 100 s of life outlasts
    // every run here. A count above zero therefore comes from the rate, burst or Emit call a test
    // adds.
    static ParticleEffect Still() {
        ParticleEffect e;
        e.rate = 0.0f;
        e.lifetime = {100.0f, 100.0f};
        e.startSpeed = {0.0f, 0.0f};
        e.duration = 1.0f;
        return e;
    }
    SceneObject* holder = nullptr;
};

// Fractions of a particle must carry over between steps: 10 per second at 1/60 s is about 0.167 a
// step, giving 10 after 60 steps but none after 3, where only 0.5 is due. One long step must also
// emit its whole share, 200 * 0.5 = 100.
TEST_F(ParticleSystemTest, RateEmitsItsCountOverTime) {
    struct Case {
        float rate, dt;
        int steps;
        std::size_t expected;
    } cases[] = {
        {10.0f, 0.1f, 10, 10}, {10.0f, 1.0f / 60.0f, 60, 10}, {10.0f, 1.0f / 60.0f, 3, 0},
        {30.0f, 0.05f, 20, 30}, {0.0f, 0.1f, 50, 0},           {200.0f, 0.5f, 1, 100},
    };
    for (const Case& c : cases) {
        ParticleEffect e = Still();
        e.rate = c.rate;
        // Longer than the longest run in the table (50 steps of 0.1 s), so the end of a cycle
        // can't affect the counts.
        e.duration = 100.0f;
        ParticleSystem* ps = Make(e);
        Run(*ps, c.dt, c.steps);
        EXPECT_EQ(ps->particleCount(), c.expected) << "rate " << c.rate << " dt " << c.dt << " steps " << c.steps;
    }
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesEachCycle) {
    struct Case {
        bool loop;
        int steps;  // of 0.1 s
        std::size_t expected;
        bool playing;
    } cases[] = {
        {true, 1, 5, true}, {true, 5, 5, true}, {true, 6, 8, true}, {true, 11, 13, true}, {true, 16, 16, true},
        {false, 6, 8, true}, {false, 11, 8, false}, {false, 30, 8, false},
    };
    for (const Case& c : cases) {
        ParticleEffect e = Still();
        e.loop = c.loop;
        // 0.55 lies between two steps, so rounding in the summed 0.1 s steps can't move the burst
        // into a neighbouring one.
        e.bursts = {{0.55f, 3}, {0.0f, 5}};  // out of order on purpose
        ParticleSystem* ps = Make(e);
        Run(*ps, 0.1f, c.steps);
        EXPECT_EQ(ps->particleCount(), c.expected) << (c.loop ? "loop " : "once ") << c.steps;
        EXPECT_EQ(ps->IsPlaying(), c.playing) << (c.loop ? "loop " : "once ") << c.steps;
    }
}

TEST_F(ParticleSystemTest, LifetimeEndsParticles) {
    ParticleEffect e = Still();
    // Halfway between the ages 0.4 and 0.5 that the steps reach. The counts also require that a
    // particle isn't aged in the step that emits it, or it would already be 0.5 s old at the
    // second check.
    e.lifetime = {0.45f, 0.45f};
    e.bursts = {{0.0f, 4}};
    e.loop = false;
    e.duration = 10.0f;
    ParticleSystem* ps = Make(e);
    Run(*ps, 0.1f, 1);
    EXPECT_EQ(ps->particleCount(), 4u);
    Run(*ps, 0.1f, 4);  // 0.4 s old
    EXPECT_EQ(ps->particleCount(), 4u);
    Run(*ps, 0.1f, 1);
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishWhileClearRemovesThem) {
    ParticleEffect e = Still();
    e.rate = 10.0f;
    e.lifetime = {1.0f, 1.0f};
    e.duration = 100.0f;

    ParticleSystem* stopped = Make(e);
    Run(*stopped, 0.1f, 5);
    ASSERT_EQ(stopped->particleCount(), 5u);
    stopped->Stop();
    EXPECT_FALSE(stopped->IsPlaying());
    Run(*stopped, 0.1f, 1);
    EXPECT_EQ(stopped->particleCount(), 5u);  // no new ones, the old ones live on
    // Eleven steps after the stop even the youngest particle is past its 1 s life.
    Run(*stopped, 0.1f, 10);
    EXPECT_EQ(stopped->particleCount(), 0u);

    ParticleSystem* cleared = Make(e);
    Run(*cleared, 0.1f, 5);
    cleared->Clear();
    EXPECT_EQ(cleared->particleCount(), 0u);
    EXPECT_TRUE(cleared->IsPlaying());
    // Clear leaves emission running, so two steps at one particle each refill the system.
    Run(*cleared, 0.1f, 2);
    EXPECT_EQ(cleared->particleCount(), 2u);
}

TEST_F(ParticleSystemTest, LocalParticlesRideAlongAndWorldOnesStay) {
    struct Case {
        SimulationSpace space;
        float expectedX;
    } cases[] = {{SimulationSpace::Local, 10.0f}, {SimulationSpace::World, 0.0f}};
    for (const Case& c : cases) {
        ParticleEffect e = Still();
        e.space = c.space;
        e.bursts = {{0.0f, 1}};
        ParticleSystem* ps = Make(e);
        // The particle must be born before the holder moves; otherwise the world-space one would
        // start out at x = 10 too.
        ps->Simulate(0.1f);
        ASSERT_EQ(ps->particleCount(), 1u);
        holder->SetPosition({10, 0, 0});
        ps->Simulate(0.1f);
        EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, c.expectedX, 1e-5f);
    }
}

TEST_F(ParticleSystemTest, GravityPullsDownInWorldWhateverTheHolderFaces) {
    for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
        ParticleEffect e = Still();
        e.space = space;
        e.gravity = {0, -10, 0};
        e.bursts = {{0.0f, 1}};
        ParticleSystem* ps = Make(e);
        holder->SetEulerAngles({0, 0, 90});  // the holder's own down is sideways
        ps->Simulate(0.01f);
        const Vector3 before = ps->WorldPosition(ps->particles()[0]);
        // Half a second at 10 units per second squared drops about 1.25 units, give or take the
        // integration method, well past the 0.5 asked for. Gravity applied along the turned
        // holder's axes would show up in x instead.
        Run(*ps, 0.1f, 5);
        const Vector3 after = ps->WorldPosition(ps->particles()[0]);
        EXPECT_LT(after.y, before.y - 0.5f);
        EXPECT_NEAR(after.x, before.x, 1e-4f);
        EXPECT_NEAR(after.z, before.z, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, ShapesEmitInsideTheirBounds) {
    struct Case {
        EmitShape shape;
        bool (*inside)(const Particle&);
    } cases[] = {
        {EmitShape::Point, [](const Particle& p) { return glm::length(p.position) < 1e-6f && std::fabs(glm::length(p.velocity) - 2.0f) < 1e-4f; }},
        {EmitShape::Sphere, [](const Particle& p) { return glm::length(p.position) <= 0.5f + 1e-5f; }},
        {EmitShape::Cone,
         [](const Particle& p) {
             // The start speed is fixed at 2, so velocity.y / 2 is the cosine of the angle to +y.
             // The base is a flat disc, hence the radius from x and z alone.
             const float r = std::hypot(p.position.x, p.position.z);
             // Within 25 degrees of +y: cos 25 = 0.906.
             return r <= 0.5f + 1e-5f && p.position.y == 0.0f && p.velocity.y / 2.0f >= 0.906f;
         }},
        {EmitShape::Box, [](const Particle& p) {
             return std::fabs(p.position.x) <= 1.0f && std::fabs(p.position.y) <= 0.5f && std::fabs(p.position.z) <= 1.5f;
         }},
    };
    for (const Case& c : cases) {
        ParticleEffect e = Still();
        e.shape = c.shape;
        e.startSpeed = {2.0f, 2.0f};
        e.boxSize = {2, 1, 3};
        ParticleSystem* ps = Make(e);
        // No step follows, so the positions checked are the birth positions; the exact y == 0 test
        // for the cone depends on that.
        ps->Emit(200);
        ASSERT_EQ(ps->particleCount(), 200u);
        int outside = 0;
        for (const Particle& p : ps->particles()) outside += c.inside(p) ? 0 : 1;
        EXPECT_EQ(outside, 0) << "shape " << static_cast<int>(c.shape);
    }
}

TEST_F(ParticleSystemTest, ColourAndSizeChangeOverLife) {
    ParticleEffect e = Still();
    e.lifetime = {2.0f, 2.0f};
    e.startSize = {0.4f, 0.4f};
    e.startColorA = e.startColorB = {1, 0.5f, 1, 1};
    e.tintAtBirth = {1, 1, 1, 1};
    e.tintAtDeath = {0, 1, 1, 0};
    e.sizeAtBirth = 1.0f;
    e.sizeAtDeath = 3.0f;
    ParticleSystem* ps = Make(e);
    ps->Emit(1);
    // Half of the 2 s life: the size factor is midway between 1 and 3, so 0.4 * 2 = 0.8. The tint
    // is midway too, turning red 1 and alpha 1 into 0.5, while green keeps its starting 0.5.
    ps->Simulate(1.0f);
    const Particle& p = ps->particles()[0];
    EXPECT_FLOAT_EQ(ps->ShownSize(p), 0.8f);
    const Color c = ps->ShownColor(p);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(ParticleSystemTest, CountsAreBoundedWhateverTheData) {
    ParticleEffect e = Still();
    // Asks for 1e11 particles per 0.1 s step, more than a 32-bit int can hold, so the count has to
    // be limited before it is used.
    e.rate = 1e12f;
    e.maxParticles = 50;
    ParticleSystem* ps = Make(e);
    Run(*ps, 0.1f, 3);
    EXPECT_EQ(ps->particleCount(), 50u);

    // A limit of two billion from the data must itself be capped, here at no more than 100000.
    e.maxParticles = 2000000000;
    ParticleSystem* huge = Make(e);
    huge->Simulate(0.1f);
    EXPECT_LE(huge->particleCount(), 100000u);
    // Negative and NaN time steps must not push the count past the cap either.
    huge->Simulate(-1.0f);
    huge->Simulate(std::nanf(""));
    EXPECT_LE(huge->particleCount(), 100000u);
}

TEST_F(ParticleSystemTest, PlaysOnStartInTheFrameUnlessStopped) {
    SceneObject* a = host->scene().CreateObject("a");
    auto* playing = a->CreateComponent<ParticleSystem>();
    playing->effect = Still();
    playing->effect.rate = 60.0f;
    playing->effect.duration = 100.0f;
    SceneObject* b = host->scene().CreateObject("b");
    auto* stopped = b->CreateComponent<ParticleSystem>();
    stopped->effect = playing->effect;
    // Stopped before its first frame, so the automatic start must not override an explicit Stop.
    stopped->Stop();
    Frames(30);
    EXPECT_TRUE(playing->IsPlaying());
    // 30 frames at 60 particles per second give 30 if a frame lasts 1/60 s; the tolerance of one
    // allows for the frame in which playing starts.
    EXPECT_NEAR(static_cast<double>(playing->particleCount()), 30.0, 1.0);
    EXPECT_FALSE(stopped->IsPlaying());
    EXPECT_EQ(stopped->particleCount(), 0u);
}

TEST_F(ParticleSystemTest, EveryBuiltInEffectIsATemplateThatRunsHeadless) {
    ParticleEffects::Register();
    const char* expected[] = {"Particles/Flame", "Particles/Fire", "Particles/Smoke", "Particles/Sparkles",
                              "Particles/Hearts", "Particles/FireBreath", "Particles/FlyingTrail", "Particles/Rain"};
    for (const char* path : expected) {
        SceneObject* o = Instantiate(path);
        ASSERT_NE(o, nullptr) << path;
        std::vector<ParticleSystem*> systems = o->FindComponentsBelow<ParticleSystem>();
        ASSERT_FALSE(systems.empty()) << path;
        // Effects that don't start by themselves are played by hand, since each template has to
        // show live particles below.
        for (ParticleSystem* ps : systems)
            if (!ps->effect.playOnStart) ps->Play();
        Frames(30);
        std::size_t live = 0;
        for (ParticleSystem* ps : systems) {
            live += ps->particleCount();
            EXPECT_LE(ps->particleCount(), static_cast<std::size_t>(ps->effect.maxParticles)) << path;
        }
        EXPECT_GT(live, 0u) << path;
    }
    // Two instances are independent.
    SceneObject* a = Instantiate("Particles/Flame");
    SceneObject* b = Instantiate("Particles/Flame");
    // Clear comes along with Stop because Stop alone would let the live particles finish. State
    // shared between instances would empty the second flame as well.
    a->FindComponent<ParticleSystem>()->Clear();
    a->FindComponent<ParticleSystem>()->Stop();
    Frames(10);
    EXPECT_EQ(a->FindComponent<ParticleSystem>()->particleCount(), 0u);
    EXPECT_GT(b->FindComponent<ParticleSystem>()->particleCount(), 0u);
}

}  // namespace
}  // namespace emberloft
