#include "content/GameScene.h"

// Index: textures; the run probe (report facts); the scene objects in creation order;
// the report.
#include <algorithm>
#include <cmath>
#include <cstdio>


#include "content/AdvertScene.h"
#include "content/ChunkTemplates.h"
#include "content/PlayerRig.h"
#include "content/SettingsScene.h"
#include "content/SkyBody.h"
#include "game/AudioManager.h"
#include "game/DayNightCycle.h"
#include "game/GameAudioController.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/VmInputController.h"
#include "persistence/ChunkSaveFiles.h"
#include "persistence/Serialization.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/RayHit.h"
#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/model/Models.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffects.h"
#include "platform/render/Texture.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/Crosshair.h"
#include "ui/PlayHint.h"
#include "ui/Loading.h"
#include "ui/SettingsController.h"
#include "ui/TouchHud.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/LoadChunks.h"
#include "world/Terrain.h"
#include "world/World.h"
#include "worldgen/Structure.h"
#include "worldgen/TerrainGenSource.h"

namespace emberloft {

namespace {

// ---- textures

/// Headless runs draw nothing: their textures keep the image's size but are not decoded.
std::shared_ptr<Texture> LoadTexture(const char* path, int mipLevels, bool headless) {
    auto bytes = Resources::LoadBytes(path);
    if (!bytes) {
        Log::Warning(std::string("GameScene: texture not found: ") + path + " (drawing untextured)");
        return nullptr;
    }
    auto tex = headless ? Texture::SizeOnly(*bytes, path) : Texture::Decode(*bytes, path);
    if (!tex) {
        Log::Warning(std::string("GameScene: cannot decode ") + path + " (drawing untextured)");
        return nullptr;
    }
    tex->filter = TextureFilter::Point;
    tex->mipLevels = mipLevels;
    return tex;
}

// One pair serves every game scene of a host.
struct WorldSources {
    TerrainGenSource generator;
    ChunkSaveFiles saveFiles;
};
TerrainGenSource& Generator() { return HostContext::Current().Part<WorldSources>().generator; }
ChunkSaveFiles& SaveFiles() { return HostContext::Current().Part<WorldSources>().saveFiles; }

// ---- the run probe: what a report says about the run

class GameRunProbe : public Component {
public:
    ObjectRef<World> world;
    ObjectRef<LoadChunks> streamer;
    /// The frame on which the loading screen stopped showing, or -1.
    std::int64_t loadingHiddenFrame = -1;
    /// The save's own line is logged at error level on purpose: counted apart from the errors.
    LogTally saveLines{"save game"};

    /// Where the player is and looks, and what the world holds: the debug overlay's lines.
    std::string DebugFacts() const {
        Camera* cam = Camera::main();
        World* w = world.Get();
        if (!cam || !w) return {};
        const Vector3 at = cam->sceneObject()->position();
        const Vector3 look = cam->sceneObject()->forward();
        // Yaw clockwise from north (+z), as a compass reads.
        float yaw = std::atan2(look.x, look.z) * 57.29578f;
        if (yaw < 0) yaw += 360.0f;
        const float pitch = std::asin(std::clamp(look.y, -1.0f, 1.0f)) * 57.29578f;
        static const char* const kCompass[] = {"north", "north-east", "east", "south-east",
                                               "south", "south-west", "west", "north-west"};
        const char* facing = kCompass[static_cast<int>(std::lround(yaw / 45.0f)) % 8];
        const WorldPos cell = Terrain::GetBlockPos(at);
        const WorldPos chunk = World::ChunkOrigin(cell.x, cell.y, cell.z);
        int loaded = 0;
        for (const auto& [pos, c] : w->chunks)
            if (c) ++loaded;
        char buf[400];
        std::snprintf(buf, sizeof buf,
                      "position %.2f %.2f %.2f  (block %d %d %d)\nfacing %s  yaw %.0f  pitch %.0f\n"
                      "chunk %d %d %d  (%d loaded)",
                      static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z), cell.x, cell.y,
                      cell.z, facing, static_cast<double>(yaw), static_cast<double>(pitch), chunk.x, chunk.y, chunk.z,
                      loaded);
        std::string out = buf;
        RayHit hit;
        if (VmInputController::AimFromCamera(cam, Layers::RayLayersByDefault, 8.0f, hit, false)) {
            const WorldPos b = Terrain::GetBlockPos(hit, false);
            std::shared_ptr<Block> block = w->GetBlock(b);
            out += "\naimed at " + std::string(block ? block->ClassName() : "nothing") + " " + std::to_string(b.x) + " " +
                   std::to_string(b.y) + " " + std::to_string(b.z);
        } else {
            out += "\naimed at nothing in reach";
        }
        return out;
    }

protected:
    void AfterUpdate() override {
        if (loadingHiddenFrame < 0 && !Loading::Showing()) loadingHiddenFrame = Time::frameCount();
    }
};

// ---- the loading screen: a full-screen panel over everything

Loading* BuildLoadingScreen() {
    RectTransform* root = RectTransform::CreateObject("Loading Screen");
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = 100;
    RectTransform* panel = RectTransform::CreateObject("Loading Panel", root);
    panel->StretchToParent();
    auto* bg = panel->sceneObject()->CreateComponent<Image>();
    bg->color = Color{0.09f, 0.11f, 0.16f, 1.0f};
    RectTransform* label = RectTransform::CreateObject("Loading Text", panel);
    label->StretchToParent();
    auto* text = label->sceneObject()->CreateComponent<Text>();
    text->text = "BUILDING WORLD";
    text->fontSize = 32;
    text->alignment = TextAlign::MiddleCenter;
    text->color = Color{1, 1, 1, 1};
    RectTransform* subLabel = RectTransform::CreateObject("Loading Sub Text", panel);
    subLabel->StretchToParent();
    subLabel->anchorOffset = {0, -60};
    auto* subText = subLabel->sceneObject()->CreateComponent<Text>();
    subText->fontSize = 20;
    subText->alignment = TextAlign::MiddleCenter;
    subText->color = Color{0.8f, 0.85f, 0.9f, 1.0f};
    auto* loading = root->sceneObject()->CreateComponent<Loading>();
    loading->loadingPanel = panel->sceneObject();
    loading->LoadingText = text;
    loading->LoadingSubText = subText;
    return loading;
}

}  // namespace

void BuildGameScene(Host& host, const GameSceneOptions& options) {
    Scene& scene = host.scene();

    std::shared_ptr<Texture> atlas = LoadTexture("atlas.png", 4, options.headless);
    ChunkTemplates::Register(ChunkMaterials::Make(atlas, LoadTexture("water.png", 4, options.headless)));
    ParticleEffects::Register();
    Models::RegisterFolder(Resources::AssetsDir() / "models", atlas);

    // The world, with the terrain generator and the save files plugged in.
    SceneObject* worldObject = scene.CreateObject("World");
    auto* world = worldObject->CreateComponent<World>();
    world->chunkTemplate = Resources::LoadTemplate(ChunkTemplates::chunkPath);
    world->generator = &Generator();
    world->loader = &SaveFiles();
    Structure::LoadDecorations(*world);

    // The player, where it was saved (else the start position); the streamer rides on it.
    PlayerRigOptions rigOptions;
    rigOptions.world = world;
    rigOptions.atlas = atlas;
    PlayerRig rig = BuildPlayerRig(scene, rigOptions);
    rig.body->SetTag("Player");
    rig.body->SetPosition(Serialization::GetPlayerPos(*world));
    SettingsController* settings =
        BuildSettings(scene, rig.camera->FindComponent<Camera>(), options.nativeSide);
    auto* streamer = rig.body->CreateComponent<LoadChunks>();
    streamer->world = world;
    ConnectLoadingScreen(*streamer);
    auto* camera = rig.camera->FindComponent<Camera>();
    // The gradient and stars behind the world, in the cycle's colours.
    camera->clearWith = CameraClear::SkyFill;
    // Streamed out to 8 chunks: beyond that there is nothing to see. The settings
    // bring it in for the lower qualities.
    camera->farClipPlane = 90.0f;
    if (!rig.camera->FindComponent<AudioListener>()) rig.camera->CreateComponent<AudioListener>();

    // Day and night, lit by the sun.
    SceneObject* sun = scene.CreateObject("Sun");
    sun->SetEulerAngles({50, -30, 0});
    auto* sunLight = sun->CreateComponent<Light>();
    SceneObject* dayNightObject = scene.CreateObject("Day Night Cycle");
    auto* dayNight = dayNightObject->CreateComponent<DayNightCycle>();
    dayNight->mainCam = camera;
    dayNight->directionalLight = sunLight;
    dayNight->celestialBody = BuildSkyBody(scene).pivot;

    // Sounds: the pool first, then the game's sounds that play through it.
    SceneObject* audioObject = scene.CreateObject("Audio");
    audioObject->CreateComponent<AudioManager>();
    auto* gameAudio = audioObject->CreateComponent<GameAudioController>();
    gameAudio->LoadDefaultClips();
    gameAudio->mainCam = camera;

    BuildLoadingScreen();
    BuildAdvertParts(scene, {options.nativeSide, options.desktopAdverts});
    if (rig.player) ConnectPlayerVideos(*rig.player);
    ConnectSettingsVideos(*settings);
    // The aim mark while the mouse looks around, the touch controls once a finger is used.
    Crosshair::Create();
    TouchHud::Create();
    // How to start looking around, while the mouse is free on a desktop.
    if (!options.headless) PlayHint::Create();
    // The block menu opens on this key and must be clicked: the key frees the mouse.
    host.input().SetFreesPointer("Inventory", true);

    // The game manager drives all of the above; the parts still to come stay empty.
    SceneObject* managerObject = scene.CreateObject("GameManager");
    auto* manager = managerObject->CreateComponent<GameManager>();
    manager->world = world;
    manager->loadChunks = streamer;
    manager->playerController = rig.player;
    manager->dayNightCycle = dayNight;
    manager->audioController = gameAudio;

    auto* probe = managerObject->CreateComponent<GameRunProbe>();
    probe->world = world;
    probe->streamer = streamer;
    host.SetDebugFacts([probe = ObjectRef<GameRunProbe>(probe)] {
        GameRunProbe* p = probe.Get();
        return p ? p->DebugFacts() : std::string();
    });
}

void ConnectLoadingScreen(LoadChunks& streamer) {
    streamer.loadingShows = [] { return Loading::Showing(); };
    streamer.loadingDone.Subscribe([] { Loading::Hide(); });
}

void FillGameReport(Host& host, JsonValue& report) {
    auto* probe = host.scene().FindComponentInScene<GameRunProbe>();
    if (!probe) return;
    int loaded = 0;
    int discMissing = 0;
    if (World* w = probe->world.Get()) {
        for (const auto& [pos, chunk] : w->chunks)
            if (chunk) ++loaded;
        if (LoadChunks* s = probe->streamer.Get(); s && s->sceneObject()) {
            // The disc of the table around the streamer's chunk.
            const Vector3 p = s->sceneObject()->position();
            const WorldPos origin = World::ChunkOrigin(static_cast<int>(std::floor(p.x)), 0,
                                                       static_cast<int>(std::floor(p.z)));
            for (const WorldPos& o : LoadChunks::chunkPositions)
                if (!w->GetChunk(origin.x + o.x * VmVoxel::Chunk::chunkSizeX, 0,
                                 origin.z + o.z * VmVoxel::Chunk::chunkSizeZ))
                    ++discMissing;
        }
    }
    const PlayerFacts facts = PlayerFactsNow();
    if (facts.present) {
        auto cells = [](const std::vector<PlayerFacts::Cell>& list) {
            JsonValue out = JsonValue::MakeArray();
            for (const auto& c : list) {
                JsonValue item;
                item["cell"] = JsonValue::MakeArray({c.cell.x, c.cell.y, c.cell.z});
                item["block"] = c.block;
                out.Push(std::move(item));
            }
            return out;
        };
        JsonValue& player = report["player"];
        player["position"] = JsonValue::MakeArray({facts.position.x, facts.position.y, facts.position.z});
        player["grounded"] = facts.grounded;
        player["swim"] = facts.swim;
        player["fly"] = facts.fly;
        player["equipped"] = facts.equipped;
        player["dug"] = cells(facts.dug);
        player["placed"] = cells(facts.placed);
        player["probes"] = cells(facts.probes);
    }
    FillAdvertReport(report);
    FillSettingsReport(host.scene(), report);
    report["chunks_loaded"] = loaded;
    report["disc_chunks_missing"] = discMissing;
    report["loading_hidden_frame"] =
        probe->loadingHiddenFrame >= 0 ? JsonValue(probe->loadingHiddenFrame) : JsonValue(nullptr);
    const std::size_t saves = probe->saveLines.Matching(LogLevel::Error);
    report["saves"] = static_cast<std::int64_t>(saves);
    report["errors"] = static_cast<std::int64_t>(probe->saveLines.CountOf(LogLevel::Error) - saves);
}

}  // namespace emberloft
