// The game scene as assembled: its objects and templates, streaming around the
// player, the saved start position, the save at quit and the run report.
#include "content/GameScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/ChunkTemplates.h"
#include "game/DayNightCycle.h"
#include "game/GameAudioController.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "persistence/Serialization.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "support/HostFixture.h"
#include "ui/Loading.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/LoadChunks.h"
#include "world/World.h"

namespace emberloft::test {
namespace {

using VmVoxel::Chunk;

// Runs the assembled game on a headless host and compares what the scene holds with what the game
// reports about itself. Build() puts the scene into the host and looks up the world, manager,
// player and streamer, and RunUntilLoaded() then steps frames until streaming lets the loading
// screen go. Report() turns the run report into JSON, so its counts can be held against the live
// objects. Tests that need stored preferences or a saved position write them before Build(), so
// that the scene starts from them. The last test skips Build() to check a host without the game.
class GameSceneTest : public HostTest {
protected:
    // The parts are found by searching the scene, so one that is left out shows up as a null
    // pointer. No frame runs in here: a test can still look at the state before the first frame.
    void Build() {
        GameSceneOptions o;
        o.headless = true;
        BuildGameScene(*host, o);
        world = host->scene().FindComponentInScene<World>();
        manager = host->scene().FindComponentInScene<GameManager>();
        player = host->scene().FindTagged("Player");
        // Without a tagged player the streamer is null too, instead of the lookup dereferencing a
        // null pointer.
        streamer = player ? player->FindComponent<LoadChunks>() : nullptr;
    }
    /// Runs frames until the loading screen stops showing; the frames it took.
    int RunUntilLoaded(int maxFrames = 400) {
        // Counts from 1 because the result is a number of frames run, which can be compared
        // directly with the report's loading_hidden_frame.
        for (int i = 1; i <= maxFrames; ++i) {
            host->RunFrame();
            if (!Loading::Showing()) return i;
        }
        // -1 can't be mistaken for a frame count, so callers assert a result above 0 before going
        // on.
        return -1;
    }
    // Counts the gaps in the streamed disc by asking the world for each chunk position around the
    // player's present chunk, independently of the report's own disc_chunks_missing.
    int MissingDiscChunks() {
        const Vector3 p = player->position();
        // Floor, not a plain cast, keeps negative coordinates in the right chunk: x = -30.5 floors
        // to -31 and belongs to chunk -40, while a cast would give -30 and chunk -30.
        const WorldPos origin = World::ChunkOrigin(static_cast<int>(std::floor(p.x)), 0, static_cast<int>(std::floor(p.z)));
        int missing = 0;
        // The offsets count chunks, and a chunk is 10 blocks wide: offset (2, -1) from origin (50,
        // -30) asks for the chunk at (70, -40).
        for (const WorldPos& o : LoadChunks::chunkPositions)
            if (!world->GetChunk(origin.x + o.x * 10, 0, origin.z + o.z * 10)) ++missing;
        return missing;
    }
    // Goes through the dumped text, so the tests read what a reader of the written report would
    // parse.
    nlohmann::json Report() {
        JsonValue r;
        FillGameReport(*host, r);
        return nlohmann::json::parse(r.Dump());
    }

    World* world = nullptr;
    GameManager* manager = nullptr;
    SceneObject* player = nullptr;
    LoadChunks* streamer = nullptr;
};

TEST_F(GameSceneTest, HoldsTheWorldThePlayerWithTheStreamerAndTheManagerWiredTogether) {
    Build();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(streamer, nullptr);
    EXPECT_NE(world->generator, nullptr);
    EXPECT_NE(world->loader, nullptr);
    EXPECT_FALSE(world->Trees.empty());
    EXPECT_EQ(streamer->world.Get(), world);
    EXPECT_EQ(manager->world.Get(), world);
    EXPECT_EQ(manager->loadChunks.Get(), streamer);
    EXPECT_EQ(manager->playerController.Get(), player->FindComponent<PlayerController>());
    EXPECT_NE(manager->dayNightCycle.Get(), nullptr);
    EXPECT_NE(manager->audioController.Get(), nullptr);
    // No save yet: the start position.
    const Vector3 start = player->position();
    EXPECT_FLOAT_EQ(start.x, 0);
    EXPECT_FLOAT_EQ(start.y, 100);
    EXPECT_FLOAT_EQ(start.z, 10);
    // No frame has run yet, so the loading screen has to be showing from the moment the scene is
    // built.
    EXPECT_TRUE(Loading::Showing());
    // Once started, the main camera rides with the player.
    host->RunFrame();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->sceneObject()->IsChildOf(player));
}

TEST_F(GameSceneTest, ChunkTemplatesCarryTheirMaterials) {
    Build();
    // Made directly at a place far from the start, so the test needs no streaming and no frames.
    Chunk* c = world->CreateChunk(500, 0, 500);
    ASSERT_NE(c, nullptr);
    auto* opaque = c->FindComponent<MeshRenderer>();
    ASSERT_NE(opaque, nullptr);
    EXPECT_NE(c->FindComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(opaque->material->shader, ShaderKind::Opaque);
    ASSERT_NE(opaque->material->texture, nullptr) << "the block atlas did not load";
    EXPECT_EQ(opaque->material->texture->width(), opaque->material->texture->height());
    EXPECT_GT(opaque->material->texture->width(), 0);

    // One row per sub-chunk: the member function that creates it and the member that then refers
    // to it, so a single loop can check all three kinds.
    struct Sub {
        void (Chunk::*create)();
        ObjectRef<SceneObject> Chunk::*object;
        ShaderKind shader;
        bool collider;
        int layer;
    };
    // Only the no-walk kind has a collider. Water and no-walk also sit on layers of their own,
    // while plain transparency stays on the default one.
    const Sub subs[] = {
        {&Chunk::CreateWaterChunk, &Chunk::waterChunk, ShaderKind::Water, false, Layers::Water},
        {&Chunk::CreateTransparencyChunk, &Chunk::transparentChunk, ShaderKind::Cutout, false, Layers::Default},
        {&Chunk::CreateTransparencyNoWalkChunk, &Chunk::transparentNoWalkChunk, ShaderKind::Cutout, true,
         ChunkTemplates::noWalkLayer},
    };
    // Has to exist before the loop, since the warnings it looks for would be logged while the
    // sub-chunks are created.
    LogCapture log;
    for (const Sub& s : subs) {
        (c->*s.create)();
        SceneObject* o = (c->*s.object).Get();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->parent(), c->sceneObject());
        auto* r = o->FindComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->material->shader, s.shader);
        EXPECT_NE(r->material->texture, nullptr);
        EXPECT_EQ(o->FindComponent<MeshCollider>() != nullptr, s.collider);
        EXPECT_EQ(o->layer(), s.layer);
    }
    // Made from the registered templates, not from bare fallbacks.
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "no template"));
    // Every chunk shares the same materials.
    Chunk* other = world->CreateChunk(510, 0, 500);
    // Compares the materials themselves, not their settings: a copy with the same shader and
    // texture would fail.
    EXPECT_EQ(other->FindComponent<MeshRenderer>()->material, opaque->material);
}

// Nothing plays on the headless host's null device: the game's clips keep their
// lengths (the footsteps and the null device's clocks run by them) but no samples.
TEST_F(GameSceneTest, HeadlessSoundsKeepTheirLengthsButNoSamples) {
    Build();
    GameAudioController* audio = GameAudioController::Instance().Get();
    ASSERT_NE(audio, nullptr);
    // An assertion, because Walks[0] is read below and an empty list would make that access
    // invalid.
    ASSERT_EQ(audio->Walks.size(), 4u);
    AudioSource* flight = player->FindComponent<AudioSource>();
    ASSERT_NE(flight, nullptr);
    const struct {
        const char* path;
        std::shared_ptr<AudioClip> clip;
    } clips[] = {{"sounds/step1.wav", audio->Walks[0]}, {"sounds/place.wav", audio->Place},
                 {"sounds/music.wav", audio->Music},    {"sounds/birds.wav", audio->BirdSong},
                 {"sounds/flight.wav", flight->clip}};
    for (const auto& c : clips) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(c.clip);
        EXPECT_TRUE(c.clip->data().empty());
        // A fresh load of the same file serves as the reference, as it does hold its samples.
        const auto decoded = AudioClip::Load(c.path);
        ASSERT_TRUE(decoded);
        // Without this, two clips that both report a length of zero would match and the test would
        // pass.
        EXPECT_GT(decoded->samples(), 0u);
        EXPECT_EQ(c.clip->samples(), decoded->samples());
        EXPECT_EQ(c.clip->frequency(), decoded->frequency());
        EXPECT_FLOAT_EQ(c.clip->length(), decoded->length());
    }
}

TEST_F(GameSceneTest, StreamsTheDiscAroundThePlayerThenHidesTheLoadingScreen) {
    Build();
    // Null, not 0, until the loading screen has hidden.
    EXPECT_TRUE(Report()["loading_hidden_frame"].is_null());
    const int frames = RunUntilLoaded();
    ASSERT_GT(frames, 0) << "the loading screen never hid";
    EXPECT_EQ(MissingDiscChunks(), 0);
    const auto r = Report();
    // Equal only because no frame ran between Build() and the count; a frame run earlier would
    // shift the two apart by one.
    EXPECT_EQ(r["loading_hidden_frame"], frames);
    // At least the disc, not exactly: chunks beyond it may be loaded as well.
    EXPECT_GE(r["chunks_loaded"].get<int>(), LoadChunks::kChunkPositionCount);
    EXPECT_EQ(r["disc_chunks_missing"], 0);

    // The chunks then mesh themselves: the ground under the start is drawn and solid.
    for (int i = 0; i < 120; ++i) host->RunFrame();
    // The start is at x 0, z 10, which lies in the chunk with origin (0, 0, 10).
    Chunk* under = world->GetChunk(0, 0, 10);
    ASSERT_NE(under, nullptr);
    EXPECT_GT(under->FindComponent<MeshRenderer>()->mesh->vertices().size(), 0u);
    SceneObject* panel = host->scene().Find("Loading Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeFlag());
    EXPECT_EQ(Report()["errors"], 0);
}

TEST_F(GameSceneTest, StoredSettingsApplyToTheCameraTheStreamingAndTheReport) {
    // Stored before Build(), so the scene comes up with these choices instead of having them
    // changed while it runs.
    prefs->SetInt("Quality", 0);
    prefs->SetInt("SoundOn", 1);
    prefs->SetFloat("Sensitivity", 4.0f);
    Build();
    host->RunFrame();
    SceneObject* camObject = host->scene().FindTagged("MainCamera");
    ASSERT_NE(camObject, nullptr);
    Camera* cam = camObject->FindComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 30.0f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("Chunk Distance Divider"), 3.0f);
    // Low quality sets the divider to 3, which brings the limit down to 193 / 3, about 64.3.
    EXPECT_FLOAT_EQ(LoadChunks::LookLimit(), 193.0f / 3.0f);
    const auto r = Report();
    EXPECT_EQ(r["quality"], 0);
    EXPECT_EQ(r["sound_on"], true);
    // The loading screen's text moves while the world builds.
    SceneObject* label = host->scene().Find("Loading Sub Text");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->FindComponent<Text>()->text.empty());
    // The first walk already streams the low quality's smaller disc.
    ASSERT_GT(RunUntilLoaded(), 0);
    // The opposite of the default run, where at least kChunkPositionCount chunks are loaded by
    // this point.
    EXPECT_LT(Report()["chunks_loaded"].get<int>(), LoadChunks::kChunkPositionCount) << Report()["chunks_loaded"];
}

TEST_F(GameSceneTest, ASavedPositionIsWhereThePlayerAndTheStreamingStart) {
    // Saved under the default world name and before Build(), since the position decides where the
    // first chunks go.
    Serialization::SavePlayerPos({55.5f, 40.0f, -23.0f}, Serialization::defaultWorldName);
    Build();
    host->RunFrame();
    const Vector3 p = player->position();
    EXPECT_NEAR(p.x, 55.5f, 0.01f);
    EXPECT_NEAR(p.z, -23.0f, 0.01f);
    // The first build is the 3 x 3 block around the player's chunk (50, -30).
    EXPECT_NE(world->GetChunk(50, 0, -30), nullptr);
    // Opposite corners of that block, each one chunk (10 blocks) away on both axes.
    EXPECT_NE(world->GetChunk(40, 0, -40), nullptr);
    EXPECT_NE(world->GetChunk(60, 0, -20), nullptr);
    // From the default start in chunk (0, 10) the first block would span z 0 to 20 and include
    // this chunk, so its absence shows that streaming did not begin there.
    EXPECT_EQ(world->GetChunk(0, 0, 0), nullptr);
}

TEST_F(GameSceneTest, QuittingSavesTheChangedChunkAndThePlayer) {
    Build();
    ASSERT_GT(RunUntilLoaded(), 0);
    for (int i = 0; i < 60; ++i) host->RunFrame();
    // Block (3, 60, 4) lies in chunk (0, 0, 0), whose file is the one looked for below.
    world->SetBlockFromUser(3, 60, 4, std::make_shared<Block>());
    host->RunFrame();
    const std::filesystem::path file =
        std::filesystem::path(Serialization::SaveLocation(world->worldName)) / Serialization::FileName({0, 0, 0});
    // The edit alone writes nothing within a frame, so the file found later must come from
    // quitting.
    EXPECT_FALSE(std::filesystem::exists(file));
    // Taken after the last frame, so the player can't move between this reading and the save.
    const Vector3 at = player->position();

    host->RequestQuit();
    // No frame runs after the request: the save has to be finished by the time RequestQuit()
    // returns.
    EXPECT_TRUE(std::filesystem::exists(file));
    const Vector3 saved = Serialization::GetPlayerPos(world->worldName);
    EXPECT_FLOAT_EQ(saved.x, at.x);
    EXPECT_FLOAT_EQ(saved.y, at.y);
    EXPECT_FLOAT_EQ(saved.z, at.z);
    const auto r = Report();
    EXPECT_EQ(r["saves"], 1);
    EXPECT_EQ(r["errors"], 0);
}

// Starts from an empty object and expects it back untouched, so a scene without the game adds no
// keys at all.
TEST_F(GameSceneTest, AnotherSceneHasNoGameReport) {
    JsonValue r = JsonValue::MakeObject();
    FillGameReport(*host, r);
    EXPECT_EQ(r.Dump(), "{}");
}

}  // namespace
}  // namespace emberloft::test
