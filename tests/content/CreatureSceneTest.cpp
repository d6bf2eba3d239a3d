// The creatures in the game scene: every kind's template (its model's clips wired to the
// controllers' parameters, the controller and the record), the manager and screens wired
// to the game manager, the starting creatures, the target's meter and panel, summoning.
#include "content/CreatureScene.h"

#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "game/AIHappiness.h"
#include "game/CreatureManager.h"
#include "game/EggController.h"
#include "game/GameManager.h"
#include "game/VmDragonController.h"
#include "game/VmPonyController.h"
#include "platform/physics/CharacterBody.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"

namespace emberloft::test {
namespace {

using CT = Creature::CreatureType;

// Fixture whose Build() puts the whole game scene on the test's host and keeps the two components
// the tests work through. Both pointers are looked up in the scene, not owned, and stay null until
// Build() has run, so each test calls it first.
class CreatureSceneTest : public HostTest {
protected:
    void Build() {
        BuildGameScene(*host, {});
        manager = host->scene().FindComponentInScene<CreatureManager>();
        gm = host->scene().FindComponentInScene<GameManager>();
    }
    CreatureManager* manager = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(CreatureSceneTest, EveryKindHasATemplateWithItsControllerBodyAndRecord) {
    Build();
    ASSERT_NE(manager, nullptr);
    // The cast from int relies on the creature types being numbered from 0 to kCreatureTypeCount -
    // 1 without gaps.
    for (int i = 0; i < Creature::kCreatureTypeCount; ++i) {
        const auto type = static_cast<CT>(i);
        // Names the kind in each failure message, since the checks below don't say which pass they
        // belong to.
        SCOPED_TRACE(std::string(Creature::TypeName(type)));
        ASSERT_TRUE(manager->TemplateOf(type));
        EXPECT_EQ(manager->TemplateOf(type).path, "Creatures/" + std::string(Creature::TypeName(type)));
        Creature record;
        record.Type = type;
        // Type is the only field set on the record; the rest keeps its defaults.
        SceneObject* o = manager->CreateCreature({0, 500, 0}, record);
        ASSERT_NE(o, nullptr);
        auto* c = o->FindComponent<VmAIController>();
        ASSERT_NE(c, nullptr);
        // Type 0 is the one pony and each later type is a dragon. The lookup above goes through
        // the shared base VmAIController, so the casts show which concrete controller the template
        // carries; Flying and the record's class name must split the same way.
        EXPECT_EQ(dynamic_cast<VmPonyController*>(c) != nullptr, i == 0);
        EXPECT_EQ(dynamic_cast<VmDragonController*>(c) != nullptr, i != 0);
        EXPECT_EQ(c->Flying, i != 0);
        ASSERT_TRUE(c->creature);
        EXPECT_EQ(c->creature->ClassName(), std::string(i == 0 ? "Pony" : "Dragon"));
        EXPECT_NE(o->FindComponent<CharacterBody>(), nullptr);
        ASSERT_NE(o->FindComponent<Animator>(), nullptr);
        // Removed within the pass, so creatures don't pile up in the scene from one kind to the
        // next.
        host->scene().DestroyNow(o);
    }
    // The display name breaks before each inner capital and is put in upper case: RedBlackDragon
    // becomes three words.
    EXPECT_EQ(CreatureTemplates::DisplayName(CT::RedBlackDragon), "RED BLACK DRAGON");
    EXPECT_EQ(CreatureTemplates::DisplayName(CT::ZorurEvuvar), "ZORUR EVUVAR");
}

// The controllers write parameters; exactly one state answers each combination.
TEST_F(CreatureSceneTest, TheAnimatorPlaysTheStateTheParametersAskFor) {
    Build();
    Creature record;
    record.Type = CT::GreenDragon;
    SceneObject* o = manager->CreateCreature({0, 500, 0}, record);
    ASSERT_NE(o, nullptr);
    auto* a = o->FindComponent<Animator>();
    // Row order matters: one animator runs through them all, so each row starts in the state the
    // last one reached. The final row, for example, shows that Walk is reached again from Hatch3
    // once DragoInt returns to 0.
    struct Case {
        const char* what;
        float vertical;
        bool stand, jump, fly, fall, swim;
        int dragoInt;
        const char* state;
    } cases[] = {
        {"walking", 8, false, false, false, false, false, 0, "Walk"},
        {"idle", 0, true, false, false, false, false, 0, "Stand"},
        {"stopped", 0, false, false, false, false, false, 0, "Stand"},
        {"swimming", 5.6f, false, false, false, false, true, 0, "Swim"},
        {"flying", 8, false, false, true, false, false, 0, "FlyGlide"},
        {"jumping", 8, false, true, false, false, false, 0, "Jump"},
        {"falling", 0, false, false, false, true, false, 0, "Fall"},
        {"swimming beats walking and idling", 8, true, false, false, false, true, 0, "Swim"},
        {"hatch pose 1", 0, false, false, false, false, false, -1, "Hatch1"},
        {"hatch pose 2", 0, true, false, false, false, false, -2, "Hatch2"},
        {"hatch pose 3", 0, false, false, false, false, false, -3, "Hatch3"},
        {"back to walking", 8, false, false, false, false, false, 0, "Walk"},
    };
    for (const Case& k : cases) {
        // The animator keeps its parameters between rows, so each row writes all seven. Otherwise
        // Swim, set by the swimming row, would still be true in the flying row.
        a->SetFloat("Vertical", k.vertical);
        a->SetBool("Stand", k.stand);
        a->SetBool("Jump", k.jump);
        a->SetBool("Fly", k.fly);
        a->SetBool("Fall", k.fall);
        a->SetBool("Swim", k.swim);
        a->SetInteger("DragoInt", k.dragoInt);
        // A few frames: one transition a frame at most, and the state must then hold.
        for (int i = 0; i < 4; ++i) a->Advance(0.05f);
        // Checked after four steps of 0.05, or 0.2 seconds. Where parameters compete, the row
        // names the winner: with Vertical 8, Stand and Swim together it is Swim, and DragoInt -2
        // wins over Stand.
        EXPECT_EQ(a->currentStateName(), k.state) << k.what;
    }
}

TEST_F(CreatureSceneTest, TheManagerAndScreensDriveFromTheGameManagerAndTheStartingCreaturesStand) {
    Build();
    // Fatal, because the lines below dereference gm.
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->creatureManager.Get(), manager);
    // A dynamic_cast of null is null, so each of these checks covers both a missing link and a
    // component of the wrong class.
    EXPECT_NE(dynamic_cast<AIHappiness*>(gm->aiHappiness.Get()), nullptr);
    EXPECT_NE(dynamic_cast<AIHappiness*>(gm->chatAIHappiness.Get()), nullptr);
    EXPECT_NE(dynamic_cast<EggController*>(gm->eggController.Get()), nullptr);
    Frames(2);
    // "SaveData/dragons": the three free kinds.
    ASSERT_EQ(manager->ActiveAIControllers.size(), 3u);
    for (CT t : {CT::ZorurEvuvar, CT::AquaDragon, CT::BananaDragon}) EXPECT_EQ(manager->GetCreature(t)->creature->Type, t);

    // The nearest one offering itself is the target: the panel and the floating meter show.
    VmAIController* near = manager->GetCreature(CT::AquaDragon);
    SceneObject* player = host->scene().Find("Player");
    near->sceneObject()->SetPosition(player->position() + Vector3(0, 0, 3));
    // Overwrites whatever distance the two frames left behind, so the offer below starts from the
    // limit.
    gm->currentDistance = GameManager::maxDistanceToPony;
    gm->SetTargetPony(near);
    EXPECT_EQ(gm->GetTargetPony(), near);
    EXPECT_TRUE(gm->ponyPanel->activeFlag());
    auto* meter = dynamic_cast<AIHappiness*>(gm->aiHappiness.Get());
    meter->SetPony(near);
    // No frame runs after the target is set, so the meter is updated by hand with a step of about
    // one frame at 60 per second.
    meter->OnUpdate(0.016f);
    EXPECT_TRUE(meter->happinessMeter->activeInTree());

    // LimeDragon is not among the three starting kinds, so it takes the active count from 3 to 4.
    EXPECT_TRUE(Summon(host->scene(), "LimeDragon"));
    EXPECT_EQ(manager->GetCreature(CT::LimeDragon)->creature->Type, CT::LimeDragon);
    EXPECT_FALSE(Summon(host->scene(), "Dragon")) << "not a kind";
    // Still 4, so the refused name added no creature.
    EXPECT_EQ(manager->ActiveAIControllers.size(), 4u);
    EXPECT_TRUE(Summon(host->scene(), "Egg"));
    auto* eggs = dynamic_cast<EggController*>(gm->eggController.Get());
    EXPECT_TRUE(eggs->eggCanvas->activeFlag());
}

}  // namespace
}  // namespace emberloft::test
