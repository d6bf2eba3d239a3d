// The player's state: the flying-time countdown and its text, the flying offer, the
// "Fly" reward, riding, the equipped block and its hand model, the hot bar keys, and
// the position kept per world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/BlockObj.h"
#include "content/PlayerRig.h"
#include "game/PlayerController.h"
#include "game/VmAIController.h"
#include "game/VmFirstPersonController.h"
#include "persistence/Serialization.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "support/PlayerFixture.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"
#include "world/BlockAir.h"

namespace emberloft::test {
namespace {

/// A creature controller that records what the player asks of it.
class RecordingCreature : public VmAIController {
public:
    // Separate counts let a test tell a refused mount, which leaves mounts at 0, from an accepted
    // one, and catch a second call that should not happen.
    int mounts = 0, dismounts = 0;
    SceneObject* mountedOn = nullptr;
    // The base version is not called, so mounting in these tests changes the player's side and
    // these records, not the creature.
    void MountUp(SceneObject* playerTran) override {
        ++mounts;
        mountedOn = playerTran;
    }
    void Dismount() override { ++dismounts; }
};

// Fixture for the player tests. Build must run before P(), W() or Label(), because they
// dereference rig members that BuildPlayer fills in.
class PlayerTest : public PlayerWorldTest {
protected:
    /// Builds the player and runs its creation step; with `place`, stands it on the ground.
    void Build(bool hotbar = false, bool place = true) {
        MakeFlatWorld(0, 14);
        BuildPlayer({.hud = true, .hotbar = hotbar});
        // The top ground cell is y = 14, so its surface lies at 14.5; 15.05 sets the body just
        // above standing height. It comes after BuildPlayer, so it replaces whatever position
        // creation chose.
        if (place) rig.body->SetPosition({0, 15.05f, 0});
    }
    PlayerController& P() { return *rig.player; }
    VmFirstPersonController& W() { return *rig.walker; }
    std::string Label() const { return rig.player->flyTimeRemainingText->text; }
    RecordingCreature* Creature(bool flying) {
        auto* c = host->scene().CreateObject("Creature")->CreateComponent<RecordingCreature>();
        // Set before the creature is handed to MountUp, since the flag decides whether mounting
        // starts a flight.
        c->Flying = flying;
        return c;
    }
};

// --- the flying time

TEST(FlyTimeText, WholeMinutesSecondsWithoutALeadingZeroAndTwoZeros) {
    struct Case {
        float seconds;
        // Fractions are dropped, not rounded: 75.5 is one minute and 15.5 seconds, shown as 1:15,
        // and 59.99 stays 0:59. Minutes do not roll over into hours below 3600.
        const char* text;
    } cases[] = {{600, "10:0:00"}, {75.5f, "1:15:00"}, {59.99f, "0:59:00"}, {61, "1:1:00"}, {0.4f, "0:0:00"},
                 {3599, "59:59:00"}};
    for (const Case& c : cases) EXPECT_EQ(PlayerController::FlyTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(PlayerTest, TheCountdownShowsTheTimeLeftAndEndsFlyingAtZero) {
    Build();
    P().VideoWatched("Fly");
    Frames(1);
    ASSERT_TRUE(W().fly);
    EXPECT_EQ(Label(), "10:0:00");
    P().flyTimeRemaining = 1.0f;
    Frames(1);
    // The label shows the time from before this frame's subtraction: it reads one second although
    // 59/60 of a second is left afterwards.
    EXPECT_EQ(Label(), "0:1:00");
    EXPECT_NEAR(P().flyTimeRemaining, 1.0f - 1.0f / 60.0f, 1e-5f);
    // With the frame above this makes 59 steps of 1/60 s, so about one step of flying time
    // remains.
    Frames(58);
    EXPECT_GT(P().flyTimeRemaining, 0.0f);
    EXPECT_TRUE(W().fly);
    // One frame uses up the last step; the others leave room for float rounding and for the
    // released toggle to reach the walker.
    Frames(3);
    // The toggle went off, the controls reported "Fly" released, and flying ended.
    EXPECT_LE(P().flyTimeRemaining, 0.0f);
    EXPECT_FALSE(Input::GetToggle("Fly"));
    EXPECT_FALSE(W().fly);
    Frames(1);
    EXPECT_EQ(Label(), "");
}

TEST_F(PlayerTest, TheCountdownRunsWhileWalkingToo) {
    Build();
    // Time is set directly and the toggle stays off, so the countdown depends on the time left and
    // not on being in the air.
    P().flyTimeRemaining = 75.5f;
    Frames(1);
    EXPECT_EQ(Label(), "1:15:00");
    EXPECT_FALSE(W().fly);
    Frames(60);
    // 61 frames have run in all, about 1.017 s, which leaves about 74.483 and falls inside the
    // 0.02 tolerance.
    EXPECT_NEAR(P().flyTimeRemaining, 74.5f, 0.02f);
}

TEST_F(PlayerTest, TheFlyVideoGrantsTenMinutesAndTurnsTheToggleOnAtTheEndOfTheFrame) {
    Build();
    // Another video's id must grant neither time nor the toggle.
    P().VideoWatched("Love");
    Frames(1);
    EXPECT_FLOAT_EQ(P().flyTimeRemaining, 0.0f);
    EXPECT_FALSE(Input::GetToggle("Fly"));

    P().VideoWatched("Fly");
    // The time is granted within the call, while the toggle and the flight wait for the frame to
    // run, so these checks come before Frames.
    EXPECT_FLOAT_EQ(P().flyTimeRemaining, 600.0f);
    EXPECT_FALSE(Input::GetToggle("Fly"));
    EXPECT_FALSE(W().fly);
    Frames(1);
    EXPECT_TRUE(Input::GetToggle("Fly"));
    EXPECT_TRUE(W().fly);
}

TEST_F(PlayerTest, FlyingWithNoTimeLeftOffersTheVideoAndNoTurnsTheToggleOff) {
    // The box has to exist by the time the offer is made, so it is created before the player.
    VmMessageBox* box = VmMessageBoxTemplate::Create();
    ASSERT_NE(box, nullptr);
    Build();
    // No flying time has been granted, so the press leads to the offer and not to a flight.
    host->input().PressToggle("Fly");
    Frames(2);
    EXPECT_FALSE(W().fly);
    ASSERT_TRUE(box->m_CurrentMessage.has_value());
    EXPECT_EQ(box->m_CurrentMessage->Title, "飞行");
    EXPECT_EQ(box->m_CurrentMessage->Message, "观看视频获得10分钟飞行能力?");
    EXPECT_EQ(box->m_CurrentMessage->MsgType, VmMsgBoxType::ADVERT);
    box->ButtonNo_OnClick();
    EXPECT_FALSE(Input::GetToggle("Fly"));
    // These frames give the offer a chance to come back; with the toggle off it must not.
    Frames(2);
    EXPECT_FALSE(W().fly);
    EXPECT_FALSE(box->m_CurrentMessage.has_value());
}

// The offer's video button, with rewarded videos provided or not: what was asked for.
class PlayerVideoOffer : public PlayerTest {
protected:
    std::vector<std::string> ClickTheVideoButton(bool provided) {
        std::vector<std::string> asked;
        VmMessageBox* box = VmMessageBoxTemplate::Create();
        // EXPECT with an early return is used because a fatal ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_NE(box, nullptr);
        if (!box) return asked;
        Build();
        if (provided) P().showVideo = [&asked](const std::string& id) { asked.push_back(id); };
        host->input().PressToggle("Fly");
        Frames(2);
        EXPECT_TRUE(box->m_CurrentMessage.has_value());
        box->ButtonAdvert_OnClick();
        Frames(1);
        // Asking for a video grants nothing by itself: the reward comes with VideoWatched.
        EXPECT_FALSE(W().fly);
        // The callback holds a reference to the local list, so it is cleared before this function
        // ends and the reference dangles.
        P().showVideo = nullptr;
        return asked;
    }
};

TEST_F(PlayerVideoOffer, AsksForTheFlyVideoWhenVideosAreProvided) {
    EXPECT_EQ(ClickTheVideoButton(true), std::vector<std::string>{"Fly"});
}

TEST_F(PlayerVideoOffer, WithoutVideosTheButtonDoesNothing) { EXPECT_TRUE(ClickTheVideoButton(false).empty()); }

TEST_F(PlayerTest, WhileRidingFlyingFollowsTheCreatureNotTheToggle) {
    Build();
    // Time is left on purpose, so running out of it cannot be why the toggle fails to start a
    // flight.
    P().flyTimeRemaining = 100;
    P().MountUp(Creature(false));
    P().ToggleFlying(true);
    EXPECT_FALSE(W().fly);
}

// --- riding

TEST_F(PlayerTest, MountingAFlyingCreatureFliesAndDismountingLands) {
    Build();
    auto* dragon = Creature(true);
    // Turned on beforehand to show that mounting clears it: the flight then comes from the
    // creature's Flying flag.
    Input::SetToggle("Fly", true);
    P().MountUp(dragon);
    EXPECT_EQ(dragon->mounts, 1);
    // The creature is given the camera object, not the player's body.
    EXPECT_EQ(dragon->mountedOn, rig.camera);
    EXPECT_TRUE(W().mounted);
    EXPECT_TRUE(W().fly);
    EXPECT_FALSE(Input::GetToggle("Fly"));
    EXPECT_TRUE(P().audio->isPlaying());
    EXPECT_EQ(P().vmPony.Get(), dragon);

    // A second creature is not mounted while riding.
    auto* other = Creature(false);
    P().MountUp(other);
    EXPECT_EQ(other->mounts, 0);
    EXPECT_EQ(P().vmPony.Get(), dragon);

    // Set only to show that dismounting also releases a held fire toggle.
    Input::SetToggle("Fire", true);
    P().Dismount();
    EXPECT_EQ(dragon->dismounts, 1);
    EXPECT_FALSE(W().mounted);
    EXPECT_FALSE(W().fly);
    EXPECT_FALSE(Input::GetToggle("Fire"));
    EXPECT_FALSE(P().audio->isPlaying());
    EXPECT_EQ(P().vmPony.Get(), nullptr);

    P().Dismount();  // on foot: nothing
    EXPECT_EQ(dragon->dismounts, 1);
}

TEST_F(PlayerTest, MountingAWalkingCreatureDoesNotFly) {
    Build();
    auto* pony = Creature(false);
    P().MountUp(pony);
    EXPECT_TRUE(W().mounted);
    EXPECT_FALSE(W().fly);
    EXPECT_FALSE(P().audio->isPlaying());
}

TEST_F(PlayerTest, TheFlyButtonHidesWhileRiding) {
    Build();
    SceneObject* button = host->scene().CreateObject("FlyButton");
    P().flyButton.view = button;
    P().MountUp(Creature(false));
    EXPECT_FALSE(button->activeFlag());
    P().Dismount();
    EXPECT_TRUE(button->activeFlag());
}

// --- the equipped block

TEST_F(PlayerTest, EquippingPutsTheEntrysModelInTheHand) {
    Build();
    // The template must be registered before LoadTemplate asks for it; the name it sets lets the
    // test recognise the copy in the hand.
    Resources::RegisterTemplate("Test/Model", [](SceneObject& root) { root.SetName("TestModel"); });
    auto* wood = host->scene().CreateObject("WoodEntry")->CreateComponent<BlockObj>();
    wood->type = BlockObj::BlockType::Wood;
    wood->model = Resources::LoadTemplate("Test/Model");
    auto* sand = host->scene().CreateObject("SandEntry")->CreateComponent<BlockObj>();
    sand->type = BlockObj::BlockType::Sand;
    sand->model = Resources::LoadTemplate("Test/Model");

    P().SetEquippedBlock(wood);
    EXPECT_EQ(P().EquippedBlockType, BlockObj::BlockType::Wood);
    SceneObject* first = P().blockObj.Get();
    ASSERT_NE(first, nullptr);
    // The raw pointer may dangle once the model is destroyed; this reference can still be tested
    // and then reads as false.
    const ObjectRef<SceneObject> firstRef(first);
    EXPECT_EQ(first->name(), "TestModel");
    EXPECT_EQ(first->parent(), rig.blockHolder);
    EXPECT_EQ(first->localPosition(), Vector3(0));
    EXPECT_NEAR(Math::EulerAngles(first->localRotation()).x, 90.0f, 0.01f);
    auto a = P().GetEquippedBlock(), b = P().GetEquippedBlock();
    EXPECT_STREQ(a->ClassName(), "BlockWood");
    EXPECT_NE(a, b);  // a fresh block for every placement

    P().SetEquippedBlock(sand);
    EXPECT_EQ(P().EquippedBlockType, BlockObj::BlockType::Sand);
    // The old model is checked only after a frame, which gives a deferred destruction time to
    // happen.
    Frames(1);
    EXPECT_FALSE(firstRef) << "the previous model is destroyed";
    SceneObject* second = P().blockObj.Get();
    ASSERT_NE(second, nullptr);

    // Nothing equipped: the kind is None, the hand keeps its model, and placing builds air.
    P().SetEquippedBlock(nullptr);
    EXPECT_EQ(P().EquippedBlockType, BlockObj::BlockType::None);
    EXPECT_EQ(P().blockObj.Get(), second);
    EXPECT_STREQ(P().GetEquippedBlock()->ClassName(), "BlockAir");
}

TEST_F(PlayerTest, TheSlotButtonsEquipTheHotbarKinds) {
    Build(true);
    // The first slot is equipped at start, with its hand model.
    EXPECT_EQ(static_cast<int>(P().EquippedBlockType), HotbarKinds()[0]);
    EXPECT_NE(P().blockObj.Get(), nullptr);
    for (int slot = 1; slot <= 4; ++slot) {
        // Press and release fall in separate frames, so the next slot starts with no key held.
        // Slot n selects entry n - 1: Slot3 equips HotbarKinds()[2].
        Press("Slot" + std::to_string(slot));
        Frames(1);
        Release("Slot" + std::to_string(slot));
        Frames(1);
        EXPECT_EQ(static_cast<int>(P().EquippedBlockType), HotbarKinds()[static_cast<std::size_t>(slot - 1)]) << slot;
        ASSERT_NE(P().blockObj.Get(), nullptr);
        EXPECT_EQ(P().blockObj->parent(), rig.blockHolder);
    }
}

TEST_F(PlayerTest, DigFiresTheArmTrigger) {
    Build();
    auto* anim = rig.arm->FindComponent<Animator>();
    EXPECT_EQ(P().digHash, Animator::ParamId("Dig"));
    P().Dig();
    // Checked before any frame runs, because the animator uses up the trigger on its next update.
    EXPECT_TRUE(anim->IsTriggerSet(P().digHash));
    Frames(1);
    EXPECT_FALSE(anim->IsTriggerSet(P().digHash)) << "the arm took the trigger and swings";
}

// --- the position per world

TEST_F(PlayerTest, ThePositionIsSavedAndLoadedPerWorld) {
    Build();
    world->worldName = "alpha";
    rig.body->SetPosition({12.5f, 33.25f, -7.75f});
    P().Save();
    // The key is "Player", the world's name and the axis joined together, so "alpha" and x give
    // "Playeralphax".
    EXPECT_FLOAT_EQ(prefs->GetFloat("Playeralphax"), 12.5f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("Playeralphay"), 33.25f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("Playeralphaz"), -7.75f);

    // Moved away first, so that finding the old position again proves it was loaded.
    rig.body->SetPosition({0, 0, 0});
    P().LoadPosition();
    EXPECT_EQ(rig.body->position(), Vector3(12.5f, 33.25f, -7.75f));

    // Another world has its own keys: a fresh one starts at (0, 100, 10).
    world->worldName = "beta";
    P().LoadPosition();
    EXPECT_EQ(rig.body->position(), Vector3(0, 100, 10));
    rig.body->SetPosition({1, 2, 3});
    P().Save();
    // Beta now has its own saved position; going back shows that saving it left alpha's values
    // alone.
    world->worldName = "alpha";
    P().LoadPosition();
    EXPECT_EQ(rig.body->position(), Vector3(12.5f, 33.25f, -7.75f));
}

TEST_F(PlayerTest, ANewPlayerStartsAtTheSavedPositionOfItsWorld) {
    world->worldName = "world2";
    // The save and the world's name must be in place before Build, because creation reads the
    // position. The false for place keeps Build from overwriting it with (0, 15.05, 0).
    Serialization::SavePlayerPos({4, 20, -6}, "world2");
    Build(false, false);
    EXPECT_EQ(rig.body->position(), Vector3(4, 20, -6));
}

}  // namespace
}  // namespace emberloft::test
