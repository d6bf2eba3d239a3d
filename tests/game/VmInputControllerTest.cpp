// The input step on a small real world: digging (water at the line, air elsewhere),
// placing (refused into the player, onto a pony; ahead onto a dragon), fire shots every
// half second, the aiming ray through the player's own body, dismount, fly and reset.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "blocks/BlockFire.h"
#include "blocks/BlockObj.h"
#include "blocks/BlockWood.h"
#include "content/PlayerRig.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/VmDragonController.h"
#include "game/VmFirstPersonController.h"
#include "game/VmInputController.h"
#include "game/VmPonyController.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/RayHit.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "support/PlayerFixture.h"
#include "world/BlockAir.h"

namespace emberloft::test {
namespace {

class InputTest : public PlayerWorldTest {
protected:
    /// A flat world with its surface at groundTop + 0.5 and the player standing at the
    /// origin, facing north with the camera pitched by `pitch` degrees (positive: down).
    void Stand(int groundTop, float pitch) {
        ground = groundTop;
        MakeFlatWorld(1, groundTop);
        BuildPlayer();
        rig.body->SetPosition({0, static_cast<float>(groundTop) + 1.05f, 0});
        Look(pitch);
        Frames(20);
        ASSERT_TRUE(rig.character->isGrounded());
        sounds->StopAll();
    }
    void Look(float pitch) { rig.walker->mouseLook.m_CameraTargetRot = Math::Euler(pitch, 0, 0); }
    /// A catalog entry of this kind, equipped.
    BlockObj* Equip(BlockObj::BlockType type) {
        auto* entry = host->scene().CreateObject("Entry")->CreateComponent<BlockObj>();
        entry->type = type;
        rig.player->SetEquippedBlock(entry);
        return entry;
    }
    void Tap(const std::string& button) {
        Press(button);
        Frames(1);
        Release(button);
        Frames(1);
    }
    /// Rebuilds the chunk colliders after direct cell writes.
    void Wall(int z, int fromY, int toY) {
        for (int x = -2; x <= 2; ++x)
            for (int y = fromY; y <= toY; ++y) Put(x, y, z, std::make_shared<Block>());
        Rebuild();
    }

    int ground = 0;
};

// --- dig

struct DigCase {
    const char* name;
    int groundTop;
    const char* left;
};

class DigTest : public InputTest, public ::testing::WithParamInterface<DigCase> {};

TEST_P(DigTest, DiggingLeavesWaterAtTheLineAndAirElsewhere) {
    const DigCase& c = GetParam();
    Stand(c.groundTop, 45);
    Tap("Dig");
    // The eye is 1.6 above the feet: a 45° look meets the ground 1.6 ahead, in cell z = 2.
    const WorldPos cell{0, c.groundTop, 2};
    ASSERT_TRUE(rig.input->lastDigCell.has_value());
    EXPECT_EQ(*rig.input->lastDigCell, cell);
    EXPECT_EQ(KindAt(cell.x, cell.y, cell.z), c.left) << c.name;
    EXPECT_EQ(sounds->Playing(sounds->remove), 1);
    // Its neighbours are untouched.
    EXPECT_EQ(KindAt(0, c.groundTop, 3), "Block");
    EXPECT_EQ(KindAt(0, c.groundTop - 1, 2), "Block");
}

INSTANTIATE_TEST_SUITE_P(Cells, DigTest,
                         ::testing::Values(DigCase{"WaterLine", 10, "BlockWater"}, DigCase{"Land", 14, "BlockAir"},
                                           DigCase{"AboveTheLine", 11, "BlockAir"},
                                           DigCase{"LandBelowTheLine", 9, "BlockAir"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(InputTest, DiggingTheSkyDoesNothingAndIsSilent) {
    Stand(14, -60);
    Tap("Dig");
    EXPECT_FALSE(rig.input->lastDigCell.has_value());
    EXPECT_EQ(sounds->Playing(sounds->remove), 0);
}

TEST_F(InputTest, TheArmSwingsOnDigEvenWhenNothingIsHit) {
    Stand(14, -60);
    const Quaternion rest = rig.arm->localRotation();
    Press("Dig");
    Frames(6);
    Release("Dig");
    EXPECT_NE(rig.arm->localRotation(), rest);
    Frames(30);
    EXPECT_EQ(rig.arm->localRotation(), rest);
}

// --- place

TEST_F(InputTest, PlacingPutsTheEquippedKindInFrontOfTheHitFace) {
    Stand(14, 0);
    Wall(2, 15, 16);
    Equip(BlockObj::BlockType::Wood);
    Tap("Place");
    // The look meets the wall's south face at eye height (16.1): the cell in front of it.
    EXPECT_EQ(KindAt(0, 16, 1), "BlockWood");
    EXPECT_EQ(sounds->Playing(sounds->place), 1);
    ASSERT_TRUE(rig.input->lastPlaceCell.has_value());
    EXPECT_EQ(*rig.input->lastPlaceCell, (WorldPos{0, 16, 1}));
}

TEST_F(InputTest, WithNothingEquippedPlacingWritesAir) {
    Stand(14, 0);
    Wall(2, 15, 16);
    Tap("Place");
    EXPECT_EQ(KindAt(0, 16, 1), "BlockAir");
    EXPECT_EQ(sounds->Playing(sounds->place), 1);
}

struct RefusedCase {
    const char* name;
    float pitch;
    int wallZ;        // 0: no wall
    WorldPos cell;    // where the block would have gone
};

class RefusedPlaceTest : public InputTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPlaceTest, ABlockIsNeverPlacedIntoThePlayerButTheSoundPlays) {
    const RefusedCase& c = GetParam();
    Stand(14, c.pitch);
    if (c.wallZ) Wall(c.wallZ, 15, 16);
    Equip(BlockObj::BlockType::Wood);
    const std::string before = KindAt(c.cell.x, c.cell.y, c.cell.z);
    Tap("Place");
    EXPECT_EQ(KindAt(c.cell.x, c.cell.y, c.cell.z), before) << c.name;
    EXPECT_FALSE(rig.input->lastPlaceCell.has_value());
    EXPECT_EQ(sounds->Playing(sounds->place), 1) << c.name;
    EXPECT_TRUE(rig.character->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RefusedPlaceTest,
    ::testing::Values(RefusedCase{"the body's own cell, looking down", 90, 0, {0, 15, 0}},
                      RefusedCase{"the head's cell, against a wall", 0, 1, {0, 16, 0}}),
    [](const auto& test) { return std::string(test.param.wallZ ? "Head" : "Feet"); });

TEST_F(InputTest, PlacingOntoAPonyIsRefusedAfterThePlaceSound) {
    Stand(14, 0);
    SceneObject* pony = host->scene().CreateObject("Pony");
    pony->SetPosition({0, 16, 2.5f});
    pony->CreateComponent<BoxCollider>()->size = {1, 1, 1};
    pony->CreateComponent<VmPonyController>();
    Equip(BlockObj::BlockType::Wood);
    Tap("Place");
    EXPECT_EQ(sounds->Playing(sounds->place), 1);
    EXPECT_FALSE(rig.input->lastPlaceCell.has_value());
    EXPECT_EQ(KindAt(0, 16, 1), "empty");
}

TEST_F(InputTest, PlacingOntoADragonGoesAheadLikeAnyOtherHit) {
    Stand(14, 0);
    // A dragon standing in a chunk's hierarchy, so the write finds that chunk.
    VmVoxel::Chunk* chunk = world->GetChunk(0, 16, 2);
    ASSERT_NE(chunk, nullptr);
    SceneObject* dragon = host->scene().CreateObject("Dragon", chunk->sceneObject());
    dragon->SetPosition({0, 16, 2.5f});
    dragon->CreateComponent<BoxCollider>()->size = {1, 1, 1};
    dragon->CreateComponent<VmDragonController>();
    Equip(BlockObj::BlockType::Wood);
    Tap("Place");
    EXPECT_EQ(sounds->Playing(sounds->place), 1);
    // The cell in front of the dragon's collider face at z = 2.
    EXPECT_EQ(KindAt(0, 16, 2), "BlockWood");
}

// --- the aiming ray through the player's own body

struct AimCase {
    const char* name;
    bool place;
    bool standing;
    bool expected;
};

class AimThroughBodyTest : public InputTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimThroughBodyTest, PlacingAndFireAreRefusedThroughTheStandingBody) {
    const AimCase& c = GetParam();
    Stand(14, 0);
    if (!c.standing) {
        rig.walker->fly = true;
        rig.body->SetPosition({0, 20, 0});
        Frames(3);
        ASSERT_FALSE(rig.character->isGrounded());
    }
    // A camera above the head looking down, so its ray passes through the capsule.
    SceneObject* eye = host->scene().CreateObject("Eye");
    eye->SetPosition(rig.body->position() + Vector3(0, 2.5f, 0));
    eye->SetRotation(Math::Euler(90, 0, 0));
    auto* camera = eye->CreateComponent<Camera>();
    RayHit hit;
    const bool answer = VmInputController::AimFromCamera(camera, Layers::RayLayersByDefault, 30, hit, c.place);
    EXPECT_EQ(answer, c.expected) << c.name;
    // Either way the nearest remaining hit is the ground, never the body.
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_NE(hit.sceneObject(), rig.body);
    EXPECT_NEAR(hit.point.y, 14.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AimThroughBodyTest,
                         ::testing::Values(AimCase{"dig while standing", false, true, true},
                                           AimCase{"place while standing", true, true, false},
                                           AimCase{"place while flying", true, false, true}),
                         [](const auto& test) {
                             return std::string(test.param.place ? "Place" : "Dig") +
                                    (test.param.standing ? "Standing" : "Flying");
                         });

// --- standing pressed against a block: the aim finds it, and the camera's near plane
// stays on the player's side of it (else the face would be cut away and the view
// would look into the block).

struct CloseAimCase {
    const char* name;
    float pitch;       // degrees, positive looking down
    bool ceiling;      // a roof right above the head
    WorldPos aimed;    // the cell the aim must find
};

class CloseAimTest : public InputTest, public ::testing::WithParamInterface<CloseAimCase> {};

TEST_P(CloseAimTest, TheBlockInFrontIsFoundAndNotCutByTheNearPlane) {
    const CloseAimCase& c = GetParam();
    Stand(14, c.pitch);
    // A wall whose south face is at z = 0.5, and the body walked as close as it lets.
    Wall(1, 15, 17);
    if (c.ceiling) {
        for (int x = -2; x <= 2; ++x)
            for (int z = -2; z <= 0; ++z) Put(x, 17, z, std::make_shared<Block>());
        Rebuild();
    }
    rig.body->SetPosition(rig.body->position() + Vector3(0, 0, 0.2f));
    Frames(10);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    RayHit hit;
    ASSERT_TRUE(VmInputController::AimFromCamera(camera, Layers::RayLayersByDefault, 8, hit, false));
    const Vector3 inside = hit.point - hit.normal * 0.01f;
    EXPECT_EQ((WorldPos{static_cast<int>(std::lround(inside.x)), static_cast<int>(std::lround(inside.y)),
                        static_cast<int>(std::lround(inside.z))}),
              c.aimed);
    // The near plane's corners and centre, in the world, are all in open cells.
    const Matrix4 inv = glm::inverse(camera->ProjectionMatrix() * camera->ViewMatrix());
    for (Vector2 ndc : {Vector2(-1, -1), Vector2(-1, 1), Vector2(1, 1), Vector2(1, -1), Vector2(0, 0)}) {
        const Vector4 h = inv * Vector4(ndc, -1.0f, 1.0f);
        const Vector3 p = Vector3(h) / h.w;
        SCOPED_TRACE("near-plane point " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z));
        EXPECT_EQ(KindAt(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)),
                         static_cast<int>(std::lround(p.z))),
                  "empty");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseAimTest,
                         // The eye is at y 16.1, 0.4 from the wall's face.
                         ::testing::Values(CloseAimCase{"LevelAtTheWall", 0, false, {0, 16, 1}},
                                           CloseAimCase{"DownAtTheWallFoot", 70, false, {0, 15, 1}},
                                           CloseAimCase{"DownAtTheFloorBeforeIt", 85, false, {0, 14, 0}},
                                           CloseAimCase{"UpUnderARoof", -80, true, {0, 17, 0}},
                                           CloseAimCase{"SlightlyUpAtTheWall", -30, false, {0, 16, 1}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(InputTest, AnAimAtNothingClearsTheResult) {
    Stand(14, -80);
    RayHit hit;
    hit.collider = rig.character;
    hit.distance = 3;
    EXPECT_FALSE(rig.input->RaycastForwardWithoutSelf(8, hit, false));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);
}

// --- fire

class FireTest : public InputTest {
protected:
    void Arm() {
        fireButton = host->scene().CreateObject("FireButton");
        rig.input->fireButton = fireButton;
    }
    bool Burning(int x, int y, int z) { return KindAt(x, y, z) == "BlockFire"; }
    SceneObject* fireButton = nullptr;
};

TEST_F(FireTest, HoldingFireShootsEveryHalfSecond) {
    Stand(14, 0);
    Wall(2, 15, 16);
    Put(0, 16, 2, std::make_shared<BlockWood>());
    Arm();
    Press("Fire");
    // Hold for 1.2 s, putting wood back after each shot so that every shot shows.
    int shots = 0;
    std::vector<int> shotFrames;
    for (int f = 1; f <= 72; ++f) {
        Frames(1);
        if (Burning(0, 16, 2)) {
            ++shots;
            shotFrames.push_back(f);
            Put(0, 16, 2, std::make_shared<BlockWood>());
        }
    }
    Release("Fire");
    EXPECT_EQ(shots, 2);
    ASSERT_EQ(shotFrames.size(), 2u);
    // At 0.5 s and 1.0 s (the held time counts from the first held frame).
    EXPECT_NEAR(shotFrames[0], 30, 1);
    EXPECT_NEAR(shotFrames[1], 60, 1);
}

TEST_F(FireTest, ReleasingResetsTheInterval) {
    Stand(14, 0);
    Wall(2, 15, 16);
    Put(0, 16, 2, std::make_shared<BlockWood>());
    Arm();
    Press("Fire");
    Frames(20);
    Release("Fire");
    Frames(1);
    EXPECT_FLOAT_EQ(rig.input->fireTime, 0.0f);
    Press("Fire");
    Frames(20);  // 20 + 20 frames held would have fired; the pause restarted the count
    EXPECT_FALSE(Burning(0, 16, 2));
    Frames(12);
    EXPECT_TRUE(Burning(0, 16, 2));
}

TEST_F(FireTest, AFireWrapsTheBlockItBurns) {
    Stand(14, 0);
    Wall(2, 15, 16);
    auto wood = std::make_shared<BlockWood>();
    Put(0, 16, 2, wood);
    Arm();
    Press("Fire");
    Frames(32);
    Release("Fire");
    auto fire = std::dynamic_pointer_cast<BlockFire>(At(0, 16, 2));
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->overrideBlock, wood);
}

TEST_F(FireTest, AShotSetsTheBlockAlightAndTheGameLoopBurnsItAway) {
    Stand(14, 0);
    Wall(2, 15, 16);
    Put(0, 16, 2, std::make_shared<BlockWood>());
    Rebuild();
    host->scene().CreateObject("GameManager")->CreateComponent<GameManager>();
    Arm();
    Press("Fire");
    Frames(31);
    Release("Fire");
    auto fire = std::dynamic_pointer_cast<BlockFire>(At(0, 16, 2));
    ASSERT_NE(fire, nullptr);
    Frames(2);  // the chunk's next build shows the flame and teaches the fire its cell
    EXPECT_TRUE(fire->fireObject);
    EXPECT_EQ(fire->worldPos, (WorldPos{0, 16, 2}));
    ASSERT_EQ(BlockFire::FireList().size(), 1u);
    EXPECT_EQ(BlockFire::FireList()[0], fire);
    Frames(60 * 3 + 5);
    EXPECT_EQ(KindAt(0, 16, 2), "BlockAir");
    EXPECT_TRUE(BlockFire::FireList().empty());
    EXPECT_FALSE(fire->fireObject);
}

struct NoFireCase {
    const char* name;
    bool armed;
    float pitch;
    const char* target;  // kind expected to stay at (0, 16, 2)
};

class NoFireTest : public FireTest, public ::testing::WithParamInterface<NoFireCase> {};

TEST_P(NoFireTest, NothingCatchesFire) {
    const NoFireCase& c = GetParam();
    Stand(14, c.pitch);
    Wall(2, 15, 16);
    if (std::string(c.target) == "BlockWood") Put(0, 16, 2, std::make_shared<BlockWood>());
    if (c.armed) Arm();
    Press("Fire");
    Frames(70);
    Release("Fire");
    EXPECT_EQ(KindAt(0, 16, 2), c.target) << c.name;
    EXPECT_EQ(KindAt(0, 15, 2), "Block") << c.name;
    if (!c.armed) {
        EXPECT_FLOAT_EQ(rig.input->fireTime, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoFireTest,
                         ::testing::Values(NoFireCase{"a block that does not burn", true, 0, "Block"},
                                           NoFireCase{"empty sky", true, -80, "BlockWood"},
                                           NoFireCase{"without the fire button", false, 0, "BlockWood"}),
                         [](const auto& test) {
                             return std::string(!test.param.armed ? "Unarmed"
                                                : test.param.pitch < 0 ? "Sky"
                                                                       : "NotFlammable");
                         });

// --- dismount, fly, reset

TEST_F(InputTest, DismountHidesTheRidingButtons) {
    Stand(14, 0);
    SceneObject* dismount = host->scene().CreateObject("DismountButton");
    SceneObject* fire = host->scene().CreateObject("FireButton");
    rig.input->dismountButton = dismount;
    rig.input->fireButton = fire;
    Tap("Dismount");
    EXPECT_FALSE(dismount->activeFlag());
    EXPECT_FALSE(fire->activeFlag());
}

TEST_F(InputTest, TheFlyToggleSwitchesFlyingWhileTimeIsLeft) {
    Stand(14, 0);
    rig.player->flyTimeRemaining = 100;
    host->input().PressToggle("Fly");
    Frames(1);
    EXPECT_TRUE(rig.walker->fly);
    host->input().PressToggle("Fly");
    Frames(1);
    EXPECT_FALSE(rig.walker->fly);
}

TEST_F(InputTest, ResetDeletesEveryPreference) {
    Stand(14, 0);
    prefs->SetInt("Leaves", 1);
    prefs->SetFloat("Sensitivity", 3.5f);
    Tap("Reset");
    EXPECT_FALSE(prefs->HasKey("Leaves"));
    EXPECT_FALSE(prefs->HasKey("Sensitivity"));
}

}  // namespace
}  // namespace emberloft::test
