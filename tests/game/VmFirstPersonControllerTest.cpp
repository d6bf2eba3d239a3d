// The walking controller on a small real world: walking, the automatic jump, flying,
// hovering over unbuilt columns, the fall reset, the water filters, disabled controls,
// ladders, pushing, and the look.
#include <gtest/gtest.h>

#include <cmath>

#include "content/PlayerRig.h"
#include "game/PlayerController.h"
#include "game/VmFirstPersonController.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CameraFilters.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "support/PlayerFixture.h"
#include "ui/SettingsController.h"

namespace emberloft::test {
namespace {

// Ground cells y = 0..14: the surface is at 14.5 and a body standing on it is at about 15,
// above the water line (10), below which the body swims wherever it is.
constexpr int kGroundTop = 14;
constexpr float kStandY = 15.0f;
// For the water cases: ground up to 4 and water up to the line.
constexpr int kSeaFloorTop = 4;

class WalkerTest : public PlayerWorldTest {
protected:
    void TearDown() override {
        host->input().SetAxis("Vertical", 0);
        host->input().SetAxis("Horizontal", 0);
        PlayerWorldTest::TearDown();
    }

    /// Builds the player and puts it at pos once its creation step has run.
    void Spawn(const Vector3& pos) {
        BuildPlayer();
        Teleport(pos);
    }
    void Teleport(const Vector3& pos) { rig.body->SetPosition(pos); }
    Vector3 Pos() const { return rig.body->position(); }
    VmFirstPersonController& W() { return *rig.walker; }
    bool Grounded() const { return rig.character->isGrounded(); }
    /// Runs frames and returns the highest body y seen.
    float FramesTrackingTop(int n) {
        float top = Pos().y;
        for (int i = 0; i < n; ++i) {
            Frames(1);
            top = std::max(top, Pos().y);
        }
        return top;
    }
    void Settle() { Frames(30); }
};

TEST_F(WalkerTest, WalkingForwardMovesAlongTheBodyAndStaysGrounded) {
    MakeFlatWorld(1, kGroundTop);
    Spawn({0, kStandY + 0.1f, -5});
    Settle();
    ASSERT_TRUE(Grounded());
    const Vector3 start = Pos();
    host->input().SetAxis("Vertical", 1);
    bool alwaysGrounded = true;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        alwaysGrounded = alwaysGrounded && Grounded();
    }
    const Vector3 end = Pos();
    // One second at walkSpeed 5 straight ahead (+z for an unturned body).
    EXPECT_NEAR(end.z - start.z, 5.0f, 0.5f);
    EXPECT_NEAR(end.x, start.x, 0.01f);
    EXPECT_NEAR(end.y, start.y, 0.05f);
    EXPECT_TRUE(alwaysGrounded);
    EXPECT_FLOAT_EQ(W().moveRequestSpeed, 5.0f);
    EXPECT_TRUE(sounds->AnyWalkPlaying());

    host->input().SetAxis("Vertical", 0);
    Frames(3);
    EXPECT_FALSE(sounds->AnyWalkPlaying());
}

TEST_F(WalkerTest, MountedSpeedIsTheRunSpeed) {
    MakeFlatWorld(1, kGroundTop);
    Spawn({0, kStandY + 0.1f, -8});
    Settle();
    W().mounted = true;
    const float z0 = Pos().z;
    host->input().SetAxis("Vertical", 1);
    Frames(30);
    EXPECT_FLOAT_EQ(W().moveRequestSpeed, 15.0f);
    EXPECT_NEAR(Pos().z - z0, 7.5f, 0.8f);
}

struct ObstacleCase {
    const char* name;
    int height;        // blocks stacked on the ground in front of the player
    bool expectJump;
};

class AutomaticJumpTest : public WalkerTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(AutomaticJumpTest, ALowStepIsClimbedAndAHighWallIsNot) {
    const ObstacleCase& c = GetParam();
    MakeFlatWorld(1, kGroundTop);
    for (int x = -3; x <= 3; ++x)
        for (int h = 1; h <= c.height; ++h)
            for (int z = 2; z <= 9; ++z) Put(x, kGroundTop + h, z, std::make_shared<Block>());
    Rebuild();
    Spawn({0, kStandY + 0.1f, 0});
    Settle();
    host->input().SetAxis("Vertical", 1);
    bool jumped = false;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        jumped = jumped || W().jumping;
    }
    EXPECT_EQ(jumped, c.expectJump) << c.name;
    if (c.expectJump) {
        // On top of the step, past its front edge.
        EXPECT_NEAR(Pos().y, kStandY + 1.0f, 0.1f);
        EXPECT_GT(Pos().z, 2.0f);
    } else {
        // Stopped at the wall's face (z = 1.5) by the body's radius.
        EXPECT_NEAR(Pos().y, kStandY, 0.1f);
        EXPECT_LT(Pos().z, 1.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, AutomaticJumpTest,
                         ::testing::Values(ObstacleCase{"one-block step", 1, true},
                                           ObstacleCase{"two-block wall", 2, false}),
                         [](const auto& test) { return std::string(test.param.height == 1 ? "Step" : "Wall"); });

TEST_F(WalkerTest, NoAutomaticJumpWithoutForwardInput) {
    MakeFlatWorld(1, kGroundTop);
    for (int x = -3; x <= 3; ++x) Put(x, kGroundTop + 1, 1, std::make_shared<Block>());
    Rebuild();
    Spawn({0, kStandY + 0.1f, 0});
    Settle();
    Frames(30);
    EXPECT_FALSE(W().jumpRequest);
    EXPECT_FALSE(W().jumping);
}

TEST_F(WalkerTest, JumpButtonJumpsOnceUntilLanding) {
    MakeFlatWorld(1, kGroundTop);
    Spawn({0, kStandY + 0.1f, 0});
    Settle();
    sounds->StopAll();
    Press("Jump");
    const float top = FramesTrackingTop(30);
    Release("Jump");
    // jumpSpeed 7 against twice the gravity reaches about 7² / (2 · 19.62) = 1.25 up.
    EXPECT_NEAR(top - kStandY, 1.25f, 0.15f);
    EXPECT_TRUE(W().jumping);
    Frames(60);
    EXPECT_FALSE(W().jumping);
    EXPECT_TRUE(Grounded());
    EXPECT_EQ(sounds->Playing(sounds->land), 1);
}

// A press while a jump is in the air is not kept for the landing.
TEST_F(WalkerTest, AJumpPressedInMidAirDoesNotFireOnLanding) {
    MakeFlatWorld(1, kGroundTop);
    Spawn({0, kStandY + 0.1f, 0});
    Settle();
    Press("Jump");
    Frames(1);
    Release("Jump");
    Frames(10);
    ASSERT_FALSE(Grounded());
    ASSERT_TRUE(W().jumping);
    Press("Jump");
    Frames(1);
    Release("Jump");
    for (int i = 0; i < 120 && !Grounded(); ++i) Frames(1);
    ASSERT_TRUE(Grounded());
    EXPECT_LT(FramesTrackingTop(60) - kStandY, 0.1f) << "a second jump followed the landing";
    EXPECT_FALSE(W().jumping);
}

// Swimming within a unit of the surface a jump leaps (jumpSpeed, plus the three a held
// Jump adds); deeper down a held Jump only rises.
TEST_F(WalkerTest, ASwimmerLeapsOnlyNearTheSurface) {
    struct Case {
        float y;
        bool leaps;
    } cases[] = {{9.5f, true}, {9.1f, true}, {8.5f, false}, {6.0f, false}};
    MakeFlatWorld(1, kSeaFloorTop, 10);
    Spawn({0, 20, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        Teleport({0, c.y, 0});
        Frames(2);
        ASSERT_TRUE(W().swim);
        W().jumping = false;
        W().jumpRequest = false;
        Press("Jump");
        float most = -1e9f;
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            most = std::max(most, W().moveDir.y);
        }
        EXPECT_EQ(W().jumping, c.leaps);
        EXPECT_FLOAT_EQ(most, c.leaps ? W().jumpSpeed + 3.0f : 3.0f);
        Release("Jump");
        Frames(1);
    }
}

TEST_F(WalkerTest, FlyingFollowsTheCameraAndJumpAddsThreeUpward) {
    MakeFlatWorld(1, kGroundTop);
    Spawn({0, 30, 0});
    W().fly = true;
    W().mouseLook.m_CameraTargetRot = Math::Euler(45, 0, 0);  // pitched down
    Frames(2);
    const float y0 = Pos().y;
    host->input().SetAxis("Vertical", 1);
    Frames(30);
    // Half a second at 5 along a 45° downward look.
    EXPECT_NEAR(Pos().y - y0, -5.0f * std::sqrt(0.5f) * 0.5f, 0.25f);
    EXPECT_NEAR(W().moveDir.y, -5.0f * std::sqrt(0.5f), 0.01f);

    host->input().SetAxis("Vertical", 0);
    Press("Jump");
    Frames(2);
    const float y1 = Pos().y;
    Frames(30);
    Release("Jump");
    EXPECT_FLOAT_EQ(W().moveDir.y, 3.0f);
    EXPECT_NEAR(Pos().y - y1, 1.5f, 0.15f);
}

TEST_F(WalkerTest, NothingBelowKeepsTheHeightUntilAColliderExists) {
    MakeFlatWorld(0, kGroundTop);
    // Far from the only chunk: no collider anywhere below.
    Spawn({55, 40, 55});
    EXPECT_TRUE(W().NothingBelow());
    Frames(60);
    EXPECT_FLOAT_EQ(Pos().y, 40.0f);
    EXPECT_FLOAT_EQ(W().moveDir.y, 0.0f);

    // The chunk below is built: the body falls onto it.
    VmVoxel::Chunk* c = world->CreateChunk(50, 0, 50);
    ASSERT_NE(c, nullptr);
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z)
            for (int y = 0; y <= kGroundTop; ++y) Put(50 + x, y, 50 + z, std::make_shared<Block>());
    Rebuild();
    EXPECT_FALSE(W().NothingBelow());
    Frames(120);
    EXPECT_NEAR(Pos().y, kStandY, 0.1f);
    EXPECT_TRUE(Grounded());
}

TEST_F(WalkerTest, FallingBelowZeroPutsTheBodyAtFiftyThreeFurtherAlongZ) {
    MakeFlatWorld(0, kGroundTop);
    Spawn({200, -2, 7});
    Frames(3);
    const Vector3 p = Pos();
    EXPECT_FLOAT_EQ(p.x, 200.0f);
    EXPECT_FLOAT_EQ(p.y, 50.0f);
    EXPECT_FLOAT_EQ(p.z, 10.0f);
}

TEST_F(WalkerTest, WaterFiltersAndTheLensDropsAfterLeavingTheWater) {
    MakeFlatWorld(1, kSeaFloorTop, 10);
    Spawn({0, 20, 0});
    W().fly = true;  // no gravity: the body stays where it is put
    auto* tint = rig.camera->FindComponent<TintFilter>();
    auto* light = rig.camera->FindComponent<UnderwaterLightFilter>();
    auto* drops = rig.camera->FindComponent<LensDropsFilter>();
    Frames(1);
    EXPECT_FALSE(W().swim);
    EXPECT_FALSE(tint->enabled());

    // Just under the line: swimming, but the filters wait for half a unit of depth.
    Teleport({0, 9.8f, 0});
    Frames(1);
    EXPECT_TRUE(W().swim);
    EXPECT_FALSE(tint->enabled());
    EXPECT_FALSE(W().wasInWater);

    Teleport({0, 8, 0});
    Frames(1);
    EXPECT_TRUE(W().swim);
    EXPECT_TRUE(tint->enabled());
    EXPECT_TRUE(light->enabled());
    EXPECT_FALSE(drops->enabled());
    EXPECT_TRUE(W().wasInWater);
    EXPECT_EQ(sounds->Playing(sounds->enterWater), 1);

    Teleport({0, 12, 0});
    Frames(1);
    EXPECT_FALSE(W().swim);
    EXPECT_FALSE(tint->enabled());
    EXPECT_FALSE(light->enabled());
    EXPECT_EQ(sounds->Playing(sounds->leaveWater), 1);
    ASSERT_TRUE(drops->enabled());
    // Started at 4; the fade's first step (30 per second) ran with it.
    EXPECT_NEAR(drops->Distortion, 4.0f + 30.0f / 60.0f, 1e-3f);

    Frames(90);  // 1.5 s: still drying
    EXPECT_TRUE(drops->enabled());
    EXPECT_LT(drops->Distortion, 60.0f);

    Frames(30);  // past 1.87 s: dry
    EXPECT_FALSE(drops->enabled());
    EXPECT_GE(drops->Distortion, 60.0f);
    EXPECT_LT(drops->Distortion, 60.5f);
}

TEST_F(WalkerTest, ReEnteringTheWaterHidesTheDropsAndLeavingAgainRestartsThem) {
    MakeFlatWorld(1, kSeaFloorTop, 10);
    Spawn({0, 8, 0});
    W().fly = true;
    auto* drops = rig.camera->FindComponent<LensDropsFilter>();
    Frames(1);
    Teleport({0, 12, 0});
    Frames(60);
    EXPECT_GT(drops->Distortion, 30.0f);
    Teleport({0, 8, 0});
    Frames(1);
    EXPECT_FALSE(drops->enabled());
    Teleport({0, 12, 0});
    Frames(1);
    EXPECT_TRUE(drops->enabled());
    EXPECT_NEAR(drops->Distortion, 4.5f, 1e-3f);
}

TEST_F(WalkerTest, DisabledControlsClearTheWishWhileGravityStillApplies) {
    MakeFlatWorld(1, kGroundTop);
    Spawn({0, kStandY + 0.1f, -5});
    Settle();
    host->input().SetAxis("Vertical", 1);
    Frames(10);
    ASSERT_FLOAT_EQ(W().moveRequestSpeed, 5.0f);

    W().controlsEnabled = false;
    Teleport({0, kStandY + 7, Pos().z});
    const Vector3 before = Pos();
    Frames(2);  // at least one physics step
    EXPECT_FLOAT_EQ(W().moveRequestSpeed, 0.0f);
    EXPECT_EQ(W().moveRequest, Vector3(0));
    EXPECT_NEAR(Pos().z, before.z, 1e-4f);
    EXPECT_LT(W().moveDir.y, 0.0f);
    EXPECT_LT(Pos().y, before.y);
    Frames(60);
    EXPECT_NEAR(Pos().y, kStandY, 0.1f);
}

TEST_F(WalkerTest, WithoutFocusNeitherLookNorMoveInputIsTaken) {
    MakeFlatWorld(1, kGroundTop);
    Spawn({0, kStandY + 0.1f, 0});
    Settle();
    host->SetFocused(false);
    host->input().SetAxis("Vertical", 1);
    host->input().SetAxis("Mouse X", 1);
    const Vector3 p = Pos();
    const Quaternion r = rig.body->localRotation();
    Frames(20);
    host->input().SetAxis("Mouse X", 0);
    EXPECT_NEAR(Math::Distance(Pos(), p), 0.0f, 0.02f);
    EXPECT_EQ(rig.body->localRotation(), r);
    host->SetFocused(true);
    Frames(20);
    EXPECT_GT(Pos().z, p.z + 1.0f);
}

TEST_F(WalkerTest, ATextFieldWithFocusKeepsMovesAndJumpsFromTheBody) {
    MakeFlatWorld(1, kGroundTop);
    Spawn({0, kStandY + 0.1f, 0});
    Settle();
    RectTransform* canvas = RectTransform::CreateObject("Canvas", static_cast<SceneObject*>(nullptr));
    canvas->sceneObject()->CreateComponent<Canvas>();
    auto* field = RectTransform::CreateObject("Chat", canvas)->sceneObject()->CreateComponent<InputField>();
    UiInput::Focus(field);
    ASSERT_TRUE(UiInput::AnyInputFieldFocused());
    const Vector3 p = Pos();
    host->input().SetAxis("Vertical", 1);
    Press("Jump");
    Frames(20);
    Release("Jump");
    EXPECT_FALSE(W().jumpRequest);
    EXPECT_FALSE(W().jumping);
    EXPECT_NEAR(Math::Distance(Pos(), p), 0.0f, 0.02f);
    UiInput::ClearFocus();
    Frames(20);
    EXPECT_GT(Pos().z, p.z + 1.0f);
}

TEST_F(WalkerTest, ALadderInFrontCarriesTheBodyUp) {
    MakeFlatWorld(1, kGroundTop);
    SceneObject* ladder = host->scene().CreateObject("Ladder");
    ladder->SetLayer(kLadderLayer);
    ladder->SetPosition({0, kStandY + 4, 0.5f});
    ladder->CreateComponent<BoxCollider>()->size = {1, 10, 0.1f};
    Spawn({0, kStandY + 0.1f, 0});
    Settle();
    EXPECT_TRUE(W().OnLadder());
    const float y0 = Pos().y;
    host->input().SetAxis("Vertical", 1);
    Frames(30);
    EXPECT_NEAR(Pos().y - y0, 2.5f, 0.3f);
    EXPECT_NEAR(Pos().z, 0.0f, 0.05f);
}

TEST_F(WalkerTest, PlantsAndDoorsDoNotStopTheBody) {
    MakeFlatWorld(1, kGroundTop);
    // A non-walkable part of the block world (as a chunk's plant collider is) across the way.
    SceneObject* plants = host->scene().CreateObject("Plants");
    plants->SetLayer(kNoWalkLayer);
    plants->SetPosition({0, kGroundTop + 1.0f, 2});
    plants->CreateComponent<BoxCollider>()->size = {5, 1, 1};
    Spawn({0, kStandY + 0.1f, 0});
    Settle();
    host->input().SetAxis("Vertical", 1);
    bool jumped = false;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        jumped = jumped || W().jumping;
    }
    EXPECT_GT(Pos().z, 4.0f);
    EXPECT_NEAR(Pos().y, kStandY, 0.05f);
    EXPECT_FALSE(jumped);
}

TEST_F(WalkerTest, WalkingIntoARigidBodyPushesIt) {
    MakeFlatWorld(1, kGroundTop);
    SceneObject* crate = host->scene().CreateObject("Crate");
    crate->SetPosition({0, kGroundTop + 0.95f, 1.5f});
    crate->CreateComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
    auto* body = crate->CreateComponent<Rigidbody>();
    body->mass = 1.0f;
    Spawn({0, kStandY + 0.1f, -1});
    Settle();
    host->input().SetAxis("Vertical", 1);
    Frames(40);
    EXPECT_GT(crate->position().z, 1.6f);
}

TEST_F(WalkerTest, AKinematicBodyIsNotPushed) {
    MakeFlatWorld(1, kGroundTop);
    SceneObject* crate = host->scene().CreateObject("Crate");
    crate->SetPosition({0, kGroundTop + 0.95f, 1.5f});
    crate->CreateComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
    crate->CreateComponent<Rigidbody>()->isKinematic = true;
    Spawn({0, kStandY + 0.1f, -1});
    Settle();
    host->input().SetAxis("Vertical", 1);
    Frames(40);
    EXPECT_FLOAT_EQ(crate->position().z, 1.5f);
}

// --- look

struct LookCase {
    const char* name;
    float mouseX, mouseY;
    int frames;
    float bodyYaw;      // expected, degrees
    float cameraPitch;  // expected, degrees (positive looks down)
};

class LookTest : public WalkerTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookTest, LookInputTurnsBodyAndCamera) {
    const LookCase& c = GetParam();
    MakeFlatWorld(0, kGroundTop);
    Spawn({0, 40, 0});
    W().fly = true;
    host->input().SetAxis("Mouse X", c.mouseX);
    host->input().SetAxis("Mouse Y", c.mouseY);
    Frames(c.frames);
    host->input().SetAxis("Mouse X", 0);
    host->input().SetAxis("Mouse Y", 0);
    const float yaw = Math::AngleDiff(0, rig.body->localEulerAngles().y);
    const float pitch = Math::AngleDiff(0, rig.camera->localEulerAngles().x);
    EXPECT_NEAR(yaw, c.bodyYaw, 0.05f) << c.name;
    EXPECT_NEAR(pitch, c.cameraPitch, 0.05f) << c.name;
    // The holder carries no rotation of its own outside the headset mode.
    EXPECT_EQ(rig.camHolder->localRotation(), Quaternion(1, 0, 0, 0));
}

// Sensitivity 2: yaw 3 × 2 = 6° and pitch 2 × 2 = 4° per unit of input per frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookTest,
    ::testing::Values(LookCase{"yaw right", 1, 0, 5, 30, 0}, LookCase{"yaw left", -0.5f, 0, 4, -12, 0},
                      LookCase{"look up", 0, 1, 5, 0, -20}, LookCase{"look down", 0, -1, 5, 0, 20},
                      LookCase{"clamped down", 0, -5, 6, 0, 90}, LookCase{"clamped up", 0, 5, 6, 0, -90}),
    [](const auto& test) {
        std::string n = test.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(WalkerTest, TheHeadsetTurnsTheBodyWithTheHead) {
    MakeFlatWorld(0, kGroundTop);
    Spawn({0, 40, 0});
    W().fly = true;
    rig.camera->SetLocalRotation(Math::Euler(20, 0, 0));
    host->SetVrEnabled(true);
    Frames(1);
    // First step: the camera is levelled, nothing else.
    EXPECT_TRUE(W().mouseLook.xrPreviousEnabled);
    EXPECT_EQ(rig.camera->localRotation(), Quaternion(1, 0, 0, 0));

    rig.camera->SetLocalRotation(Math::Euler(0, 30, 0));  // the headset turned the head
    Frames(1);
    EXPECT_NEAR(Math::AngleDiff(0, rig.body->localEulerAngles().y), 30.0f, 0.05f);
    EXPECT_NEAR(Math::AngleDiff(0, rig.camHolder->localEulerAngles().y), -30.0f, 0.05f);
    // Looking straight ahead along the head's direction in the world.
    EXPECT_NEAR(Math::AngleDiff(0, rig.camera->eulerAngles().y), 30.0f, 0.05f);

    // The headset walks forward on its own, at 0.6 of the speed.
    Frames(2);
    EXPECT_FLOAT_EQ(W().moveRequestSpeed, 3.0f);
    host->SetVrEnabled(false);
    Frames(1);
    EXPECT_FALSE(W().mouseLook.xrPreviousEnabled);
}

TEST(MouseLookClamp, PitchBeyondTheLimitsIsBroughtBack) {
    MouseLook look;
    struct Case {
        float pitch, expected;
    } cases[] = {{0, 0}, {45, 45}, {89, 89}, {-60, -60}};
    for (const Case& c : cases) {
        const Quaternion q = look.ClampRotationAroundXAxis(Math::Euler(c.pitch, 0, 0));
        EXPECT_NEAR(Math::AngleDiff(0, Math::EulerAngles(glm::normalize(q)).x), c.expected, 0.01f) << c.pitch;
    }
    look.MinimumX = -30;
    look.MaximumX = 40;
    EXPECT_NEAR(Math::EulerAngles(glm::normalize(look.ClampRotationAroundXAxis(Math::Euler(60, 0, 0)))).x, 40.0f, 0.01f);
    EXPECT_NEAR(Math::AngleDiff(0, Math::EulerAngles(glm::normalize(look.ClampRotationAroundXAxis(Math::Euler(-50, 0, 0)))).x),
                -30.0f, 0.01f);
}

}  // namespace
}  // namespace emberloft::test
