// The happiness meters (faces by index, the floating meter that needs a creature every
// frame, the chat screen's copy), the creature menu (mount, the "Love" offer and its
// reward) and the ambient wanderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/PluginInterface.h"
#include "ads/VideoAdsManager.h"
#include "game/AIHappiness.h"
#include "game/AIMoveUseCharacter.h"
#include "game/GameManager.h"
#include "game/PonyMenu.h"
#include "game/VmDragonController.h"
#include "game/VmFirstPersonController.h"
#include "game/VmPonyController.h"
#include "platform/core/Random.h"
#include "platform/physics/CharacterBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "support/HostFixture.h"
#include "support/PlayerFixture.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"
#include "world/Creature.h"

namespace emberloft::test {
namespace {

// Builds small scenes by hand, steps one component at a time and compares the flags, positions and
// values it leaves behind. The meter tests hand a creature over with SetPony and then call
// OnUpdate, in that order, because the update shows what was set before it. The menu tests choose
// the creature through GameManager's targetAIController, and the video reward comes back
// separately, as an event on the shared ads facade. The wanderer test replays a seeded random
// sequence so that it knows the drawn values in advance.
TEST(HappinessFaces, TheFaceIndexForOneFiveAndTenFaces) {
    const struct {
        int faces;
        float happiness;
        // Each expected index equals happiness times the face count, rounded down and held to the
        // last face: 0.45 of ten is 4.5, so 4, while 1.0 of five would be 5 and is held at 4.
        int index;
    } cases[] = {{1, 0.0f, 0},  {1, 0.45f, 0},  {1, 1.0f, 0}, {5, 0.0f, 0}, {5, 0.45f, 2},
                 {5, 1.0f, 4},  {10, 0.0f, 0}, {10, 0.45f, 4}, {10, 1.0f, 9}};
    for (const auto& k : cases)
        EXPECT_EQ(AIHappiness::FaceIndex(k.happiness, k.faces), k.index) << k.faces << " faces at " << k.happiness;
    // Never outside the list, whatever an edited record holds.
    EXPECT_EQ(AIHappiness::FaceIndex(3.0f, 5), 4);
    EXPECT_EQ(AIHappiness::FaceIndex(-2.0f, 5), 0);
    // With no faces there is no valid index, so the result is -1 and a caller has to test for it
    // before indexing.
    EXPECT_EQ(AIHappiness::FaceIndex(0.5f, 0), -1);
}

class MeterTest : public HostTest {
protected:
    // Fill and the five faces are siblings of Root, not its children, so the tests can check the
    // root's flag and the faces' own flags separately. The order of emojiFaces is the index order
    // that FaceIndex refers to.
    AIHappiness* Meter(bool floating) {
        SceneObject* o = host->scene().CreateObject(floating ? "Meter" : "Chat Meter");
        auto* m = o->CreateComponent<AIHappiness>();
        m->goAboveCharacter = floating;
        m->fillBar = host->scene().CreateObject("Fill", o)->CreateComponent<Image>();
        for (int i = 0; i < 5; ++i) m->emojiFaces.emplace_back(host->scene().CreateObject("Face", o));
        m->happinessMeter = host->scene().CreateObject("Root", o);
        return m;
    }
    VmAIController* Creature(float happiness, Vector3 at) {
        SceneObject* o = host->scene().CreateObject("Creature");
        o->SetPosition(at);
        auto* c = o->CreateComponent<VmDragonController>();
        // The type needs its namespace here because this helper method has the same name and hides
        // it inside the class.
        c->creature = std::make_shared<emberloft::Creature>();
        c->creature->happiness = happiness;
        return c;
    }
    // Copies the faces' active flags in list order, so one comparison shows both that the right
    // face is on and that the other four are off.
    static std::vector<bool> Faces(const AIHappiness& m) {
        std::vector<bool> out;
        for (const auto& f : m.emojiFaces) out.push_back(f->activeFlag());
        return out;
    }
};

TEST_F(MeterTest, TheFloatingMeterShowsTheFrameCreatureAboveItAndHidesWithoutOne) {
    SceneObject* camObject = host->scene().CreateObject("Camera");
    camObject->SetTag("MainCamera");
    camObject->CreateComponent<Camera>();
    // The yaw of 90 points the view along +x and the pitch of 40 tilts it down. With the tilt
    // removed the direction is (1, 0, 0), which the facing checks below expect.
    camObject->SetRotation(Math::Euler(40, 90, 0));  // looking down and east
    AIHappiness* meter = Meter(true);
    VmAIController* c = Creature(0.45f, {3, 20, -4});
    meter->SetPony(c);
    meter->OnUpdate(0.016f);
    EXPECT_TRUE(meter->happinessMeter->activeFlag());
    EXPECT_FLOAT_EQ(meter->fillBar->fillAmount, 0.45f);
    // Happiness 0.45 over five faces gives index 2, the middle one.
    EXPECT_EQ(Faces(*meter), (std::vector<bool>{false, false, true, false, false}));
    // The meter floats 2 units above the creature's own position: height 20 becomes 22, with x and
    // z unchanged.
    EXPECT_EQ(meter->happinessMeter->position(), Vector3(3, 22, -4));
    const Vector3 facing = meter->happinessMeter->forward();
    EXPECT_NEAR(facing.x, 1.0f, 1e-4f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-4f) << "turned along the camera's view flattened to the ground";
    // The main loop must set it again each frame.
    meter->OnUpdate(0.016f);
    // The first update used up the creature, so a second one without SetPony hides the meter.
    EXPECT_FALSE(meter->happinessMeter->activeFlag());
    // Looking straight down there is no direction to face: the last one stays.
    camObject->SetRotation(Math::Euler(90, 0, 0));
    // The creature has to be set again, or this update would only hide the meter and never reach
    // the facing step.
    meter->SetPony(c);
    meter->OnUpdate(0.016f);
    EXPECT_NEAR(meter->happinessMeter->forward().x, 1.0f, 1e-4f);
}

TEST_F(MeterTest, TheChatMeterOnlyRefreshesWhileACreatureIsSet) {
    AIHappiness* meter = Meter(false);
    meter->OnUpdate(0.016f);
    EXPECT_TRUE(meter->happinessMeter->activeFlag()) << "the chat screen shows or hides it";
    // The test never writes fillAmount, so 1.0 is the image's starting value and shows that the
    // update left it alone.
    EXPECT_FLOAT_EQ(meter->fillBar->fillAmount, 1.0f) << "nothing set: untouched";
    VmAIController* c = Creature(1.0f, {0, 0, 0});
    meter->SetPony(c);
    meter->OnUpdate(0.016f);
    EXPECT_EQ(Faces(*meter), (std::vector<bool>{false, false, false, false, true}));
    // Only the creature's record changes, with no new SetPony call, so the next update must read
    // happiness afresh rather than reuse a stored value.
    c->creature->happiness = 0.0f;
    meter->OnUpdate(0.016f);
    EXPECT_EQ(Faces(*meter), (std::vector<bool>{true, false, false, false, false})) << "it keeps its creature";
    // The creature stands at the origin, so a meter that floated would be at height 2 by now.
    EXPECT_EQ(meter->happinessMeter->position(), Vector3(0)) << "it does not float";
}

// ---- the creature menu, with the real player

class MenuTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        box = VmMessageBoxTemplate::Create();
        MakeFlatWorld(0, 14);
        BuildPlayer({.hud = true});
        rig.body->SetPosition({0, 15.05f, 0});
        SceneObject* o = host->scene().CreateObject("GameManager");
        gm = o->CreateComponent<GameManager>();
        gm->playerController = rig.player;
        menu = o->CreateComponent<PonyMenu>();
        menu->gameManager = gm;
        // Records the requested video ids instead of playing anything. The reward does not follow
        // by itself; a test has to raise it through the ads facade.
        menu->showVideo = [this](const std::string& id) { videos.push_back(id); };
        menu->dismountButton = host->scene().CreateObject("Dismount");
        menu->fireButton = host->scene().CreateObject("Fire");
        // New objects start active, so both buttons are switched off first. A button found on
        // after MountPony was therefore turned on by it.
        menu->dismountButton->SetActive(false);
        menu->fireButton->SetActive(false);
    }
    // Creates a new creature of the chosen controller type and makes it the current target.
    // Earlier creatures stay in the scene, so a test can keep a pointer to one while another is
    // the target.
    template <class T>
    VmAIController* Target(float happiness, bool wasFullyHappy) {
        auto* c = host->scene().CreateObject("Creature")->CreateComponent<T>();
        c->creature = std::make_shared<Creature>();
        c->creature->happiness = happiness;
        // The flag is set by hand, independent of happiness, so a case can describe a creature
        // that was once full and has since dropped to 0.6.
        c->creature->HasBeenMaxHappiness = wasFullyHappy;
        gm->targetAIController = c;
        return c;
    }

    VmMessageBox* box = nullptr;
    GameManager* gm = nullptr;
    PonyMenu* menu = nullptr;
    std::vector<std::string> videos;
};

TEST_F(MenuTest, MountingNeedsAHappyEnoughTarget) {
    const struct {
        float happiness;
        bool wasFullyHappy;
        bool dragon;
        // A creature that was never full needs full happiness: 0.99 fails and 1.0 mounts. One that
        // was full before may drop some way: 0.6 still mounts, 0.49 does not.
        bool mounts;
    } cases[] = {{0.0f, false, true, false}, {0.99f, false, true, false}, {0.6f, true, true, true},
                 {0.49f, true, false, false}, {1.0f, false, false, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.happiness << (k.wasFullyHappy ? " after full happiness" : "")
                                        << (k.dragon ? " dragon" : " pony"));
        VmAIController* c = k.dragon ? Target<VmDragonController>(k.happiness, k.wasFullyHappy)
                                     : Target<VmPonyController>(k.happiness, k.wasFullyHappy);
        menu->MountPony();
        EXPECT_EQ(rig.player->vmPony.Get() == c, k.mounts);
        EXPECT_EQ(menu->dismountButton->activeFlag(), k.mounts);
        // Fire belongs to dragons only, so the pony at 1.0 mounts with the dismount button shown
        // and the fire button still hidden.
        EXPECT_EQ(menu->fireButton->activeFlag(), k.mounts && k.dragon);
        // Undoes the mount and both buttons, so that the next case cannot pass or fail on what
        // this one left behind.
        rig.player->Dismount();
        menu->dismountButton->SetActive(false);
        menu->fireButton->SetActive(false);
    }
    gm->targetAIController = nullptr;
    menu->MountPony();
    EXPECT_EQ(rig.player->vmPony.Get(), nullptr) << "no target, nothing to mount";
}

TEST_F(MenuTest, TheLoveOfferStopsTheCreatureAndItsVideoMakesItFullyHappy) {
    VmAIController* asked = nullptr;
    // The order matters: ADVERT comes last, so asked leaves the loop pointing at the creature
    // whose video was accepted, and the reward checks below rely on that.
    for (VmMsgBoxResponse answer : {VmMsgBoxResponse::NO, VmMsgBoxResponse::ADVERT}) {
        VmAIController* c = Target<VmDragonController>(0.2f, false);
        asked = c;
        menu->LoveButton();
        Frames(1);
        EXPECT_TRUE(c->Chatting) << "it waits for the answer";
        ASSERT_TRUE(box->m_CurrentMessage.has_value());
        // The title means "Dragon's happiness", and the message asks whether to watch a video to
        // fill it.
        EXPECT_EQ(box->m_CurrentMessage->Title, "龙的幸福度");
        EXPECT_EQ(box->m_CurrentMessage->Message, "观看视频可以升满龙的幸福度?");
        EXPECT_EQ(box->m_CurrentMessage->MsgType, VmMsgBoxType::ADVERT);
        if (answer == VmMsgBoxResponse::NO) box->ButtonNo_OnClick();
        else box->ButtonAdvert_OnClick();
        Frames(1);
        EXPECT_FALSE(c->Chatting);
    }
    EXPECT_EQ(videos, std::vector<std::string>{"Love"}) << "only the video answer asks for one";

    VideoAdsManager* facade = PluginInterface::VideoAdsInstance();
    ASSERT_NE(facade, nullptr);
    // Another creature is the target when the reward comes: the one asked gets it.
    VmAIController* other = Target<VmDragonController>(0.2f, false);
    // The event carries the id of the video that was watched, so a listener must ignore ids other
    // than its own.
    facade->OnVideoWatched.Invoke("Fly");
    EXPECT_FLOAT_EQ(asked->creature->happiness, 0.2f) << "another video's reward";
    facade->OnVideoWatched.Invoke("Love");
    EXPECT_FLOAT_EQ(asked->creature->happiness, 1.0f);
    EXPECT_TRUE(asked->creature->CanMount());
    EXPECT_FLOAT_EQ(other->creature->happiness, 0.2f);
    // With the asked creature's reward spent, a later one goes to the target.
    facade->OnVideoWatched.Invoke("Love");
    // The first "Love" reward cleared the remembered creature, so this one falls back to the
    // current target, which is other.
    EXPECT_FLOAT_EQ(other->creature->happiness, 1.0f);
}

// ---- the ambient wanderer

TEST_F(MeterTest, TheWandererWalksForwardDownwardAndTurnsEveryFewSeconds) {
    Random::Seed(77);
    // Draws the two values the component will draw, in the same order: first the seconds between
    // turns, then the turn in degrees. Seeding again below replays them, so another random draw
    // placed between the seed and the component would shift both.
    const int total = Random::RangeInclusive(2, 3);
    const int turn = Random::RangeInclusive(-120, 119);
    Random::Seed(77);
    SceneObject* o = host->scene().CreateObject("Wanderer");
    o->SetPosition({0, 50, 0});
    o->CreateComponent<CharacterBody>();
    auto* w = o->CreateComponent<AIMoveUseCharacter>();
    EXPECT_EQ(w->m_timeTotal, total);
    w->Step(0.5f);
    // Half a second moves it 1 unit forward and 1 down, a speed of 2 units a second on each axis.
    EXPECT_NEAR(o->position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(o->position().y, 49.0f, 1e-3f);
    // Brings the elapsed time to exactly the drawn total, for example 0.5 + 1.5 when it is 2,
    // which triggers the turn and sets the counter back to zero.
    w->Step(static_cast<float>(total) - 0.5f);
    EXPECT_EQ(w->m_timeCounter, 0.0f);
    const Vector3 f = o->forward();
    // It began facing +z, where this angle is 0, so the heading now equals the drawn turn. The
    // factor converts radians to degrees.
    EXPECT_NEAR(std::atan2(f.x, f.z) * 57.29578f, static_cast<float>(turn), 1e-2f);
    const Vector3 before = o->position();
    w->isDown = true;
    w->Step(1.0f);
    EXPECT_EQ(o->position(), before) << "no movement while down";
}

}  // namespace
}  // namespace emberloft::test
