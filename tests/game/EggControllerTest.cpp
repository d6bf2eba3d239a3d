// The egg screen: the kinds left to hatch, the order of its states from the egg to the
// grown creature and back to the game, the last kind, the hatch pose, and the video
// button's close with a reward that comes within the request, later, or never.
#include "game/EggController.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "game/CreatureFixture.h"
#include "persistence/Serialization.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace emberloft::test {
namespace {

using CT = Creature::CreatureType;

// Runs the egg screen against placeholder scene parts and reads its progress from flags, the
// animator's State and the title text. FindAvailableCreatureTypes fills the list of locked kinds,
// StartHatching opens the screen, a first tap hatches a kind and a tap after full growth goes back
// to the game. Growth and delayed steps need time, so tests move the clock with Run between taps.
// Unlocks are kept by Serialization, outside the controller, so within a test they carry over from
// one step to the next.
class EggTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        Scene& s = host->scene();
        SceneObject* o = s.CreateObject("Eggs");
        eggs = o->CreateComponent<EggController>();
        eggs->creatureManager = manager;
        SceneObject* egg = s.CreateObject("Egg");
        eggs->eggAnimator = egg->CreateComponent<Animator>();
        eggs->eggShadow = s.CreateObject("Shadow", egg);
        eggs->eggHolder = s.CreateObject("Holder");
        eggs->eggHolder->SetPosition({0, 3000, 0});
        // Walks over the addresses of the reference fields, so each one gets an object of its own.
        // They all start active, which means a check that one is off proves the controller
        // switched it off.
        for (auto* field : {&eggs->directionalLight, &eggs->worldSpaceCanvas, &eggs->screenSpaceCanvas,
                            &eggs->eggCanvas, &eggs->playerControls, &eggs->hatchPonyButton, &eggs->unlockMoreButton,
                            &eggs->continueText, &eggs->darkPanel, &eggs->continueButton})
            *field = s.CreateObject("Part");
        eggs->title = s.CreateObject("Title")->CreateComponent<Text>();
        RectTransform* title = RectTransform::CreateObject("Pony Title");
        // The sideways offset of -90 is there so that a move to the middle can be seen; the -30
        // must survive that move.
        title->anchorOffset = {-90, -30};
        eggs->ponyTitle = title;
        button = RectTransform::CreateObject("Egg Button")->sceneObject()->CreateComponent<Button>();
        eggs->eggButton = button;
        eggs->setCreatureButton = [this](CT t, bool on) { buttons.push_back({t, on}); };
        // Closed at the start, so finding the canvas on later shows that StartHatching opened it.
        eggs->eggCanvas->SetActive(false);
    }

    // An unset reference counts as off, so a missing part fails an "is on" check instead of
    // crashing the test.
    bool On(const ObjectRef<SceneObject>& o) const { return o.Get() && o->activeFlag(); }
    // In these tests 2 is the closed egg waiting for a tap and 1 is the opened one.
    int State() const { return eggs->eggAnimator->GetInteger("State"); }
    /// Frames of the host with the egg screen's per-frame step, as the main loop gives it.
    void Run(float seconds) {
        // Rounds to the nearest whole frame at 60 a second, so 0.3 seconds is 18 frames. Cutting
        // off the fraction could lose a frame when the product lands just below a whole number.
        const int n = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < n; ++i) {
            // The host frame goes first so that deltaTime belongs to the frame the egg screen is
            // then stepped with.
            Frames(1);
            eggs->OnUpdate(Time::deltaTime());
        }
    }
    // Starts at 3 because the first three kinds are always free. It only adds unlocks and never
    // locks a kind again, so left must name kinds that are still locked.
    void UnlockAllBut(std::vector<CT> left) {
        for (int i = 3; i < Creature::kCreatureTypeCount; ++i)
            if (std::find(left.begin(), left.end(), static_cast<CT>(i)) == left.end())
                Serialization::SetCreatureUnlocked(static_cast<CT>(i), true);
    }

    EggController* eggs = nullptr;
    Button* button = nullptr;
    std::vector<std::pair<CT, bool>> buttons;
};

TEST_F(EggTest, TheKindsLeftAreTheLockedOnesInKindOrder) {
    const struct {
        std::vector<CT> unlocked;
        std::size_t left;
        CT first;
    } cases[] = {
        {{}, 18, CT::BlueDragon},
        {{CT::BlueDragon, CT::YellowDragon}, 16, CT::BlueOrangeDragon},
        {{CT::ZorurEvuvar, CT::AquaDragon}, 16, CT::BlueOrangeDragon},  // free kinds change nothing
    };
    for (const auto& k : cases) {
        for (CT t : k.unlocked) Serialization::SetCreatureUnlocked(t, true);
        eggs->FindAvailableCreatureTypes();
        EXPECT_EQ(eggs->availableCreatureTypes.size(), k.left);
        EXPECT_EQ(eggs->availableCreatureTypes.front(), k.first);
        EXPECT_TRUE(std::is_sorted(eggs->availableCreatureTypes.begin(), eggs->availableCreatureTypes.end()));
        for (CT t : eggs->availableCreatureTypes) EXPECT_GT(static_cast<int>(t), 2) << "the first three are always free";
        EXPECT_TRUE(On(eggs->hatchPonyButton));
    }
    UnlockAllBut({});
    eggs->FindAvailableCreatureTypes();
    EXPECT_TRUE(eggs->availableCreatureTypes.empty());
    EXPECT_FALSE(On(eggs->hatchPonyButton));
    EXPECT_EQ(eggs->ponyTitle->anchorOffset, Vector2(0, -30)) << "the title moves to the middle, keeping its height";
}

TEST_F(EggTest, TheScreenGoesFromEggToGrownCreatureAndBackToTheGame) {
    eggs->FindAvailableCreatureTypes();
    // Puts the egg back to its waiting state before the screen opens, so the first tap hatches.
    eggs->Reset();
    eggs->StartHatching(true);
    EXPECT_TRUE(On(eggs->eggCanvas));
    EXPECT_FALSE(On(eggs->darkPanel));
    EXPECT_EQ(State(), 2);
    EXPECT_TRUE(On(eggs->eggShadow));
    EXPECT_EQ(eggs->title->text, "TAP TO HATCH!");

    eggs->OnButtonClick();
    EXPECT_EQ(State(), 1) << "the egg opens";
    EXPECT_FALSE(On(eggs->eggShadow));
    SceneObject* c = eggs->creatureObject.Get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent(), eggs->eggHolder.Get());
    EXPECT_EQ(c->localPosition(), Vector3(0, 0.5f, -1.42f));
    // A quaternion and its negative describe the same rotation, so the dot product is compared by
    // size: 1 means equal, whichever sign was stored.
    EXPECT_NEAR(std::abs(glm::dot(c->localRotation(), Math::RotationAbout(222.0f, Vec3::up))), 1.0f, 1e-5f);
    const int pose = c->FindComponent<Animator>()->GetInteger("DragoInt");
    EXPECT_TRUE(pose == -1 || pose == -2 || pose == -3) << pose;
    auto* controller = c->FindComponent<VmAIController>();
    // The kind is picked at random, so it is read back from the creature and the title, unlock,
    // button and list checks are all made against it.
    const CT hatched = controller->creature->Type;
    EXPECT_EQ(eggs->title->text, std::string(Creature::TypeName(hatched)) + " Template!");
    EXPECT_TRUE(Serialization::GetCreatureUnlocked(hatched));
    EXPECT_EQ(buttons, (std::vector<std::pair<CT, bool>>{{hatched, true}}));
    // One of the 18 locked kinds has been taken out, so it cannot hatch again.
    EXPECT_EQ(eggs->availableCreatureTypes.size(), 17u);
    EXPECT_EQ(std::count(eggs->availableCreatureTypes.begin(), eggs->availableCreatureTypes.end(), hatched), 0);
    EXPECT_TRUE(manager->ActiveAIControllers.empty()) << "placed later, from the block menu";

    // Growing by 1.5 a second: a tap before exactly (4, 4, 4) does nothing.
    for (float seconds : {0.5f, 1.0f, 1.0f}) {
        Run(seconds);
        EXPECT_LT(c->localScale().x, 4.0f);
        eggs->OnButtonClick();
        EXPECT_EQ(eggs->creatureObject.Get(), c);
        EXPECT_TRUE(On(eggs->eggCanvas));
        EXPECT_FALSE(On(eggs->continueButton));
    }
    // The total is now 2.8 seconds, which would be 4.2 at this rate, so an exact 4 shows that the
    // scale is held at the limit. The tap depends on that exact value.
    Run(0.3f);
    EXPECT_EQ(c->localScale(), Vector3(4, 4, 4));
    EXPECT_TRUE(On(eggs->continueButton)) << "opened from the hatch screen: the continue button";

    eggs->OnButtonClick();
    EXPECT_EQ(eggs->creatureObject.Get(), nullptr);
    EXPECT_FALSE(On(eggs->eggCanvas));
    for (auto* o : {&eggs->directionalLight, &eggs->worldSpaceCanvas, &eggs->screenSpaceCanvas, &eggs->playerControls})
        EXPECT_TRUE(On(*o));
    EXPECT_EQ(State(), 2);
    EXPECT_TRUE(On(eggs->eggShadow));
    EXPECT_EQ(eggs->title->text, "TAP TO HATCH!");
    // Both flags must be back to true, or the next egg's first tap would not hatch anything.
    EXPECT_TRUE(eggs->firstClick);
    EXPECT_TRUE(eggs->canSpawn);
}

TEST_F(EggTest, OpenedFromTheMenuTheContinueTextComesTwoSecondsAfterFullSize) {
    eggs->FindAvailableCreatureTypes();
    eggs->Reset();
    eggs->StartHatching(false);
    // Switched on by hand, so the check below shows that it was hidden on the way to full size.
    eggs->unlockMoreButton->SetActive(true);
    eggs->OnButtonClick();
    // Reaching 4 at 1.5 a second takes about 2.67 seconds; the extra 0.05 covers rounding to whole
    // frames.
    Run(4.0f / 1.5f + 0.05f);
    ASSERT_EQ(eggs->creatureObject->localScale(), Vector3(4, 4, 4));
    EXPECT_FALSE(On(eggs->unlockMoreButton));
    EXPECT_FALSE(On(eggs->continueButton));
    // This ends about 1.85 seconds after full size, just before the text is due; the next 0.3
    // seconds pass the two-second mark.
    Run(1.8f);
    EXPECT_FALSE(On(eggs->continueText));
    Run(0.3f);
    EXPECT_TRUE(On(eggs->continueText));
}

TEST_F(EggTest, HatchingTheLastLockedKindHidesTheHatchButtonAndAnotherTapReturns) {
    // With one locked kind left the random pick has a single outcome, so the test can name it.
    UnlockAllBut({CT::PeachDragon});
    eggs->FindAvailableCreatureTypes();
    ASSERT_EQ(eggs->availableCreatureTypes, std::vector<CT>{CT::PeachDragon});
    eggs->StartHatching(true);
    eggs->OnButtonClick();
    EXPECT_EQ(eggs->creatureObject->FindComponent<VmAIController>()->creature->Type, CT::PeachDragon);
    EXPECT_FALSE(On(eggs->hatchPonyButton));
    eggs->Hide();
    // Nothing left: the next egg takes the player straight back.
    eggs->StartHatching(true);
    eggs->OnButtonClick();
    EXPECT_EQ(eggs->creatureObject.Get(), nullptr);
    EXPECT_FALSE(On(eggs->eggCanvas));
}

TEST_F(EggTest, AGivenKindHatchesAndOnlyThePonyOfferAddsATapListener) {
    eggs->FindAvailableCreatureTypes();
    // Skips the random pick, yet the kind must still leave the list of those available.
    eggs->SpawnCreature(CT::GreenDragon);
    EXPECT_EQ(eggs->creatureObject->FindComponent<VmAIController>()->creature->Type, CT::GreenDragon);
    EXPECT_EQ(std::count(eggs->availableCreatureTypes.begin(), eggs->availableCreatureTypes.end(), CT::GreenDragon), 0);
    // Clears the green dragon, so that the null check after the first press is about that press
    // alone.
    eggs->Reset();

    eggs->Spawner(CT::RedDragon);
    button->Press();
    EXPECT_EQ(eggs->creatureObject.Get(), nullptr) << "only the pony offer adds a listener";
    eggs->Spawner(CT::ZorurEvuvar);
    button->Press();
    EXPECT_NE(eggs->creatureObject.Get(), nullptr);
}

// The video button asks for another egg. The reward reopens the screen (as the block
// menu does when the "Egg" video is granted): within the request, seconds later, or never.
TEST_F(EggTest, TheVideoButtonsCloseNeverShutsAScreenTheRewardOpened) {
    const struct {
        const char* what;
        // Zero means the reward arrives inside the request itself, and an empty value means it
        // never arrives.
        std::optional<float> rewardAfter;
        bool openAtEnd;
    } cases[] = {{"reward within the request", 0.0f, true}, {"reward two seconds later", 2.0f, true}, {"no reward", std::nullopt, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        eggs->FindAvailableCreatureTypes();
        eggs->Hide();
        eggs->StartHatching(true);
        std::function<void()> reward = [this] {
            // Stops the delayed close that WatchVideo may have started. Left running, it would
            // shut the screen that this reward is about to open.
            eggs->StopAllRoutines();
            eggs->directionalLight->SetActive(false);
            eggs->StartHatching(true);
        };
        bool pending = false;
        eggs->watchCreatureEggVideo = [&] {
            // An empty optional is not equal to 0.0f, so the case without a reward goes to the
            // else branch and leaves pending false.
            if (k.rewardAfter == 0.0f) reward();
            else pending = k.rewardAfter.has_value();
        };
        eggs->WatchVideo();
        if (k.rewardAfter == 0.0f) {
            EXPECT_FALSE(On(eggs->darkPanel)) << "nothing to wait for";
        } else {
            EXPECT_TRUE(On(eggs->darkPanel));
        }
        if (pending) {
            Run(*k.rewardAfter);
            // Two seconds in, the panel is still waiting, so the delayed close must take longer
            // than that.
            EXPECT_TRUE(On(eggs->darkPanel));
            reward();
            EXPECT_FALSE(On(eggs->darkPanel));
        }
        // Long enough for the delayed close to have run: the case without a reward has to be
        // closed by now, and the other two have to be still open.
        Run(6.0f);
        EXPECT_FALSE(On(eggs->darkPanel));
        EXPECT_EQ(On(eggs->eggCanvas), k.openAtEnd);
        if (k.openAtEnd) {
            eggs->OnButtonClick();
            EXPECT_NE(eggs->creatureObject.Get(), nullptr) << "the video hatched a dragon";
        } else {
            EXPECT_TRUE(On(eggs->directionalLight));
            EXPECT_TRUE(On(eggs->playerControls));
        }
    }
}

}  // namespace
}  // namespace emberloft::test
