// The two creature controllers on a small real world, driven as the creature manager
// drives them (once per frame, once per fixed physics step) with seeded random draws:
// watching the player, the support test, the idle coin, the water line, the 7.3 floor,
// hops against a wall, poop, hearts, pushing, and riding (fly pose, breath, dismount).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <type_traits>

#include "blocks/BlockWood.h"
#include "content/PlayerRig.h"
#include "game/PlayerController.h"
#include "game/VmDragonController.h"
#include "game/VmFirstPersonController.h"
#include "game/VmInputController.h"
#include "game/VmPonyController.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Animator.h"
#include "platform/scene/SceneObject.h"
#include "support/PlayerFixture.h"
#include "world/Creature.h"

namespace emberloft::test {
namespace {

// Set on the creatures made here and taken out of their own voxel mask, so that they do not find
// themselves or one another when they look for ground.
constexpr int kCreatureLayer = 11;
// Ground cells y = 0..14: the surface is at 14.5, a creature standing on it at about 15.3.
constexpr int kGroundTop = 14;
// Half the capsule's height of 1.6. With the ground's surface at 14.5, a standing creature's
// centre is at 14.5 + 0.8 = 15.3, and the starting height of 15.4 lets it drop a little onto the
// ground.
constexpr float kCreatureHalfHeight = 0.8f;

/// Calls every controller as the creature manager does.
class CreatureDriver : public Component {
public:
    // References rather than plain pointers, so a destroyed creature is skipped. Tests empty this
    // list when they want to step a controller by hand; it then gets no calls from the frames.
    std::vector<ObjectRef<VmAIController>> creatures;

protected:
    void PhysicsStep() override {
        for (auto& c : creatures)
            if (VmAIController* ai = c.Get()) ai->OnFixedUpdate(Time::fixedDeltaTime());
    }
    void Update() override {
        for (auto& c : creatures)
            if (VmAIController* ai = c.Get()) ai->OnUpdate(Time::deltaTime());
    }
};

enum class Kind { Pony, Dragon };
const char* KindName(Kind k) { return k == Kind::Pony ? "Pony" : "Dragon"; }

// Builds creatures by hand on a small block world. A test makes the world, then the player, then
// creatures, which join the driver's list and are stepped as frames run. Tests that need one exact
// step empty the list and call OnFixedUpdate themselves.
class CreatureControllerTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        // A fixed seed makes the headings, walk lengths and waits drawn in a test the same on each
        // run.
        Random::Seed(1234);
        driver = host->scene().CreateObject("Creature Driver")->CreateComponent<CreatureDriver>();
    }
    void TearDown() override {
        // A test that fails halfway through riding may leave the axis pushed, so it is let go here
        // whatever happened.
        host->input().SetAxis("Vertical", 0);
        PlayerWorldTest::TearDown();
    }

    /// The player, parked far from the creatures (hovering where there is no world).
    void BuildPlayerAway() {
        BuildPlayer();
        // Far outside the distance of ten at which a dragon watches the player, so creatures
        // behave as if alone.
        ParkPlayer({200, 30, 200});
    }
    void ParkPlayer(const Vector3& at) {
        rig.body->SetPosition(at);
        // Without this the speed gathered before the move, such as from falling, would carry on at
        // the new place.
        rig.walker->moveDir = Vector3(0);
    }

    /// A creature as a template would hold it: capsule, controller, animator, effects.
    template <class C>
    C* Make(const Vector3& at, bool flying = false) {
        // The running number gives creatures different names within a test.
        SceneObject* o = host->scene().CreateObject(std::string("Creature ") + std::to_string(++made));
        o->SetLayer(kCreatureLayer);
        o->SetPosition(at);
        auto* body = o->CreateComponent<CharacterBody>();
        body->radius = 0.4f;
        body->height = 2 * kCreatureHalfHeight;
        auto* anim = o->CreateComponent<Animator>();
        auto* c = o->CreateComponent<C>();
        c->Flying = flying;
        // Leaves out the player's layer and the creatures' own. Otherwise a ray sent down from
        // inside the capsule could take the creature itself, or the player, for ground.
        c->voxelLayers = Layers::RayLayersByDefault & ~Layers::Mask(kPlayerLayer) & ~Layers::Mask(kCreatureLayer);
        c->creature = std::make_shared<Creature>();
        c->FlyingParticles = Effect(o, "Flying Trail");
        // Only the branch for the chosen controller is compiled, since the dragon has no
        // heartParticles and the pony has no fire.
        if constexpr (std::is_same_v<C, VmDragonController>) c->fire = Effect(o, "Fire Breath");
        else c->heartParticles = Effect(o, "Hearts");
        (void)anim;
        // From here on, running frames moves the creature. A test that wants a special state sets
        // it after this, often after a first frame.
        driver->creatures.push_back(c);
        return c;
    }
    VmAIController* MakeKind(Kind k, const Vector3& at, bool flying = false) {
        if (k == Kind::Pony) return Make<VmPonyController>(at, flying);
        return Make<VmDragonController>(at, flying);
    }
    ParticleSystem* Effect(SceneObject* parent, const char* name) {
        // The effect is a child object with its own name; the mounting test finds the trail again
        // by that name.
        auto* effect = host->scene().CreateObject(name, parent)->CreateComponent<ParticleSystem>();
        effect->effect.playOnStart = false;  // as the templates hold them: shown on demand
        return effect;
    }
    static Animator* AnimOf(VmAIController* c) { return c->FindComponent<Animator>(); }
    /// Seconds of game time (the host's frames of 1/60 s, fixed steps of 0.02 s).
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }

    CreatureDriver* driver = nullptr;
    int made = 0;
};

// --------------------------------------------------------------- support test

struct UnbuiltCase {
    const char* name;
    Kind kind;
    // Puts the player 4 away, inside the watching distance, where a dragon over solid ground would
    // turn towards the player.
    bool playerNear;
};

class NothingBelowTest : public CreatureControllerTest, public ::testing::WithParamInterface<UnbuiltCase> {};

// The creature must hang still: where chunks are not built yet, falling would take it through
// ground that appears later. The comparisons are exact, so even a slow drift or turn over the
// three seconds fails.
TEST_P(NothingBelowTest, OverAColumnWithoutColliderItNeitherMovesNorFalls) {
    const UnbuiltCase& k = GetParam();
    MakeFlatWorld(1, kGroundTop);
    BuildPlayerAway();
    // Beyond the built chunks: no collider anywhere below.
    const Vector3 start(60.0f, 20.0f, 60.0f);
    VmAIController* c = MakeKind(k.kind, start);
    if (k.playerNear) ParkPlayer(start + Vector3(4, 0, 0));  // the player hovers there too
    Frames(1);
    // Read after one frame, so that a heading taken at start-up does not count as a turn.
    const Quaternion heading = c->sceneObject()->rotation();
    Seconds(3);
    EXPECT_EQ(c->sceneObject()->position(), start);
    EXPECT_EQ(c->sceneObject()->rotation(), heading);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NothingBelowTest,
                         ::testing::Values(UnbuiltCase{"Pony", Kind::Pony, false},
                                           UnbuiltCase{"Dragon", Kind::Dragon, false},
                                           UnbuiltCase{"PonyWithThePlayerNear", Kind::Pony, true},
                                           UnbuiltCase{"DragonWithThePlayerNear", Kind::Dragon, true}),
                         [](const auto& i) { return std::string(i.param.name); });

class EdgeOfTheWorldTest : public CreatureControllerTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(EdgeOfTheWorldTest, AWandererNeverLeavesTheBuiltWorldNorFalls) {
    // One chunk, cells 0..9 each way; nothing around it.
    MakeFlatWorld(0, kGroundTop);
    BuildPlayerAway();
    VmAIController* c = MakeKind(GetParam(), {5, 15.4f, 5});
    float lowest = 1e9f;
    // The height is sampled once a second for 90 s. That leaves time for several walks towards the
    // edge, and a creature that had fallen off would keep dropping and show in a later sample.
    for (int second = 0; second < 90; ++second) {
        Seconds(1);
        lowest = std::min(lowest, c->sceneObject()->position().y);
    }
    const Vector3 p = c->sceneObject()->position();
    EXPECT_GT(lowest, kGroundTop + 0.5f) << "it never dropped off the edge";
    // Its centre stays over the built cells, give or take the one step (8 x 0.02) that
    // takes it past the edge, after which the support test holds it.
    const float slack = 8.0f * 0.02f + 1e-3f;
    // Cells are centred on whole numbers, so cells 0 to 9 span -0.5 to 9.5. With a slack of 0.161
    // the centre may lie between about -0.661 and 9.661.
    EXPECT_GE(p.x, -0.5f - slack);
    EXPECT_LE(p.x, 9.5f + slack);
    EXPECT_GE(p.z, -0.5f - slack);
    EXPECT_LE(p.z, 9.5f + slack);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EdgeOfTheWorldTest, ::testing::Values(Kind::Pony, Kind::Dragon),
                         [](const auto& i) { return std::string(KindName(i.param)); });

// ------------------------------------------------------------- dragon: player

TEST_F(CreatureControllerTest, WithThePlayerWithinTenADragonStopsStandsAndTurnsToThePlayer) {
    MakeFlatWorld(2, kGroundTop);
    BuildPlayer();
    auto* dragon = Make<VmDragonController>({0, 15.4f, 0});
    Seconds(1);  // landed, wandering or idling
    // Puts it in the wandering state whatever the coin gave, so that the stop seen below is caused
    // by the player.
    dragon->isIdle = false;
    Seconds(0.5f);
    // The player comes within 10 to the east, standing on the ground.
    const Vector3 at = dragon->sceneObject()->position();
    ParkPlayer({at.x + 6.0f, 15.6f, at.z});
    // A few frames to notice the player and stop; the position to compare with is taken after
    // that.
    Frames(3);
    const Vector3 before = dragon->sceneObject()->position();
    Seconds(3);
    const Vector3 after = dragon->sceneObject()->position();
    // Height is left out of the comparison: what matters is that it no longer walks.
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.z, before.z, 1e-3f);
    EXPECT_TRUE(dragon->isIdle);
    EXPECT_TRUE(AnimOf(dragon)->GetBool("Stand"));
    EXPECT_FLOAT_EQ(AnimOf(dragon)->GetFloat("Vertical"), 0.0f);
    // Facing the player (east), level.
    const Vector3 f = dragon->sceneObject()->forward();
    const Vector3 toPlayer =
        glm::normalize(Vector3(rig.body->position().x - after.x, 0, rig.body->position().z - after.z));
    // Above 0.999 means within about 2.6 degrees. Each step closes 6% of the angle left, so after
    // 150 steps in 3 s less than a thousandth of it remains.
    EXPECT_GT(glm::dot(f, toPlayer), 0.999f);
    EXPECT_NEAR(f.y, 0.0f, 1e-3f);
}

TEST_F(CreatureControllerTest, TheWatchingTurnIsAnInterpolationByRotationSpeedTimesTheStep) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayer({.driven = false});
    auto* dragon = Make<VmDragonController>({0, 15.4f, 0});
    Seconds(1);
    driver->creatures.clear();  // stepped by hand below
    dragon->sceneObject()->SetRotation(Quaternion(1, 0, 0, 0));
    const Vector3 at = dragon->sceneObject()->position();
    // About 5.8 away in a straight line, so still within ten. The 3 units of height would tilt the
    // dragon if the direction were not levelled first.
    rig.body->SetPosition({at.x + 5.0f, at.y + 3.0f, at.z});  // east, and above: the turn stays level
    dragon->OnFixedUpdate(0.02f);
    // One step covers 0.06 of the 90 degrees, which is 5.4.
    const float yaw = dragon->sceneObject()->eulerAngles().y;
    // From north to east (90 degrees) by the fraction 3 x 0.02.
    EXPECT_NEAR(yaw, 90.0f * 0.06f, 0.05f);
    EXPECT_FALSE(dragon->jumpRequest);
}

// ------------------------------------------------------------ dragon: idle coin

TEST_F(CreatureControllerTest, TheIdleCoinFlipsBothWaysAndTheNextDecisionComes30To59SecondsLater) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayerAway();
    std::set<bool> outcomes;
    std::set<float> waits;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        // A seed for each round, set before the dragon is made, so that every round draws its own
        // coin and wait.
        Random::Seed(seed);
        auto* dragon = Make<VmDragonController>({0, 15.4f, 0});
        // Replaces the list rather than adding to it, so only this round's dragon is driven.
        driver->creatures = {dragon};
        Frames(1);
        // Stand it on the ground, then step it by hand and watch the switch timer reset.
        for (int i = 0; i < 50 && !dragon->controller->isGrounded(); ++i) Frames(1);
        // From here only the steps made by hand count, which lets the timer be compared exactly.
        driver->creatures.clear();
        ASSERT_TRUE(dragon->controller->isGrounded());
        // Longer than the longest wait of 59 s, so a decision is due whatever wait was drawn at
        // the start.
        dragon->timeSinceIdleWalkSwitch = 100.0f;  // a decision is due
        dragon->OnFixedUpdate(0.02f);
        ASSERT_FLOAT_EQ(dragon->timeSinceIdleWalkSwitch, 0.0f) << "seed " << seed;
        outcomes.insert(dragon->isIdle);
        EXPECT_EQ(AnimOf(dragon)->GetBool("Stand"), dragon->isIdle);
        const float wait = dragon->timeBetweenIdleWalk;
        EXPECT_GE(wait, 30.0f);
        EXPECT_LE(wait, 59.0f);
        // Waits are whole seconds: 30 or 59 can be drawn, 30.5 cannot.
        EXPECT_EQ(wait, std::floor(wait));
        waits.insert(wait);
        // The next one: exactly `wait` seconds of steps later (idling keeps it on the ground).
        dragon->isIdle = true;
        int steps = 0;
        // The timer reads 0 at the start because a decision was just made, so the step count lets
        // the loop begin. It ends when the timer returns to 0 at the next decision. The cap of
        // 4000 steps is 80 s, well over the longest wait.
        while (dragon->timeSinceIdleWalkSwitch > 0.0f || steps == 0) {
            dragon->OnFixedUpdate(0.02f);
            ++steps;
            ASSERT_LT(steps, 4000);
        }
        // Allows one step of 0.02 s either way, since adding up many small steps may cross the
        // wait one step early or late.
        EXPECT_NEAR(static_cast<float>(steps) * 0.02f, wait, 0.021f) << "seed " << seed;
        // Removed at once, so that the next round's dragon does not start inside this one.
        host->scene().DestroyNow(dragon->sceneObject());
    }
    EXPECT_EQ(outcomes.size(), 2u) << "twelve seeds should land both sides of the coin";
    EXPECT_GT(waits.size(), 1u);
}

TEST_F(CreatureControllerTest, ADecisionWaitsWhileThePlayerIsNear) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayer({.driven = false});
    auto* dragon = Make<VmDragonController>({0, 15.4f, 0});
    Seconds(1);
    driver->creatures.clear();
    const Vector3 at = dragon->sceneObject()->position();
    rig.body->SetPosition({at.x + 4.0f, at.y, at.z});
    dragon->timeSinceIdleWalkSwitch = 100.0f;
    dragon->OnFixedUpdate(0.02f);
    // The decision was long due, yet the timer has grown by one step instead of going back to 0:
    // time goes on counting while the choice is held back.
    EXPECT_FLOAT_EQ(dragon->timeSinceIdleWalkSwitch, 100.02f);
}

// ---------------------------------------------------------- dragon: the water

TEST_F(CreatureControllerTest, AWanderingDragonReachingTheWaterLineStopsThereAndSwims) {
    // Sea floor at 4.5, water up to the line (10).
    MakeFlatWorld(1, 4, 9);
    BuildPlayerAway();
    // Starts 4 above the water line, so it reaches the water by falling and not by being placed in
    // it.
    auto* dragon = Make<VmDragonController>({0, 14.0f, 0});
    Seconds(3);
    const float y = dragon->sceneObject()->position().y;
    EXPECT_LE(y, 10.0f - 0.1f);
    EXPECT_GT(y, 10.0f - 0.1f - 0.3f);  // at most one step of falling below the line
    EXPECT_TRUE(dragon->isSwim);
    EXPECT_FALSE(dragon->isIdle);
    Animator* a = AnimOf(dragon);
    EXPECT_TRUE(a->GetBool("Swim"));
    // Swimming takes 0.7 of the walking speed: 8 x 0.7 = 5.6.
    EXPECT_FLOAT_EQ(a->GetFloat("Vertical"), 8.0f * 0.7f);
    Seconds(2);
    // Two more seconds at the same height show that it is held at the line; a slow sinking would
    // pass the range checks above for a while.
    EXPECT_NEAR(dragon->sceneObject()->position().y, y, 1e-4f) << "it no longer sinks";
}

TEST_F(CreatureControllerTest, OnDryGroundAWanderingDragonWalksAtFullVertical) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayerAway();
    auto* dragon = Make<VmDragonController>({0, 15.4f, 0});
    dragon->minWalk = dragon->maxWalk = 3.0f;  // short walks: it stays on the small world
    // The first frames come before the two settings below, so that start-up cannot overwrite them.
    Frames(2);
    dragon->isIdle = false;
    dragon->timeSinceIdleWalkSwitch = -1000.0f;  // no decision during the test
    Seconds(1);
    EXPECT_FALSE(dragon->isSwim);
    EXPECT_FLOAT_EQ(AnimOf(dragon)->GetFloat("Vertical"), 8.0f);
}

// ------------------------------------------------------------- mirrors

TEST_F(CreatureControllerTest, MirrorsWriteOnlyOnChangeExceptFlyAndStand) {
    MakeFlatWorld(1, kGroundTop);
    auto* dragon = Make<VmDragonController>({0, 15.4f, 0});
    Frames(1);
    // With no more driven steps, the controller cannot write these parameters itself between the
    // checks.
    driver->creatures.clear();
    Animator* a = AnimOf(dragon);
    struct Mirror {
        const char* param;
        // Pointers to members let one loop call the setter and read the matching field for each
        // parameter.
        void (VmDragonController::*set)(bool);
        bool VmDragonController::*field;
        bool writesAlways;
    };
    const Mirror mirrors[] = {
        {"Jump", &VmDragonController::jump, &VmDragonController::isJump, false},
        {"Fall", &VmDragonController::fall, &VmDragonController::isFall, false},
        {"Swim", &VmDragonController::swim, &VmDragonController::isSwim, false},
        {"Grounded", &VmDragonController::grounded, &VmDragonController::isGrounded, false},
        {"Fly", &VmDragonController::fly, &VmDragonController::isFly, true},
    };
    for (const Mirror& m : mirrors) {
        SCOPED_TRACE(m.param);
        // Field and parameter both start at false, so the first call is a real change and must
        // write both.
        dragon->*m.field = false;
        a->SetBool(m.param, false);
        (dragon->*m.set)(true);
        EXPECT_TRUE(dragon->*m.field);
        EXPECT_TRUE(a->GetBool(m.param));
        // Something else changed the parameter: an unchanged write leaves it, an "always" one restores it.
        a->SetBool(m.param, false);
        (dragon->*m.set)(true);
        // After the second call with the same value, the four that write on change leave the
        // parameter at false, while Fly sets it back to true.
        EXPECT_EQ(a->GetBool(m.param), m.writesAlways);
    }
    dragon->isIdle = false;
    dragon->idle(true);
    EXPECT_TRUE(a->GetBool("Stand"));
    EXPECT_FALSE(dragon->isIdle) << "idle writes the animator only";
}

// ----------------------------------------------------------------- pony: walking

TEST_F(CreatureControllerTest, ABlockedPonyHopsAndAfterThreeHopsChoosesANewHeading) {
    MakeFlatWorld(1, kGroundTop);
    // A wall three cells high just north of the pony: a hop (7 up) clears about 1.25.
    for (int x = -3; x <= 3; ++x)
        for (int y = kGroundTop + 1; y <= kGroundTop + 3; ++y) Put(x, y, 2, std::make_shared<Block>());
    // Needed after the blocks are put in, before the wall can hold anything back.
    Rebuild();
    BuildPlayerAway();
    auto* pony = Make<VmPonyController>({0, 15.4f, 0});
    Frames(1);
    // Facing the wall, with a long walk to go.
    pony->targetRotation = Vector3(0);
    pony->sceneObject()->SetRotation(Quaternion(1, 0, 0, 0));
    // The distance walked is measured from here, so against the wall it stays far short of 20 and
    // reaching the goal cannot be what ends the walk.
    pony->startPos = pony->sceneObject()->position();
    pony->distanceToWalk = 20.0f;
    pony->minWalk = pony->maxWalk = 20.0f;
    int hopsSeen = 0;
    bool wasJumping = false;
    bool newHeading = false;
    // At most 720 frames, or 12 s, and it stops as soon as a new heading is chosen, so hops made
    // on the next walk are not counted.
    for (int f = 0; f < 60 * 12 && !newHeading; ++f) {
        Frames(1);
        // Counts the moment jumping turns on. The flag can stay set for many frames, and counting
        // those would make one hop look like several.
        if (pony->jumping && !wasJumping) ++hopsSeen;
        wasJumping = pony->jumping;
        // The wall's near face is at 1.5, because its cells are centred on z = 2. A centre beyond
        // that would mean the pony was inside or over the wall.
        EXPECT_LT(pony->sceneObject()->position().z, 1.5f) << "the wall holds";
        // The heading was set to exactly 0 above, so any other value must come from a new choice.
        newHeading = pony->targetRotation.y != 0.0f;
    }
    EXPECT_EQ(hopsSeen, 3);
    ASSERT_TRUE(newHeading) << "three hops without getting anywhere end the walk";
    Frames(2);
    EXPECT_EQ(pony->jumps, 0) << "turning resets the hop count";
    EXPECT_NE(pony->sceneObject()->eulerAngles().y, 0.0f) << "it turns towards the new heading";
}

TEST_F(CreatureControllerTest, APonyTurnsInPlaceByRotationSpeedThenWalksForward) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayerAway();
    auto* pony = Make<VmPonyController>({0, 15.4f, 0});
    Seconds(0.5f);
    // The turn is measured step by step, so the driver must not add steps of its own.
    driver->creatures.clear();
    pony->sceneObject()->SetRotation(Quaternion(1, 0, 0, 0));
    pony->targetRotation = Vector3(0, 90, 0);
    pony->startPos = pony->sceneObject()->position();
    pony->distanceToWalk = 10.0f;
    const Vector3 at = pony->sceneObject()->position();
    pony->OnFixedUpdate(0.02f);
    // At most 3 x 0.02 x 60 = 3.6 degrees per step, in place.
    EXPECT_NEAR(pony->sceneObject()->eulerAngles().y, 3.6f, 1e-3f);
    EXPECT_NEAR(pony->sceneObject()->position().x, at.x, 1e-4f);
    // At 3.6 degrees a step, 90 degrees take 25 steps. With the one above this makes 31, leaving
    // about six for walking.
    for (int i = 0; i < 30; ++i) pony->OnFixedUpdate(0.02f);
    EXPECT_NEAR(pony->sceneObject()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_GT(pony->updates, 0);
    EXPECT_GT(pony->sceneObject()->position().x, at.x + 0.5f) << "walking east once facing it";
}

struct FloorCase {
    const char* name;
    // The highest ground cell; the surface is half a cell above it, so 2 gives ground at 2.5.
    int groundTop;
    float startY;
    float lowY, highY;  // where it ends up
};

class PonyFloorTest : public CreatureControllerTest, public ::testing::WithParamInterface<FloorCase> {};

// The floor is a height the pony itself keeps, apart from any collider. Low ground shows it
// hanging there, and higher ground shows that the floor does not lift it off a surface it can
// stand on.
TEST_P(PonyFloorTest, APonyNeverSinksBelowSevenPointThree) {
    const FloorCase& k = GetParam();
    MakeFlatWorld(1, k.groundTop);
    BuildPlayerAway();
    auto* pony = Make<VmPonyController>({0, k.startY, 0});
    // Walks of length zero are over as soon as they begin, so only its height changes.
    pony->minWalk = pony->maxWalk = 0.0f;  // keeps turning in place: no walking off
    Seconds(3);
    const float y = pony->sceneObject()->position().y;
    EXPECT_GE(y, k.lowY);
    EXPECT_LE(y, k.highY);
}

// The first case may end between 7.0 and 7.3, a step of falling below the floor at most. In the
// second the surface is at 8.5, so the centre comes to rest near 9.3, well clear of the floor.
INSTANTIATE_TEST_SUITE_P(Heights, PonyFloorTest,
                         ::testing::Values(
                             // Falling towards ground at 2.5: it stops at 7.3, within a step.
                             FloorCase{"HangsAtTheFloorOverLowGround", 2, 12.0f, 7.3f - 0.3f, 7.3f},
                             // Ground above the floor: it stands on it.
                             FloorCase{"StandsOnGroundAboveIt", 8, 12.0f, 8.5f + kCreatureHalfHeight - 0.01f,
                                       8.5f + kCreatureHalfHeight + 0.1f}),
                         [](const auto& i) { return std::string(i.param.name); });

// ------------------------------------------------------------------------ poop

struct PoopCase {
    const char* name;
    Kind kind;
    bool airborne;
};

class PoopTest : public CreatureControllerTest, public ::testing::WithParamInterface<PoopCase> {};

// Runs the creature until it is on or off the ground as the case asks, freezes it by emptying the
// driver's list, makes the poop due and calls Poop once. The timer must restart in both cases, so
// a poop skipped in the air is lost rather than kept for landing.
TEST_P(PoopTest, ADuePoopLandsUnderTheBodyOrIsSkippedInTheAirAndTheTimerRestarts) {
    const PoopCase& k = GetParam();
    // Airborne: over ground at 2.5 a pony hangs at 7.3; a dragon keeps falling for a while.
    const int groundTop = k.airborne ? 2 : kGroundTop;
    MakeFlatWorld(1, groundTop);
    BuildPlayerAway();
    // A dragon has no floor at 7.3, so it starts at 60 to be still falling after three seconds.
    // The pony can start at 12, since it hangs in the air anyway.
    const float startY = k.airborne ? (k.kind == Kind::Pony ? 12.0f : 60.0f) : 15.4f;
    VmAIController* c = MakeKind(k.kind, {0.3f, startY, 0.3f});
    // Short walks: it stays on the small world.
    if (auto* p = dynamic_cast<VmPonyController*>(c)) p->minWalk = p->maxWalk = 0.5f;
    // One of the two casts gives null, so only the settings of the kind being tested are changed.
    if (auto* d = dynamic_cast<VmDragonController*>(c)) d->minWalk = d->maxWalk = 0.5f;
    if (auto* d = dynamic_cast<VmDragonController*>(c)) d->timeSinceIdleWalkSwitch = -1000.0f;  // keep wandering
    Seconds(k.airborne ? 3.0f : 1.0f);
    auto* pony = dynamic_cast<VmPonyController*>(c);
    auto* dragon = dynamic_cast<VmDragonController*>(c);
    // Each walk starts with a hop: wait for a moment on (or off) the ground.
    CharacterBody* body = c->FindComponent<CharacterBody>();
    // Goes on while the creature is in the wrong state, for up to 300 frames or 5 s. The check
    // after it stops the test if the moment never came.
    for (int f = 0; f < 300 && body->isGrounded() == k.airborne; ++f) Frames(1);
    ASSERT_EQ(body->isGrounded(), !k.airborne);
    driver->creatures.clear();
    // Due now.
    if (pony) {
        // Just past the time drawn, so the single call below finds it due.
        pony->timeSinceLastPoop = pony->currentPoopTime + 0.001f;
        pony->Poop(0.02f);
    } else {
        dragon->timeSinceLastPoop = dragon->currentPoopTime + 0.001f;
        dragon->Poop(0.02f);
    }
    const float since = pony ? pony->timeSinceLastPoop : dragon->timeSinceLastPoop;
    const float next = pony ? pony->currentPoopTime : dragon->currentPoopTime;
    EXPECT_FLOAT_EQ(since, 0.0f) << "the timer restarted";
    EXPECT_GE(next, 100.0f);
    EXPECT_LE(next, 300.0f);
    const Vector3 p = c->sceneObject()->position();
    // Cells are centred on whole numbers, so rounding gives the column under the body: 0.3 belongs
    // to cell 0, and 0.6 to cell 1.
    const int cx = static_cast<int>(std::lround(p.x)), cz = static_cast<int>(std::lround(p.z));
    int poops = 0;
    // Searches every column of the small world up to the cell above the high ground, so that a
    // poop written in a wrong place is counted as well.
    for (int x = -10; x < 20; ++x)
        for (int z = -10; z < 20; ++z)
            for (int y = 0; y <= kGroundTop + 1; ++y)
                if (KindAt(x, y, z) == "BlockPoop") ++poops;
    if (k.airborne) {
        EXPECT_EQ(poops, 0);
    } else {
        EXPECT_EQ(poops, 1);
        // Written at the block it stands on, which the placing rules keep: it lands on top.
        EXPECT_EQ(KindAt(cx, kGroundTop + 1, cz), "BlockPoop");
        // The ground block itself must survive; the poop goes in the cell above it.
        EXPECT_EQ(KindAt(cx, kGroundTop, cz), "Block");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PoopTest,
                         ::testing::Values(PoopCase{"PonyOnTheGround", Kind::Pony, false},
                                           PoopCase{"PonyInTheAir", Kind::Pony, true},
                                           PoopCase{"DragonOnTheGround", Kind::Dragon, false},
                                           PoopCase{"DragonInTheAir", Kind::Dragon, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CreatureControllerTest, APoopIsNotDueBeforeItsTime) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayerAway();
    auto* pony = Make<VmPonyController>({0, 15.4f, 0});
    Frames(1);
    EXPECT_GE(pony->currentPoopTime, 100.0f);
    EXPECT_LE(pony->currentPoopTime, 300.0f);
    // Half a second short of due, and 0.4 s are run, so it ends about 0.1 s short. A poop dropped
    // early would have put the timer back near 0 and failed the check.
    pony->timeSinceLastPoop = pony->currentPoopTime - 0.5f;
    Seconds(0.4f);
    EXPECT_GT(pony->timeSinceLastPoop, pony->currentPoopTime - 0.2f);
}

// ---------------------------------------------------------------------- hearts

TEST_F(CreatureControllerTest, APonyShowsHeartsOnBecomingFullyHappy) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayerAway();
    auto* pony = Make<VmPonyController>({0, 15.4f, 0});
    // The first frame lets the controller start and begin following the record it was given.
    Frames(1);
    ParticleSystem* hearts = pony->heartParticles.Get();
    ASSERT_FALSE(hearts->IsPlaying());
    // Half happy is not enough: the hearts wait for the full value of 1.
    pony->creature->Happiness(0.5f);
    EXPECT_FALSE(hearts->IsPlaying());
    pony->creature->Happiness(1.0f);
    EXPECT_TRUE(hearts->IsPlaying());
    // A record handed over later is followed too.
    hearts->Stop();
    auto fresh = std::make_shared<Creature>();
    pony->creature = fresh;
    // The new record is picked up during a frame. Raising its happiness before that would go
    // unnoticed.
    Frames(1);
    fresh->Happiness(1.0f);
    EXPECT_TRUE(hearts->IsPlaying());
}

// --------------------------------------------------------------------- pushing

TEST_F(CreatureControllerTest, AWalkingPonyPushesALooseBoxAhead) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayerAway();
    auto* pony = Make<VmPonyController>({0, 15.4f, 0});
    Frames(1);
    pony->targetRotation = Vector3(0);
    pony->sceneObject()->SetRotation(Quaternion(1, 0, 0, 0));
    pony->startPos = pony->sceneObject()->position();
    // A walk of 20 straight ahead, so it does not turn away before it reaches the box.
    pony->distanceToWalk = 20.0f;
    SceneObject* box = host->scene().CreateObject("Box");
    // Too tall to hop onto.
    box->SetPosition({0, 16.0f, 1.6f});
    box->CreateComponent<BoxCollider>()->size = Vector3(0.8f, 3.0f, 0.8f);
    auto* rb = box->CreateComponent<Rigidbody>();
    // The box is 3 tall with its centre at 16, so it rests on the ground at 14.5. Its near face is
    // at 1.2 and the pony's capsule reaches 0.4, which leaves 0.8 to walk before they touch.
    rb->mass = 1.0f;
    const float z0 = box->position().z;
    Seconds(1);
    EXPECT_GT(box->position().z, z0 + 0.05f);
}

// ---------------------------------------------------------------------- riding

struct MountCase {
    const char* name;
    Kind kind;
    bool flying;
};

class MountTest : public CreatureControllerTest, public ::testing::WithParamInterface<MountCase> {};

// Covers both directions, because mounting changes state in several objects: the walker's flags,
// the creature's parent, its body and its animator. Dismounting has to undo them all, for walking
// and flying creatures alike.
TEST_P(MountTest, MountingHangsItBelowTheCameraAndAFlyingOneMakesThePlayerFly) {
    const MountCase& k = GetParam();
    MakeFlatWorld(1, kGroundTop);
    BuildPlayer();
    ParkPlayer({5, 15.1f, 5});
    VmAIController* c = MakeKind(k.kind, {0, 15.4f, 0}, k.flying);
    Seconds(0.5f);
    rig.player->MountUp(c);
    Frames(2);
    EXPECT_EQ(rig.player->vmPony.Get(), c);
    EXPECT_TRUE(rig.walker->mounted);
    EXPECT_EQ(rig.walker->fly, k.flying);
    // As a child of the camera it follows the rider's movement and view without steps of its own,
    // and its local position stays at the fixed offset.
    EXPECT_EQ(c->sceneObject()->parent(), rig.camera);
    const Vector3 offset = k.kind == Kind::Pony ? VmPonyController::mountedOffset : VmDragonController::mountedOffset;
    EXPECT_EQ(c->sceneObject()->localPosition(), offset);
    // Its own body is switched off while it is carried, and the check after dismounting expects it
    // back on, or the creature could no longer stand or walk.
    EXPECT_FALSE(c->FindComponent<CharacterBody>()->enabled());
    Animator* a = AnimOf(c);
    auto* trail = c->sceneObject()->Find("Flying Trail")->FindComponent<ParticleSystem>();
    EXPECT_EQ(trail->IsPlaying(), k.flying);
    if (k.kind == Kind::Pony) {
        EXPECT_EQ(a->GetBool("Flying"), k.flying);
    } else {
        EXPECT_EQ(a->GetBool("Fly"), k.flying);
        EXPECT_FALSE(a->GetBool("Grounded"));
        if (k.flying) {
            EXPECT_FALSE(a->GetBool("Stand"));
        }
    }
    // Carried along by the walking controller.
    const Vector3 before = c->sceneObject()->position();
    host->input().SetAxis("Vertical", 1);
    Seconds(0.5f);
    host->input().SetAxis("Vertical", 0);
    // Half a second at 15 would be 7.5; asking for 3 leaves room for getting up to speed, and for
    // the creature swinging with the camera.
    EXPECT_GT(Math::Distance(c->sceneObject()->position(), before), 3.0f) << "at the mounted speed (15)";

    rig.player->Dismount();
    Frames(2);
    EXPECT_EQ(rig.player->vmPony.Get(), nullptr);
    EXPECT_FALSE(rig.walker->mounted);
    EXPECT_FALSE(rig.walker->fly);
    EXPECT_EQ(c->sceneObject()->parent(), nullptr);
    EXPECT_TRUE(c->FindComponent<CharacterBody>()->enabled());
    EXPECT_FALSE(trail->IsPlaying());
    EXPECT_FALSE(k.kind == Kind::Pony ? a->GetBool("Flying") : a->GetBool("Fly"));
    // While carried it tilts with the camera, so the tilt has to be taken out when it is set free.
    EXPECT_NEAR(c->sceneObject()->up().y, 1.0f, 1e-4f) << "upright again";
}

INSTANTIATE_TEST_SUITE_P(Cases, MountTest,
                         ::testing::Values(MountCase{"FlyingDragon", Kind::Dragon, true},
                                           MountCase{"WalkingDragon", Kind::Dragon, false},
                                           MountCase{"FlyingPony", Kind::Pony, true},
                                           MountCase{"WalkingPony", Kind::Pony, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Follows the button and the riding separately: Fire held with no rider, a rider without Fire,
// both together, then each one taken away in turn.
TEST_F(CreatureControllerTest, RiddenFireHeldPlaysTheBreathAndReleaseOrDismountStopsIt) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayer();
    ParkPlayer({5, 15.1f, 5});
    auto* dragon = Make<VmDragonController>({0, 15.4f, 0}, true);
    Seconds(0.5f);
    ParticleSystem* breath = dragon->fire.Get();
    Press("Fire");
    Frames(3);
    EXPECT_FALSE(breath->IsPlaying()) << "only while ridden";
    Release("Fire");
    rig.player->MountUp(dragon);
    Frames(3);
    EXPECT_FALSE(breath->IsPlaying());
    Press("Fire");
    Frames(3);
    EXPECT_TRUE(breath->IsPlaying());
    Release("Fire");
    Frames(3);
    EXPECT_FALSE(breath->IsPlaying());
    Press("Fire");
    Frames(3);
    ASSERT_TRUE(breath->IsPlaying());
    rig.player->Dismount();
    // Checked before any frame runs, so the dismount itself must stop the flames rather than the
    // next update.
    EXPECT_FALSE(breath->IsPlaying()) << "dismounting stops it at once";
    // Fire is still held during these frames, which shows that the button alone does not start the
    // breath again.
    Frames(3);
    EXPECT_FALSE(breath->IsPlaying()) << "and a free dragon does not breathe";
    Release("Fire");
}

TEST_F(CreatureControllerTest, BreathingFireFromADragonsBackSetsTheAimedWoodAlight) {
    MakeFlatWorld(1, kGroundTop);
    // A post from cell 15 to 18, tall enough to have wood at the rider's eye height whatever the
    // exact camera offset.
    for (int y = kGroundTop + 1; y <= kGroundTop + 4; ++y) Put(0, y, 6, std::make_shared<BlockWood>());
    Rebuild();
    BuildPlayer();
    ParkPlayer({0, 17.0f, 0});
    // Looks level and straight north, so the aim runs along z from x = 0 to the post at z = 6.
    rig.walker->mouseLook.m_CameraTargetRot = Quaternion(1, 0, 0, 0);
    auto* dragon = Make<VmDragonController>({3, 15.4f, 0}, true);
    Seconds(0.5f);
    rig.player->MountUp(dragon);
    rig.input->fireButton = host->scene().CreateObject("Fire Button");  // shown by the creature menu
    Frames(2);
    const float eyeY = rig.camera->position().y;
    // The aim is level, so it meets the post in the cell that holds the eye's height. Cells are
    // centred on whole numbers, so rounding finds it.
    const int aimedY = static_cast<int>(std::lround(eyeY));
    // Confirms that the aim is on wood before firing; otherwise a miss would look like wood that
    // does not burn.
    ASSERT_EQ(KindAt(0, aimedY, 6), "BlockWood");
    Press("Fire");
    Seconds(0.6f);
    EXPECT_TRUE(dragon->fire->IsPlaying());
    EXPECT_EQ(KindAt(0, aimedY, 6), "BlockFire");
    Release("Fire");
}

TEST_F(CreatureControllerTest, AMountedCreatureDoesNotWanderOrPoop) {
    MakeFlatWorld(1, kGroundTop);
    BuildPlayer();
    ParkPlayer({5, 15.1f, 5});
    auto* pony = Make<VmPonyController>({0, 15.4f, 0});
    Seconds(0.5f);
    rig.player->MountUp(pony);
    // A second overdue, so a free pony would drop one at its next step on the ground and restart
    // the timer. Ridden, the timer must not even advance.
    pony->timeSinceLastPoop = pony->currentPoopTime + 1.0f;
    const float since = pony->timeSinceLastPoop;
    Seconds(1);
    EXPECT_FLOAT_EQ(pony->timeSinceLastPoop, since);
    // Still exactly at the carried offset after a second: none of its own walking, falling or
    // turning has moved it.
    EXPECT_EQ(pony->sceneObject()->localPosition(), VmPonyController::mountedOffset);
    rig.player->Dismount();
}

}  // namespace
}  // namespace emberloft::test
