// The shaped blocks in a real window with the game's atlas, models and chunk
// materials: a flower meadow with seaweed and its fish, stairs, half roofs, diagonal
// fences and the six doors by day, a torch-lit room at night, and fish swimming over
// their seaweed in a pool, seen from under the water.
#include <gtest/gtest.h>

#include <memory>

#include "blocks/BlockBluebell.h"
#include "blocks/BlockCorn.h"
#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockDaffodil.h"
#include "blocks/BlockDaisy.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockDoorBlue.h"
#include "blocks/BlockDoorGreen.h"
#include "blocks/BlockDoorPink.h"
#include "blocks/BlockDoorPurple.h"
#include "blocks/BlockDoorYellow.h"
#include "blocks/BlockFairyFlower.h"
#include "blocks/BlockFence.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockHalfRoof.h"
#include "blocks/BlockRose.h"
#include "blocks/BlockSeaweed.h"
#include "blocks/BlockSeaweedFish.h"
#include "blocks/BlockStairs.h"
#include "blocks/BlockStoneBrick.h"
#include "blocks/BlockTorch.h"
#include "blocks/BlockTorchWall.h"
#include "blocks/BlockTrapdoor.h"
#include "blocks/BlockWater.h"
#include "blocks/BlockWheat.h"
#include "content/ChunkTemplates.h"
#include "content/PlayerRig.h"
#include "platform/model/Models.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffects.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "support/DesktopFixture.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace emberloft::test {
namespace {

constexpr int kGround = 4;  // grass up to y = 4: the surface is at 4.5

class ShapedBlocksWindowTest : public DesktopTest {
protected:
    void SetUp() override {
        if (!OpenWindow(960, 540)) return;
        Scene& scene = host->scene();
        std::shared_ptr<Texture> atlas;
        if (auto bytes = Resources::LoadBytes("atlas.png")) atlas = Texture::Decode(*bytes, "atlas.png");
        ASSERT_NE(atlas, nullptr);
        atlas->filter = TextureFilter::Point;
        atlas->mipLevels = 4;
        ChunkTemplates::Register(ChunkMaterials::Make(atlas, nullptr));
        ParticleEffects::Register();
        Layers::SetLayerName(kLadderLayer, "Ladder");
        Models::RegisterFolder(Resources::AssetsDir() / "models", atlas);
        world = scene.CreateObject("World")->CreateComponent<World>();
        world->chunkTemplate = Resources::LoadTemplate(ChunkTemplates::chunkPath);
        for (int cx = -2; cx <= 1; ++cx)
            for (int cz = -1; cz <= 2; ++cz) {
                VmVoxel::Chunk* c = world->CreateChunk(cx * 10, 0, cz * 10);
                ASSERT_NE(c, nullptr);
                for (int x = 0; x < 10; ++x)
                    for (int z = 0; z < 10; ++z)
                        for (int y = 0; y <= kGround; ++y) Put(c->worldPos.x + x, y, c->worldPos.z + z, std::make_shared<BlockGrass>());
            }
        camera = scene.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        cam = camera->CreateComponent<Camera>();
        sun = scene.CreateObject("Sun")->CreateComponent<Light>();
        sun->sceneObject()->SetEulerAngles({50, -30, 0});
    }
    void Put(int x, int y, int z, std::shared_ptr<Block> b) {
        VmVoxel::Chunk* c = world->GetChunk(x, y, z);
        ASSERT_NE(c, nullptr);
        const int lx = x - c->worldPos.x, lz = z - c->worldPos.z;
        c->StoreCell(lx, y, lz, std::move(b));
        c->BlockHeights[lx][lz] = std::max(c->BlockHeights[lx][lz], y);
        c->maxHeight = std::max(c->maxHeight, y);
    }
    void Rebuild() {
        for (auto& [pos, ref] : world->chunks)
            if (VmVoxel::Chunk* c = ref.Get()) c->UpdateChunkFromUser();
        for (auto& [pos, ref] : world->chunks)  // fences that found targets in other chunks
            if (VmVoxel::Chunk* c = ref.Get()) c->UpdateChunkFromUser();
    }
    void Look(const Vector3& from, const Vector3& at) {
        camera->SetPosition(from);
        camera->LookAt(at);
    }
    /// The fraction of the picture where a world point shows.
    Vector2 OnScreen(const Vector3& p, const Shot& shot) const {
        const Vector3 s = cam->ScreenPointOf(p);
        return {s.x / float(shot.w), 1.0f - s.y / float(shot.h)};
    }
    static float Brightness(const Vector3& c) { return (c.x + c.y + c.z) / 3.0f; }

    World* world = nullptr;
    SceneObject* camera = nullptr;
    Camera* cam = nullptr;
    Light* sun = nullptr;
};

TEST_F(ShapedBlocksWindowTest, AMeadowOfCardsAndTheShapedKindsByDay) {
    if (!desk) return;
    // The meadow: every plant in rows, seaweed with fish among them.
    const std::function<std::shared_ptr<Block>()> plants[] = {
        [] { return std::make_shared<BlockFlower>(); },     [] { return std::make_shared<BlockFairyFlower>(); },
        [] { return std::make_shared<BlockCrabGrass>(); },  [] { return std::make_shared<BlockDaffodil>(); },
        [] { return std::make_shared<BlockWheat>(); },      [] { return std::make_shared<BlockDaisy>(); },
        [] { return std::make_shared<BlockBluebell>(); },   [] { return std::make_shared<BlockCorn>(); },
        [] { return std::make_shared<BlockRose>(); },       [] { return std::make_shared<BlockSeaweedFish>(); }};
    for (int x = -8; x <= 8; ++x)
        for (int z = 2; z <= 9; ++z) Put(x, kGround + 1, z, plants[std::size_t((x + 8 + z * 3) % 10)]());
    // Stairs and half roofs in their four turns, a flight of stairs.
    for (int i = 0; i < 4; ++i) {
        auto s = std::make_shared<BlockStairs>();
        s->yRot = 90 * i;
        Put(-8 + 2 * i, kGround + 1, 12, s);
        auto r = std::make_shared<BlockHalfRoof>();
        r->yRot = 90 * i;
        Put(1 + 2 * i, kGround + 1, 12, r);
    }
    // Fences: a diagonal line and a square.
    for (int i = 0; i < 5; ++i) Put(-8 + i, kGround + 1, 15 + i, std::make_shared<BlockFence>());
    for (int x : {0, 3}) for (int z : {15, 18}) Put(x, kGround + 1, z, std::make_shared<BlockFence>());
    // The six doors.
    const std::function<std::shared_ptr<Block>()> doors[] = {
        [] { return std::make_shared<BlockDoor>(); },       [] { return std::make_shared<BlockDoorBlue>(); },
        [] { return std::make_shared<BlockDoorGreen>(); },  [] { return std::make_shared<BlockDoorPink>(); },
        [] { return std::make_shared<BlockDoorPurple>(); }, [] { return std::make_shared<BlockDoorYellow>(); }};
    for (int i = 0; i < 6; ++i) {
        auto door = doors[i]();
        static_cast<BlockDoor&>(*door).yRot = -90;  // placed by a player facing north
        Put(-6 + 2 * i, kGround + 1, 22, door);
    }
    // A trapdoor and a wall torch beside them.
    Put(6, kGround + 1, 21, std::make_shared<BlockTrapdoor>());
    Rebuild();

    Look({0, 9, -4}, {0, 5, 6});
    Capture(20);
    const Shot meadow = Capture(10);
    // A flower's cell shows its card, not a plank lid: the middle of the card differs
    // from the bare grass in front of the meadow.
    const Vector2 grass = OnScreen({0, kGround + 0.5f, 0.6f}, meadow);
    const Vector3 bare = meadow.Mean(grass.x - 0.02f, grass.y - 0.01f, grass.x + 0.02f, grass.y + 0.01f);
    int differing = 0;
    for (int x = -3; x <= 3; ++x) {
        const Vector2 f = OnScreen({float(x), kGround + 1.0f, 2.0f}, meadow);
        if (glm::length(meadow.Mean(f.x - 0.01f, f.y - 0.01f, f.x + 0.01f, f.y + 0.01f) - bare) > 0.1f) ++differing;
    }
    EXPECT_GE(differing, 4);

    Look({-1, 10, 6}, {-1, 5, 17});
    Capture(10);  // stairs, half roofs and fences
    Look({0, 8, 15}, {0, 6, 22});
    const Shot door = Capture(10);
    // The doors stand where the door models are: something besides the sky and grass.
    const Vector2 d = OnScreen({-6, kGround + 2.0f, 22}, door);
    EXPECT_GT(door.BrightnessSpread(door.Fractions(d.x - 0.03f, d.y - 0.05f, d.x + 0.03f, d.y + 0.05f)), 0.0f);
}

TEST_F(ShapedBlocksWindowTest, ATorchLitRoomAtNight) {
    if (!desk) return;
    // A closed room of stone brick, 9 x 9 inside, open toward the camera at the south.
    for (int x = -5; x <= 5; ++x)
        for (int z = 0; z <= 10; ++z)
            for (int y = kGround + 1; y <= kGround + 5; ++y) {
                const bool wall = x == -5 || x == 5 || z == 10 || y == kGround + 5;
                if (wall) Put(x, y, z, std::make_shared<BlockStoneBrick>());
            }
    // Standing torches in the west half, a wall torch on the back wall; the east half dark.
    for (int z : {3, 7}) Put(-3, kGround + 1, z, std::make_shared<BlockTorch>());
    Put(-2, kGround + 2, 9, std::make_shared<BlockTorchWall>());
    // One torch under a block: no flame and no light.
    Put(3, kGround + 1, 3, std::make_shared<BlockTorch>());
    Put(3, kGround + 2, 3, std::make_shared<BlockStoneBrick>());
    Rebuild();
    // Night: no sun to speak of, a dim ambient and a dark sky.
    sun->intensity = 0.02f;
    RenderSettings::ambientStrength() = 0.12f;
    RenderSettings::fog() = false;
    cam->backgroundColor = {0.02f, 0.03f, 0.08f, 1};
    Look({0, 7.5f, -2}, {0, 5.5f, 9});
    Capture(20);
    const Shot night = Capture(10);
    // The back wall glows beside the torches and stays dark in the east half.
    const Vector2 lit = OnScreen({-3, kGround + 2.5f, 9.5f}, night);
    const Vector2 dark = OnScreen({3.5f, kGround + 2.5f, 9.5f}, night);
    const float litB = Brightness(night.Mean(lit.x - 0.02f, lit.y - 0.02f, lit.x + 0.02f, lit.y + 0.02f));
    const float darkB = Brightness(night.Mean(dark.x - 0.02f, dark.y - 0.02f, dark.x + 0.02f, dark.y + 0.02f));
    EXPECT_GT(litB, darkB * 2.0f + 0.05f) << "lit " << litB << ", dark " << darkB;
    // Close to the wall torch: it leans out of the wall, its flame on top.
    Look({-2.5f, kGround + 2.8f, 7.2f}, {-2, kGround + 2.0f, 9.5f});
    Capture(10);
}

TEST_F(ShapedBlocksWindowTest, FishSwimOverTheirSeaweedUnderWater) {
    if (!desk) return;
    // A pool dug into the grass: floor at y = 0, its surface in the top cells (as the
    // terrain makes water: one layer at the water line, air below). Seaweed with fish in
    // the west half, plain seaweed in the east half.
    for (int x = -8; x <= 7; ++x)
        for (int z = 0; z <= 19; ++z) {
            for (int y = 1; y < kGround; ++y) Put(x, y, z, nullptr);
            Put(x, kGround, z, std::make_shared<BlockWater>());
        }
    for (int z = 8; z <= 12; z += 2) {
        for (int x = -5; x <= -2; ++x) Put(x, 1, z, std::make_shared<BlockSeaweedFish>());
        for (int x = 2; x <= 5; ++x) Put(x, 1, z, std::make_shared<BlockSeaweed>());
    }
    Rebuild();
    // Under the surface, looking along the pool's floor, with the tint a swimmer sees.
    Look({0, 2.6f, 1}, {0, 1.4f, 10});
    camera->CreateComponent<TintFilter>();
    Capture(30);
    const Shot first = Capture(1);
    const Shot later = Capture(20);
    // The fish move above their seaweed: that half of the picture changes between the
    // captures; above the plain seaweed nothing swims.
    const Vector2 fishAt = OnScreen({-3.5f, 2.1f, 10}, first);
    const Vector2 plainAt = OnScreen({3.5f, 2.1f, 10}, first);
    const auto around = [&](const Vector2& f) { return first.Fractions(f.x - 0.12f, f.y - 0.12f, f.x + 0.12f, f.y + 0.08f); };
    const int fishMoved = ChangedPixels(first, later, around(fishAt));
    const int plainMoved = ChangedPixels(first, later, around(plainAt));
    EXPECT_GT(fishMoved, 50) << "fish " << fishMoved << ", plain " << plainMoved;
    EXPECT_GT(fishMoved, 4 * plainMoved + 20) << "fish " << fishMoved << ", plain " << plainMoved;
    // And as a swimmer sees it, with the light playing through the surface.
    camera->CreateComponent<UnderwaterLightFilter>();
    Capture(10);
}

}  // namespace
}  // namespace emberloft::test
