// The creature manager: spawning from the kind's template, placing beside the player,
// saving at truncated positions and loading lifted by 0.5, stepping in spawn order,
// the kind lookup, and the menu icon.
#include <gtest/gtest.h>

#include <cmath>

#include "game/CreatureFixture.h"
#include "persistence/Serialization.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RawImage.h"

namespace emberloft::test {
namespace {

using CT = Creature::CreatureType;

TEST_F(CreatureTest, SpawningListsTheControllerWithTheRecordAndTheTemplatesName) {
    auto record = Record(CT::GreenDragon, 0.3f);
    record->CreatureName = "Named In Chat";
    VmAIController* c = manager->SpawnCreature({1, 2, 3}, record);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->creature, record) << "the controller keeps the loaded record itself";
    EXPECT_EQ(record->CreatureName, "GreenDragon Template");
    EXPECT_EQ(record->happiness, 0.3f);
    EXPECT_EQ(c->sceneObject()->position(), Vector3(1, 2, 3));
    // The quaternion lists w first, so this is the identity: a spawned creature starts unturned.
    EXPECT_EQ(c->sceneObject()->rotation(), Quaternion(1, 0, 0, 0));
    ASSERT_EQ(manager->ActiveAIControllers.size(), 1u);
    EXPECT_EQ(manager->ActiveAIControllers[0].Get(), c);
}

TEST_F(CreatureTest, AKindWithoutATemplateMakesNoObject) {
    // An empty entry stands for a kind that has a valid index but nothing to build. The other two
    // cases have no slot at all: cast to std::size_t, -1 becomes a huge index, so the range has to
    // be checked before the table is read.
    manager->creatureTemplates[static_cast<std::size_t>(CT::PinkDragon)] = {};
    const struct {
        CT type;
        const char* why;
    } cases[] = {{CT::PinkDragon, "no template set"}, {static_cast<CT>(21), "past the last kind"}, {static_cast<CT>(-1), "negative"}};
    for (const auto& k : cases) {
        EXPECT_EQ(manager->CreateCreature({0, 0, 0}, *Record(k.type)), nullptr) << k.why;
        EXPECT_EQ(manager->SpawnCreature({0, 0, 0}, Record(k.type)), nullptr) << k.why;
    }
    // A refused spawn must not leave a null entry behind, because the manager steps whatever is in
    // this list.
    EXPECT_TRUE(manager->ActiveAIControllers.empty());
}

// Two kinds are alive so that moving the wrong one would show. Red is placed twice: it goes to (1,
// 70, 7) and then to (0, 0, 5), which proves the position is set from the player and not added to
// the old one.
TEST_F(CreatureTest, PlacingALivingKindMovesItFiveAlongZInsteadOfMakingAnother) {
    VmAIController* red = manager->SpawnCreature({40, 30, 20}, Record(CT::RedDragon));
    VmAIController* blue = manager->SpawnCreature({-8, 12, 6}, Record(CT::BlueDragon));
    const struct {
        CT type;
        Vector3 player;
    } cases[] = {{CT::RedDragon, {1, 70, 2}}, {CT::BlueDragon, {-3.5f, 64, -7.25f}}, {CT::RedDragon, {0, 0, 0}}};
    for (const auto& k : cases) {
        manager->PlaceCreature(k.player, k.type);
        VmAIController* moved = k.type == CT::RedDragon ? red : blue;
        EXPECT_EQ(moved->sceneObject()->position(), k.player + Vector3(0, 0, 5));
    }
    EXPECT_EQ(manager->ActiveAIControllers.size(), 2u) << "at most one creature of a kind";
}

TEST_F(CreatureTest, PlacingANewKindSpawnsItTenAboveAtTheDrawnOffset) {
    for (std::uint32_t seed : {1u, 7u, 99u, 2024u}) {
        // The same draws the manager makes: a for z, then b for -x, each from -5 to 4.
        Random::Seed(seed);
        // The order of these two draws matters, since swapping them would exchange the x and z
        // offsets. With a = -5 and b = 4 the creature lands at (6, 70, -25).
        const int a = Random::RangeInclusive(-5, 4);
        const int b = Random::RangeInclusive(-5, 4);
        // Seeding again rewinds the generator, so PlaceCreature draws the same two numbers. Any
        // other draw made before that call would shift them.
        Random::Seed(seed);
        // The four seeds give kinds 4, 10, 12 and 7, all inside the table and none repeated.
        const auto kind = static_cast<CT>(3 + seed % 10);
        const std::size_t before = manager->ActiveAIControllers.size();
        manager->PlaceCreature(Vector3(10, 60, -20), kind);
        ASSERT_EQ(manager->ActiveAIControllers.size(), before + 1) << seed;
        VmAIController* c = manager->ActiveAIControllers.back().Get();
        EXPECT_EQ(c->sceneObject()->position(), Vector3(10 - static_cast<float>(b), 70, -20 + static_cast<float>(a))) << seed;
        EXPECT_EQ(c->creature->Type, kind);
        EXPECT_EQ(c->creature->happiness, 0.0f);
        EXPECT_FALSE(c->creature->CanMount());
        manager->ActiveAIControllers.clear();
    }
}

TEST_F(CreatureTest, OffsetDrawsCoverTheWholeRangeAndNoMore) {
    // Both start values lie outside the possible offsets, so the first draws replace them.
    int lowest = 100, highest = -100;
    for (int i = 0; i < 400; ++i) {
        // Without this the second round would find the kind alive and move it to z = 5, which
        // would push the highest value past 4.
        manager->ActiveAIControllers.clear();
        manager->PlaceCreature(Vector3(0), CT::LimeDragon);
        const Vector3 p = manager->ActiveAIControllers.back()->sceneObject()->position();
        // The x offset is subtracted from the player's position, so negating x gives back the
        // drawn number. Each round yields two draws, 800 in all over ten values, so missing either
        // end by chance is practically impossible.
        for (float v : {p.z, -p.x}) {
            EXPECT_EQ(v, std::floor(v)) << "whole offsets";
            lowest = std::min(lowest, static_cast<int>(v));
            highest = std::max(highest, static_cast<int>(v));
        }
    }
    EXPECT_EQ(lowest, -5);
    EXPECT_EQ(highest, 4);
}

// The negative coordinates tell truncation from flooring: -0.7 is saved as 0, where flooring would
// give -1, and -9.99 is saved as -9.
TEST_F(CreatureTest, SavingTruncatesTowardZeroAndLoadingLiftsByHalf) {
    const struct {
        CT type;
        Vector3 at;
        WorldPos saved;
    } cases[] = {
        {CT::ZorurEvuvar, {-0.7f, 12.9f, 3.2f}, {0, 12, 3}},
        {CT::RedBlackDragon, {-3.5f, -0.2f, -9.99f}, {-3, 0, -9}},
        {CT::WhiteDragon, {100.5f, 70.0f, -0.01f}, {100, 70, 0}},
    };
    for (const auto& k : cases) manager->SpawnCreature(k.at, Record(k.type, 0.25f));
    ASSERT_TRUE(manager->SaveCreatures());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(manager->ActiveAIControllers[i]->creature->worldPos, cases[i].saved) << i;

    auto stored = Serialization::LoadCreatures(Serialization::defaultWorldName);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), std::size(cases));

    SceneObject* o = host->scene().CreateObject("Second Manager");
    // A fresh manager has an empty list, so whatever it holds after loading came from storage. It
    // still needs the templates, because loading builds its objects from them.
    auto* second = o->CreateComponent<CreatureManager>();
    second->loadWhenStarted = false;
    second->creatureTemplates = manager->creatureTemplates;
    second->LoadCreatures();
    ASSERT_EQ(second->ActiveAIControllers.size(), std::size(cases));
    for (const auto& k : cases) {
        VmAIController* c = second->GetCreature(k.type);
        // GetCreature falls back to the first creature when the kind is absent, so the kind is
        // checked before the position is trusted.
        ASSERT_EQ(c->creature->Type, k.type);
        // For the first case, y goes from 12.9 to a saved 12 and loads as 12.5. Saving that again
        // truncates to 12, so repeated saves do not make it sink.
        EXPECT_EQ(c->sceneObject()->position(),
                  Vector3(static_cast<float>(k.saved.x), static_cast<float>(k.saved.y) + 0.5f, static_cast<float>(k.saved.z)));
        EXPECT_EQ(c->creature->happiness, 0.25f);
        EXPECT_TRUE(Serialization::GetCreatureUnlocked(k.type));
    }
    EXPECT_EQ(Serialization::GetNumberCreaturesUnlocked(), 3);
}

TEST_F(CreatureTest, LoadingSkipsAKindOutsideTheTableAndKeepsTheOthers) {
    auto odd = Record(static_cast<CT>(25));
    odd->worldPos = {5, 5, 5};
    auto good = Record(CT::VioletDragon);
    good->worldPos = {1, 2, 3};
    auto negative = Record(static_cast<CT>(-4));
    negative->worldPos = {9, 9, 9};
    // Writing through Serialization bypasses the manager, which would refuse to spawn the unknown
    // kinds. They sit on both sides of the good one, so a load that stopped at the first bad entry
    // would lose it.
    ASSERT_TRUE(Serialization::SaveCreatures({odd, good, negative}, Serialization::defaultWorldName));
    LogCapture log;
    manager->LoadCreatures();
    ASSERT_EQ(manager->ActiveAIControllers.size(), 1u);
    EXPECT_EQ(manager->ActiveAIControllers[0]->creature->Type, CT::VioletDragon);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown kind 25"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown kind -4"));
    // A skipped kind must not count as unlocked.
    EXPECT_EQ(Serialization::GetNumberCreaturesUnlocked(), 1);
}

TEST_F(CreatureTest, ControllersAreSteppedInSpawnOrder) {
    for (CT t : {CT::PeachDragon, CT::AquaDragon, CT::YellowDragon}) manager->SpawnCreature({0, 0, 0}, Record(t));
    manager->OnUpdate(0.016f);
    manager->OnFixedUpdate(0.02f);
    EXPECT_EQ(steps, (std::vector<std::string>{"PeachDragon.update", "AquaDragon.update", "YellowDragon.update",
                                               "PeachDragon.fixed", "AquaDragon.fixed", "YellowDragon.fixed"}));
}

// A result that is not null does not prove the kind is alive: BlueDragon and the out-of-range 40
// both get the lime dragon, because it was spawned first. Callers that need the exact kind must
// check it.
TEST_F(CreatureTest, GetCreatureGivesTheKindElseTheFirstElseNothing) {
    EXPECT_EQ(manager->GetCreature(CT::RedDragon), nullptr) << "an empty list gives nothing to act on";
    VmAIController* lime = manager->SpawnCreature({0, 0, 0}, Record(CT::LimeDragon));
    VmAIController* red = manager->SpawnCreature({0, 0, 0}, Record(CT::RedDragon));
    const struct {
        CT asked;
        VmAIController* want;
    } cases[] = {{CT::RedDragon, red}, {CT::LimeDragon, lime}, {CT::BlueDragon, lime}, {static_cast<CT>(40), lime}};
    for (const auto& k : cases) EXPECT_EQ(manager->GetCreature(k.asked), k.want) << static_cast<int>(k.asked);
}

TEST_F(CreatureTest, TheMenuIconIsA256SquareDrawnOnceWithTheCreatureGoneAfterTheFrame) {
    SceneObject* camObject = host->scene().CreateObject("Icon Camera");
    camObject->SetPosition({0, 2000, -4});
    auto* cam = camObject->CreateComponent<Camera>();
    // The camera is disabled, so the icon depends on the draw request checked below.
    cam->SetEnabled(false);
    SceneObject* imageObject = host->scene().CreateObject("Icon");
    auto* image = imageObject->CreateComponent<RawImage>();

    EXPECT_EQ(manager->CreateMenuIcon(cam, image, CT::RainbowDragon), image);
    ASSERT_NE(manager->rt, nullptr);
    EXPECT_EQ(manager->rt->width(), 256);
    EXPECT_EQ(manager->rt->height(), 256);
    EXPECT_TRUE(manager->rt->isRenderTarget);
    EXPECT_EQ(image->texture, manager->rt);
    EXPECT_EQ(cam->renderTarget, manager->rt);
    EXPECT_TRUE(host->renderer().HasDrawRequest(*cam));
    // The creature stands where the camera looks, turned to show its side, until the frame ends.
    SceneObject* shown = nullptr;
    // The icon's creature is missing from the manager's list, so it has to be looked for among the
    // scene's root objects.
    for (const auto& r : host->scene().roots())
        if (r->FindComponent<VmAIController>()) shown = r.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->position(), Vector3(0, 2000, 0));
    // A quaternion and its negative describe the same turn, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(shown->rotation(), Math::RotationAbout(150.0f, Vec3::up))), 1.0f, 1e-5f);
    EXPECT_TRUE(manager->ActiveAIControllers.empty()) << "an icon's creature does not live in the world";
    Frames(1);
    EXPECT_TRUE(manager->rt->drawn);
    for (const auto& r : host->scene().roots()) EXPECT_EQ(r->FindComponent<VmAIController>(), nullptr);

    // A second icon while the camera is still busy waits for the next frame.
    std::shared_ptr<Texture> first = manager->rt;
    manager->CreateMenuIcon(cam, image, CT::WhiteDragon);
    auto* other = host->scene().CreateObject("Other")->CreateComponent<RawImage>();
    manager->CreateMenuIcon(cam, other, CT::BlueDragon);
    EXPECT_NE(other->texture, image->texture) << "each icon has its own texture";
    // Both requests share one camera, so two frames are needed, one for each texture.
    Frames(2);
    EXPECT_TRUE(image->texture->drawn);
    EXPECT_TRUE(other->texture->drawn);
}

}  // namespace
}  // namespace emberloft::test
