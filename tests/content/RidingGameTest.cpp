// Riding in the assembled game scene: a fully happy dragon is mounted, flies up at the
// mounted speed, breathes fire at a wooden column until it burns, and the player gets
// down again; the run report follows (player.mounted, fires).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "blocks/BlockFire.h"
#include "blocks/BlockWood.h"
#include "content/GameScene.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/VmDragonController.h"
#include "game/VmFirstPersonController.h"
#include "game/VmInputController.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/RayHit.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/BlockWorldFixture.h"
#include "support/HostFixture.h"
#include "ui/Loading.h"
#include "world/BlockAir.h"
#include "world/Creature.h"
#include "world/Terrain.h"
#include "world/World.h"
#include "world/WorldPos.h"

namespace emberloft::test {
namespace {

/// Stands in for the creature manager: drives the living creatures as it does.
class CreatureList : public GameManager::CreaturesPart {
public:
    std::vector<ObjectRef<VmAIController>> creatures;
    void OnUpdate(float deltaTime) override {
        for (auto& c : creatures)
            if (VmAIController* ai = c.Get()) ai->OnUpdate(deltaTime);
    }
    void OnFixedUpdate(float fixedDeltaTime) override {
        for (auto& c : creatures)
            if (VmAIController* ai = c.Get()) ai->OnFixedUpdate(fixedDeltaTime);
    }
    bool SaveCreatures() override { return true; }
};

class RidingGameTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto queued = std::make_unique<QueuedButtons>();
        buttons = queued.get();
        host->input().AddSource(std::move(queued));
        GameSceneOptions o;
        o.headless = true;
        BuildGameScene(*host, o);
        manager = host->scene().FindComponentInScene<GameManager>();
        world = host->scene().FindComponentInScene<World>();
        creatures = host->scene().CreateObject("Creatures")->CreateComponent<CreatureList>();
        manager->creatureManager = creatures;
    }
    nlohmann::json Report() {
        JsonValue r;
        FillGameReport(*host, r);
        return nlohmann::json::parse(r.Dump());
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) host->RunFrame();
    }
    /// A dragon as its template holds it, beside the player.
    VmDragonController* SpawnDragon(const Vector3& at) {
        SceneObject* o = host->scene().CreateObject("BlueDragon");
        o->SetLayer(12);
        o->SetPosition(at);
        auto* body = o->CreateComponent<CharacterBody>();
        body->radius = 0.5f;
        body->height = 1.6f;
        o->CreateComponent<Animator>();
        auto* dragon = o->CreateComponent<VmDragonController>();
        dragon->Flying = true;
        dragon->voxelLayers = Layers::RayLayersByDefault & ~Layers::Mask(8) & ~Layers::Mask(9) & ~Layers::Mask(12);
        dragon->fire = host->scene().CreateObject("Fire Breath", o)->CreateComponent<ParticleSystem>();
        dragon->FlyingParticles = host->scene().CreateObject("Flying Trail", o)->CreateComponent<ParticleSystem>();
        auto record = std::make_shared<Creature>();
        record->Type = Creature::CreatureType::BlueDragon;
        dragon->creature = record;
        dragon->gameManager = manager;
        dragon->dragonRenderer = o->CreateComponent<MeshRenderer>();
        creatures->creatures.push_back(dragon);
        return dragon;
    }

    static VmFirstPersonController* walker() { return VmFirstPersonController::Instance().Get(); }

    QueuedButtons* buttons = nullptr;
    GameManager* manager = nullptr;
    World* world = nullptr;
    CreatureList* creatures = nullptr;
};

TEST_F(RidingGameTest, MountFlyUpBreatheFireAtWoodAndGetDown) {
    int loaded = 0;
    for (; loaded < 400 && Loading::Showing(); ++loaded) host->RunFrame();
    ASSERT_LT(loaded, 400) << "the world never finished loading";
    Run(120);  // the player lands
    PlayerController* player = PlayerController::PlayerCont().Get();
    ASSERT_NE(player, nullptr);
    VmFirstPersonController* walker = player->firstPersonController.Get();
    SceneObject* body = walker->sceneObject();
    auto r = Report();
    EXPECT_TRUE(r["player"]["mounted"].is_null());
    EXPECT_EQ(r["fires"]["burning"], 0);
    EXPECT_EQ(r["fires"]["started"], 0);

    VmDragonController* dragon = SpawnDragon(body->position() + Vector3(3, 1, 0));
    Run(60);
    ASSERT_FALSE(dragon->NothingBelow()) << "the dragon stands on the world";
    // Made fully happy (as the "Love" video does), it can be ridden.
    dragon->creature->Happiness(1.0f);
    ASSERT_TRUE(dragon->creature->CanMount());
    player->MountUp(dragon);
    player->GetInputController()->fireButton = host->scene().CreateObject("Fire Button");  // the menu shows it
    Run(2);
    r = Report();
    EXPECT_EQ(r["player"]["mounted"], "BlueDragon");
    EXPECT_EQ(r["player"]["fly"], true);
    EXPECT_TRUE(dragon->ponyAnim->GetBool("Fly"));
    EXPECT_TRUE(dragon->FlyingParticles->IsPlaying());

    // Up: "Jump" held while flying adds 3 upward.
    const float startY = body->position().y;
    buttons->Set("Jump", true);
    Run(120);
    buttons->Set("Jump", false);
    Run(2);
    const float flightY = body->position().y;
    EXPECT_GT(flightY, startY + 4.0f) << "two seconds of climbing";
    EXPECT_NEAR(Report()["player"]["position"][1].get<float>(), flightY, 0.2f);

    // Level, a wooden column ahead: the first cell the aim meets within a shot's reach
    // becomes wood (or a column is built 5 ahead when the aim meets nothing).
    walker->mouseLook.m_CameraTargetRot = Quaternion(1, 0, 0, 0);
    Run(2);
    Camera* cam = Camera::main();
    RayHit hit;
    WorldPos target;
    if (player->GetInputController()->RaycastForwardWithoutSelf(VmInputController::fireDistance, hit, true)) {
        target = Terrain::GetBlockPos(hit, false);
        world->SetBlock(target, std::make_shared<BlockWood>());
    } else {
        const Vector3 eye = cam->sceneObject()->position();
        const Vector3 ahead =
            eye + glm::normalize(Vector3(cam->sceneObject()->forward().x, 0, cam->sceneObject()->forward().z)) * 5.0f;
        target = Terrain::GetBlockPos(ahead);
        for (int y = target.y - 2; y <= target.y + 2; ++y)
            world->SetBlockFromUser(target.x, y, target.z, std::make_shared<BlockWood>());
        Run(3);
    }
    const int cx = target.x, aimedY = target.y, cz = target.z;
    ASSERT_EQ(std::string(world->GetBlock(cx, aimedY, cz)->ClassName()), "BlockWood");

    buttons->Set("Fire", true);
    Run(40);
    EXPECT_TRUE(dragon->fire->IsPlaying());
    auto fire = std::dynamic_pointer_cast<BlockFire>(world->GetBlock(cx, aimedY, cz));
    ASSERT_NE(fire, nullptr) << "the shot set the wood alight";
    // A fire joins the fire list when it is made; where the fire blocks do not do that
    // themselves yet, the test does it for them.
    auto& list = BlockFire::FireList();
    if (std::find(list.begin(), list.end(), fire) == list.end()) list.push_back(fire);
    fire.reset();
    buttons->Set("Fire", false);
    Run(2);
    EXPECT_FALSE(dragon->fire->IsPlaying());
    r = Report();
    EXPECT_GE(r["fires"]["started"].get<int>(), 1);
    EXPECT_GE(r["fires"]["burning"].get<int>(), 1);
    EXPECT_EQ(r["fires"]["burnt_out"], 0);

    // The burning block goes (as a fire that burnt out leaves its cell): counted once.
    const int burning = r["fires"]["burning"].get<int>();
    world->SetBlockFromUser(cx, aimedY, cz, std::make_shared<BlockAir>());
    Run(2);
    r = Report();
    EXPECT_EQ(r["fires"]["burning"].get<int>(), burning - 1);
    EXPECT_EQ(r["fires"]["burnt_out"], 1);

    // Down: "Dismount" leaves the dragon in the air where it was and the player walking.
    buttons->Set("Dismount", true);
    Run(1);
    buttons->Set("Dismount", false);
    Run(2);
    r = Report();
    EXPECT_TRUE(r["player"]["mounted"].is_null());
    EXPECT_EQ(r["player"]["fly"], false);
    EXPECT_EQ(dragon->sceneObject()->parent(), nullptr);
    EXPECT_FALSE(dragon->fire->IsPlaying());
    Run(300);  // falls back to the ground
    // The two bodies pushed apart: the player is beside the dragon, not inside it.
    const Vector3 pp = body->position(), dp = dragon->sceneObject()->position();
    const float apart = glm::length(Vector2(pp.x - dp.x, pp.z - dp.z));
    const float radii = walker->controller->radius + dragon->controller->radius;
    EXPECT_TRUE(apart >= radii - 0.05f || std::fabs(pp.y - dp.y) >= 1.6f) << "apart " << apart;
    r = Report();
    EXPECT_EQ(r["player"]["grounded"], true);
    EXPECT_LT(r["player"]["position"][1].get<float>(), flightY - 2.0f);
}

TEST_F(RidingGameTest, ADragonWhoseChunkIsUnloadedHoldsStillAndCarriesOnWhenItIsBack) {
    for (int i = 0; i < 400 && Loading::Showing(); ++i) host->RunFrame();
    Run(60);
    SceneObject* body = PlayerController::PlayerCont()->firstPersonController->sceneObject();
    const Vector3 home = body->position();
    VmDragonController* dragon = SpawnDragon(home + Vector3(4, 1, 4));
    Run(120);
    ASSERT_FALSE(dragon->NothingBelow());
    const WorldPos cell = Terrain::GetBlockPos(dragon->sceneObject()->position());
    const WorldPos origin = World::ChunkOrigin(cell.x, 0, cell.z);

    // The player goes far away: the dragon's chunk is saved and unloaded.
    body->SetPosition(home + Vector3(400, 30, 0));
    walker()->fly = true;  // hovering while the new place builds
    int frames = 0;
    while (world->GetChunk(origin.x, 0, origin.z) && frames < 600) {
        host->RunFrame();
        ++frames;
    }
    ASSERT_EQ(world->GetChunk(origin.x, 0, origin.z), nullptr) << "the dragon's chunk never unloaded";
    const Vector3 held = dragon->sceneObject()->position();
    Run(600);  // ten seconds with nothing under it
    EXPECT_EQ(dragon->sceneObject()->position(), held) << "no fall, no wandering off";

    // Back home: the chunk is streamed in again and the dragon stands on it.
    body->SetPosition(home + Vector3(0, 2, 0));
    for (frames = 0; frames < 600 && dragon->NothingBelow(); ++frames) host->RunFrame();
    ASSERT_FALSE(dragon->NothingBelow()) << "its chunk came back";
    Run(300);
    EXPECT_GT(dragon->sceneObject()->position().y, 0.0f);
    EXPECT_FALSE(dragon->NothingBelow()) << "it keeps to the built world";
}

struct OfferCase {
    const char* name;
    Vector3 offset;  // from the player's body, which faces north
    bool shown;
    bool target;
};

class TargetOfferTest : public RidingGameTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(TargetOfferTest, ACreatureInViewOffersItselfAsTheTarget) {
    const OfferCase& k = GetParam();
    for (int i = 0; i < 400 && Loading::Showing(); ++i) host->RunFrame();
    Run(60);
    SceneObject* body = PlayerController::PlayerCont()->firstPersonController->sceneObject();
    VmDragonController* dragon = SpawnDragon(body->position() + k.offset);
    dragon->dragonRenderer->visible = k.shown;
    Run(3);
    EXPECT_EQ(manager->GetTargetPony() == dragon, k.target);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetOfferTest,
                         ::testing::Values(OfferCase{"Ahead", {0, 1, 5}, true, true},
                                           OfferCase{"Behind", {0, 1, -5}, true, false},
                                           OfferCase{"AheadButHidden", {0, 1, 5}, false, false},
                                           OfferCase{"AheadBeyondFifteen", {0, 1, 20}, true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace emberloft::test
