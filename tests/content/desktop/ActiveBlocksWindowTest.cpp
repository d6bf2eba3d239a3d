// The game in a real window: a burning tree shows flames, a lake its water surface,
// the sky its clouds and a storm its rain clouds. With EMBERLOFT_TEST_SHOTS=DIR the
// pictures are kept to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "blocks/BlockBark.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockLeaves.h"
#include "blocks/BlockSand.h"
#include "blocks/BlockWater.h"
#include "content/GameScene.h"
#include "game/VmFirstPersonController.h"
#include "persistence/Serialization.h"
#include "persistence/PreferenceKeys.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/DesktopFixture.h"
#include "ui/Loading.h"
#include "world/BlockAir.h"
#include "world/Chunk.h"
#include "world/CloudController.h"
#include "world/World.h"

namespace emberloft::test {
namespace {

class ActiveSceneWindow : public DesktopTest {
protected:
    void SetUp() override {
        if (!OpenWindow(960, 540)) return;
        // The first-run tutorial would dim the pictures around its highlight.
        prefs = std::make_unique<PreferenceStore>(AppFolders::Config() / "prefs.db");
        Serialization::SetInt(PreferenceKeys::ControlsTutorialComplete, 1);
        GameSceneOptions o;
        o.headless = false;  // decode the textures: these pictures are looked at
        BuildGameScene(*host, o);
        // The loading screen shows from the first frames on, until the world is built.
        for (int i = 0; i < 30; ++i) host->RunFrame();
        for (int i = 0; i < 900 && Loading::Showing(); ++i) host->RunFrame();
        // The panel goes a second (of real time) after the world is built.
        const auto built = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000 && std::chrono::steady_clock::now() - built < std::chrono::milliseconds(1500); ++i)
            host->RunFrame();
        world = host->scene().FindComponentInScene<World>();
        clouds = host->scene().FindComponentInScene<CloudController>();
        walker = VmFirstPersonController::Instance().Get();
    }
    /// Hovers the player at `at`, turned by yaw and looking down by pitch (degrees).
    void Pose(const Vector3& at, float yaw, float pitch) {
        walker->fly = true;
        walker->sceneObject()->SetPosition(at);
        walker->mouseLook.m_CharacterTargetRot = Math::Euler(0, yaw, 0);
        walker->mouseLook.m_CameraTargetRot = Math::Euler(pitch, 0, 0);
        walker->sceneObject()->SetLocalEulerAngles({0, yaw, 0});
    }
    /// The highest solid cell of a column (0 when none is loaded).
    int Ground(int x, int z) {
        for (int y = VmVoxel::Chunk::chunkSizeY - 1; y > 0; --y) {
            auto b = world->GetBlock(x, y, z);
            if (b && !dynamic_cast<BlockAir*>(b.get()) && b->IsSolid(Block::Direction::up)) return y;
        }
        return 0;
    }
    void Write(int x, int y, int z, std::shared_ptr<Block> b) { world->SetBlockFromUser(x, y, z, std::move(b)); }
    void Clear(int x, int y, int z) { Write(x, y, z, std::make_shared<BlockAir>()); }

    std::unique_ptr<PreferenceStore> prefs;
    World* world = nullptr;
    CloudController* clouds = nullptr;
    VmFirstPersonController* walker = nullptr;
};

// Share of pixels in a region that pass a colour test.
template <class Test>
float Share(const Shot& s, const PixelRect& r, Test test) {
    int hit = 0, total = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            ++total;
            if (test(s.At(x, y))) ++hit;
        }
    return total ? float(hit) / float(total) : 0.0f;
}

TEST_F(ActiveSceneWindow, ABurningTreeShowsFlames) {
    ASSERT_NE(world, nullptr);
    ASSERT_NE(walker, nullptr);
    // A tree of our own eight cells north of the player, set alight at its trunk.
    const Vector3 p = walker->sceneObject()->position();
    const int tx = int(std::floor(p.x)), tz = int(std::floor(p.z)) + 8;
    const int g = Ground(tx, tz);
    ASSERT_GT(g, 0);
    for (int y = g + 1; y <= g + 4; ++y) Write(tx, y, tz, std::make_shared<BlockBark>());
    for (int dx = -2; dx <= 2; ++dx)
        for (int dz = -2; dz <= 2; ++dz)
            for (int y = g + 4; y <= g + 6; ++y)
                if ((dx || dz || y > g + 4) && std::abs(dx) + std::abs(dz) < 4)
                    Write(tx + dx, y, tz + dz, std::make_shared<BlockLeaves>());
    Pose({float(tx), float(g) + 5.0f, float(tz) - 12.0f}, 0.0f, 10.0f);
    // The trunk's foot and the crown's south face, where the camera sees them.
    for (const WorldPos& at : {WorldPos{tx, g + 1, tz}, WorldPos{tx, g + 2, tz}, WorldPos{tx - 1, g + 5, tz - 2},
                               WorldPos{tx + 1, g + 4, tz - 2}, WorldPos{tx, g + 6, tz - 2}, WorldPos{tx + 2, g + 5, tz - 1}})
        EXPECT_TRUE(BlockFire::SetAlight(at, world->GetChunk(at.x, at.y, at.z)));
    // Few frames: windowed frames take real time, and a fire burns out after three seconds.
    const Shot shot = Capture(12);
    EXPECT_FALSE(BlockFire::FireList().empty());
    // Flames: bright, red well above blue, in the middle of the picture.
    const float flames = Share(shot, shot.Fractions(0.3f, 0.2f, 0.7f, 0.8f), [](const Vector3& c) {
        return c.x > 0.7f && c.x > c.z + 0.35f && c.y > 0.25f;
    });
    EXPECT_GT(flames, 0.002f);
}

TEST_F(ActiveSceneWindow, ALakeShowsItsWaterSurface) {
    ASSERT_NE(world, nullptr);
    ASSERT_NE(walker, nullptr);
    // A pond at the water level, dug out of whatever ground is there.
    const Vector3 p = walker->sceneObject()->position();
    const int cx = int(std::floor(p.x)), cz = int(std::floor(p.z)) + 10;
    // Generator-style writes: the placing rules would stack the floor onto the water.
    for (int dx = -9; dx <= 9; ++dx)
        for (int dz = -9; dz <= 9; ++dz) {
            for (int y = 11; y < 45; ++y) world->SetBlock(cx + dx, y, cz + dz, std::make_shared<BlockAir>());
            world->SetBlock(cx + dx, 10, cz + dz, std::make_shared<BlockWater>());
            world->SetBlock(cx + dx, 9, cz + dz, std::make_shared<BlockSand>());
        }
    Pose({float(cx), 13.5f, float(cz) - 8.0f}, 0.0f, 25.0f);
    const Shot shot = Capture(30);
    // The lower middle is water: blue above red.
    const float water = Share(shot, shot.Fractions(0.3f, 0.55f, 0.7f, 0.9f),
                              [](const Vector3& c) { return c.z > c.x + 0.08f; });
    EXPECT_GT(water, 0.5f);
}

TEST_F(ActiveSceneWindow, TheSkyCarriesClouds) {
    ASSERT_NE(clouds, nullptr);
    ASSERT_EQ(clouds->Clouds.size(), 20u);
    const Vector3 p = walker->sceneObject()->position();
    // Some clouds just ahead, as the field places them when the player walks on.
    for (int i = 0; i < 6; ++i)
        if (SceneObject* c = clouds->Clouds[std::size_t(i)].Get())
            c->SetPosition({p.x - 40.0f + 16.0f * float(i), 48.0f + float(i % 3) * 4.0f, p.z + 30.0f + 8.0f * float(i % 2)});
    Pose({p.x, 22.0f, p.z}, 0.0f, -35.0f);
    const Shot shot = Capture(20);
    const float white = Share(shot, shot.Fractions(0.0f, 0.0f, 1.0f, 0.6f),
                              [](const Vector3& c) { return c.x > 0.8f && c.y > 0.8f && c.z > 0.8f; });
    EXPECT_GT(white, 0.03f);
}

TEST_F(ActiveSceneWindow, AStormBringsRainClouds) {
    ASSERT_NE(clouds, nullptr);
    const Vector3 p = walker->sceneObject()->position();
    Pose({p.x, 22.0f, p.z}, 0.0f, -30.0f);
    // A storm begins: the next ten replacements are rain clouds.
    clouds->rainCloudCount = 0;
    for (int i = 0; i < 10; ++i) {
        clouds->Clouds.front()->SetPosition({p.x + 1000.0f, 40.0f, p.z});
        host->RunFrame();
    }
    EXPECT_EQ(clouds->rainCloudCount, 10);
    ASSERT_EQ(clouds->Clouds.size(), 20u);
    // Bring the storm's clouds over the player for the picture.
    for (int i = 0; i < 10; ++i)
        if (SceneObject* c = clouds->Clouds[10 + std::size_t(i)].Get())
            c->SetPosition({p.x - 45.0f + 10.0f * float(i), 44.0f + float(i % 3) * 3.0f, p.z + 28.0f + 6.0f * float(i % 2)});
    const Shot shot = Capture(45);
    // Dark grey cloud undersides fill part of the sky.
    const float grey = Share(shot, shot.Fractions(0.0f, 0.0f, 1.0f, 0.6f), [](const Vector3& c) {
        return c.x < 0.6f && std::abs(c.x - c.z) < 0.12f && std::abs(c.x - c.y) < 0.12f;
    });
    EXPECT_GT(grey, 0.03f);
}

}  // namespace
}  // namespace emberloft::test
