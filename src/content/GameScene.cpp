#include "content/GameScene.h"

// Index: textures; the run probe (report facts); the scene objects in creation order;
// the report.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "blocks/BlockFence.h"
#include "blocks/BlockFire.h"
#include "game/AIHappiness.h"
#include "game/PonyMenu.h"
#include "game/EggController.h"
#include "game/CreatureManager.h"
#include "content/AdvertScene.h"
#include "content/ChunkTemplates.h"
#include "content/CreatureScene.h"
#include "content/CloudTemplates.h"
#include "content/PlayerRig.h"
#include "content/SettingsScene.h"
#include "content/SkyBody.h"
#include "game/AudioManager.h"
#include "game/DayNightCycle.h"
#include "game/GameAudioController.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "game/VmAIController.h"
#include "game/VmInputController.h"
#include "inventory/BlockUIItem.h"
#include "inventory/InventoryController.h"
#include "inventory/InventoryScreen.h"
#include "inventory/PopupVideo.h"
#include "inventory/VideoWatchReward.h"
#include "persistence/ChunkSaveFiles.h"
#include "persistence/Serialization.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/RayHit.h"
#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/Host.h"
#include "platform/model/Models.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "chat/Chat.h"
#include "content/ChatScene.h"
#include "content/TutorialScene.h"
#include "tutorial/Tutorial.h"
#include "platform/render/ParticleEffects.h"
#include "platform/render/Texture.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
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

// EMBERLOFT_HOTBAR="Ladder,StoneCobble" puts those kinds on the first hot-bar slots once
// the menu has filled it, locked or not, so that scripted runs can place them.
class ScriptedHotbar : public Component {
public:
    ObjectRef<InventoryController> inventory;

protected:
    void Update() override {
        InventoryController* inv = inventory.Get();
        if (!inv || inv->selectionButtons.empty()) return;
        const std::vector<int> kinds = HotbarKinds();
        for (std::size_t slot = 0; slot < kinds.size() && slot < inv->selectionButtons.size(); ++slot)
            for (const ObjectRef<BlockObj>& entry : inv->blockObjs)
                if (BlockObj* b = entry.Get(); b && static_cast<int>(b->type) == kinds[slot]) {
                    if (BlockUIItem* item = inv->selectionButtons[slot].Get()) item->SetBlock(b);
                    break;
                }
        inv->SelectBlockPress(0);
        SetEnabled(false);  // once
    }
};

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
// The atlas the assets were registered with, for the objects built after them.
struct GameAssets {
    std::shared_ptr<Texture> atlas;
};
std::shared_ptr<Texture>& GameAtlas() { return HostContext::Current().Part<GameAssets>().atlas; }

// ---- the run probe: what a report says about the run

class GameRunProbe : public Component {
public:
    ObjectRef<World> world;
    ObjectRef<LoadChunks> streamer;
    /// The frame on which the loading screen stopped showing, or -1.
    std::int64_t loadingHiddenFrame = -1;
    /// The save's own line is logged at error level on purpose: counted apart from the errors.
    LogTally saveLines{"save game"};
    /// So are the tutorial's diagnostics (its flag on creation, when it is set, the dragon's end).
    LogTally tutorialLines[4] = {LogTally{"ControlsTutorialComplete = false"}, LogTally{"0"},
                                 LogTally{"ControlsTutorialComplete = true"}, LogTally{"skip tutorial"}};
    std::size_t DeliberateErrors() const {
        std::size_t n = saveLines.Matching(LogLevel::Error);
        for (const LogTally& t : tutorialLines) n += t.Matching(LogLevel::Error);
        return n;
    }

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

    /// Fires seen starting and leaving the fire list (burnt out) during the run.
    std::int64_t firesStarted = 0, firesBurntOut = 0;

protected:
    void AfterUpdate() override {
        if (loadingHiddenFrame < 0 && !Loading::Showing()) loadingHiddenFrame = Time::frameCount();
        CountFires();
    }

private:
    // After the fires' own update (the manager is older, so its after-frame work runs
    // first): a fire lasts seconds, so none starts and ends unseen between two looks.
    void CountFires() {
        const auto& list = BlockFire::FireList();
        std::unordered_set<const BlockFire*> listed;
        for (const auto& f : list) listed.insert(f.get());
        std::unordered_set<const BlockFire*> known;
        std::erase_if(trackedFires_, [&](const std::weak_ptr<BlockFire>& w) {
            auto f = w.lock();
            if (f && listed.count(f.get())) {
                known.insert(f.get());
                return false;
            }
            ++firesBurntOut;
            return true;
        });
        for (const auto& f : list)
            if (f && !known.count(f.get())) {
                trackedFires_.push_back(f);
                known.insert(f.get());
                ++firesStarted;
            }
    }
    std::vector<std::weak_ptr<BlockFire>> trackedFires_;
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
    RegisterGameAssets(options.headless);
    BuildGameObjects(host, host.scene(), options);
}

std::vector<SceneStep> GameSceneSteps(const GameSceneOptions& options) {
    return {[options](Scene&) { RegisterGameAssets(options.headless); },
            [options](Scene& scene) { BuildGameObjects(*Host::Current(), scene, options); }};
}

void RegisterGameAssets(bool headless) {
    std::shared_ptr<Texture> atlas = LoadTexture("atlas.png", 4, headless);
    GameAtlas() = atlas;
    ChunkTemplates::Register(ChunkMaterials::Make(atlas, LoadTexture("water.png", 4, headless)));
    ParticleEffects::Register();
    CloudTemplates::Register();
    Models::RegisterFolder(Resources::AssetsDir() / "models", atlas,
                           headless ? Models::Images::SizeOnly : Models::Images::Decode);
}

void BuildGameObjects(Host& host, Scene& scene, const GameSceneOptions& options) {
    std::shared_ptr<Texture> atlas = GameAtlas();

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
    rigOptions.hotbar = false;  // the block menu's hot bar equips
    PlayerRig rig = BuildPlayerRig(scene, rigOptions);
    rig.body->SetTag("Player");
    rig.body->SetPosition(Serialization::GetPlayerPos(*world));
    SettingsController* settings =
        BuildSettings(scene, rig.camera->FindComponent<Camera>(), options.nativeSide);
    auto* streamer = rig.body->CreateComponent<LoadChunks>();
    streamer->world = world;
    ConnectLoadingScreen(*streamer);
    CloudTemplates::BuildCloudField(*rig.body, *world);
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
    // Without a device that plays, the clips keep only their lengths (nothing decodes).
    gameAudio->LoadDefaultClips(AudioClip::ContentForCurrentDevice());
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

    // The block menu, its hot bar, the reward screen and the video popup.
    InventoryScreenOptions inventoryOptions;
    inventoryOptions.atlas = atlas;
    InventoryScreen inventory = BuildInventoryScreen(scene, inventoryOptions);
    ConnectInventory(inventory, rig.body, sun);
    if (std::getenv("EMBERLOFT_HOTBAR") && inventory.controller)
        inventory.controller->sceneObject()->CreateComponent<ScriptedHotbar>()->inventory = inventory.controller;

    // The game manager drives all of the above; the parts still to come stay empty.
    SceneObject* managerObject = scene.CreateObject("GameManager");
    auto* manager = managerObject->CreateComponent<GameManager>();
    manager->world = world;
    manager->loadChunks = streamer;
    manager->playerController = rig.player;
    manager->dayNightCycle = dayNight;
    manager->audioController = gameAudio;
    // The creatures: their manager, meters, panel and egg screen report to the manager.
    const CreatureParts creatures = BuildCreatures(scene, {world, manager, camera, sun, rig.body});
    ConnectCreatureMenu(inventory, creatures);
    // The rider's controls: shown while riding (fire only on a dragon), they arm the
    // input step's fire shots; the touch controls draw the buttons themselves.
    if (creatures.menu && rig.input) {
        SceneObject* riding = scene.CreateObject("Rider Controls");
        SceneObject* fire = scene.CreateObject("Fire Button", riding);
        SceneObject* dismount = scene.CreateObject("Dismount Button", riding);
        fire->SetActive(false);
        dismount->SetActive(false);
        creatures.menu->fireButton = fire;
        creatures.menu->dismountButton = dismount;
        rig.input->fireButton = fire;
        rig.input->dismountButton = dismount;
    }

    // The chat screen and the tutorial overlay (the creature panel and the block menu
    // that open and feed them come with their own subsystems).
    ChatSceneParts chatParts;
    chatParts.player = rig.body;
    chatParts.ponyInteract = creatures.ponyPanel;
    const ChatScreen chatScreen = BuildChatScreen(scene, chatParts);
    manager->ponyChat = chatScreen.chat;
    // The creature panel's chat button opens it; its meter fills the chat screen's bar.
    // Opening it gives the talked-to creature its camera for the screen's live picture.
    if (creatures.menu && chatScreen.chat)
        creatures.menu->toggleChat = [chat = ObjectRef<Chat>(chatScreen.chat),
                                      view = ObjectRef<RawImage>(chatScreen.creatureView),
                                      viewer = ObjectRef<SceneObject>(rig.body)] {
            Chat* c = chat.Get();
            if (!c) return;
            if (VmAIController* target = c->TargetPony.Get(); target && !c->isOpen()) {
                ChatScreen screen;
                screen.creatureView = view.Get();
                GiveChatPicture(screen, *target, viewer.Get());
            }
            c->ToggleChat();
        };
    if (creatures.chatMeter && chatScreen.happinessMeter) creatures.chatMeter->fillBar = chatScreen.happinessMeter;
    TutorialSceneParts tutorialParts;
    tutorialParts.player = rig.body;
    tutorialParts.blockHolder = rig.blockHolder;
    tutorialParts.mainCamera = camera;
    tutorialParts.inputController = rig.input;
    // The real block menu and its hot bar stand aside while the tutorial shows its own
    // copy, so the menu key does not open both.
    tutorialParts.screenSpaceCanvas = inventory.menu;
    tutorialParts.playerControls = inventory.hotbar;
    // The copy is built only while a tutorial is still to come.
    InventoryScreen tutorialMenu;
    if (Serialization::GetInt(Tutorial::controlsFlag, 0) != 1 || Serialization::GetInt(Tutorial::dragonFlag, 0) != 1)
        tutorialMenu = BuildTutorialMenu(scene, inventory, atlas);
    if (tutorialMenu.controller) tutorialParts.menuCopy = &tutorialMenu;
    if (creatures.manager)
        tutorialParts.placeCreature = [cm = ObjectRef<CreatureManager>(creatures.manager)](int type, const Vector3& at) {
            if (CreatureManager* m = cm.Get()) m->PlaceCreature(at, static_cast<Creature::CreatureType>(type));
        };
    Tutorial* tutorial = BuildTutorialOverlay(scene, tutorialParts);
    manager->tutorial = tutorial;
    // The dragon tutorial's love press pets the dragon it summoned: it becomes fully happy
    // (so it can be ridden) while the step's bar fills.
    if (Button* love = tutorial->loveButton ? tutorial->loveButton->FindComponent<Button>() : nullptr; love && creatures.manager)
        love->onClick.Subscribe([t = ObjectRef<Tutorial>(tutorial), cm = ObjectRef<CreatureManager>(creatures.manager)] {
            Tutorial* tut = t.Get();
            CreatureManager* m = cm.Get();
            if (!tut || !m || tut->tutorialState != Tutorial::TutorialStates::Happiness) return;
            for (const auto& ref : m->ActiveAIControllers)
                if (VmAIController* c = ref.Get(); c && c->creature && c->creature->Type == static_cast<Creature::CreatureType>(0))
                    c->creature->Happiness(1.0f);
        });
    manager->popupVideo = inventory.popup;
    if (inventory.popup) inventory.popup->gameManager = manager;

    auto* probe = managerObject->CreateComponent<GameRunProbe>();
    probe->world = world;
    probe->streamer = streamer;
    host.SetDebugFacts([probe = ObjectRef<GameRunProbe>(probe)] {
        GameRunProbe* p = probe.Get();
        return p ? p->DebugFacts() : std::string();
    });
}

void ConnectInventory(InventoryScreen& inventory, SceneObject* player, SceneObject* sun) {
    InventoryController* inv = inventory.controller;
    if (!inv) return;
    inv->playerTransform = player;
    inv->directionalLight = sun;
    inv->screenSpaceCanvas = inventory.hotbar;
    if (VideoWatchReward* reward = inventory.reward) {
        reward->directionalLight = sun;
        reward->screenSpaceCanvas = inventory.hotbar;
    }
    // Closing the menu hands the mouse back to the game on a desktop.
    inv->onToggled = [](bool open) {
        if (open) return;
        if (auto* desktop = dynamic_cast<DesktopHost*>(Host::Current())) desktop->SetMouseCaptured(true);
    };
}

void ConnectCreatureMenu(InventoryScreen& inventory, const CreatureParts& creatures) {
    InventoryController* inv = inventory.controller;
    if (!inv || !creatures.manager) return;
    // Set before the menu's first frame, when its creature buttons are made.
    ObjectRef<CreatureManager> cm(creatures.manager);
    ObjectRef<EggController> egg(creatures.eggs);
    ObjectRef<InventoryController> menu(inv);
    inv->creatureLinks.placeCreature = [cm](Creature::CreatureType t, SceneObject* player) {
        if (CreatureManager* m = cm.Get(); m && player) m->PlaceCreature(*player, t);
    };
    inv->creatureLinks.createMenuIcon = [cm](const Creature& c, Camera* cam, RawImage* img) {
        if (CreatureManager* m = cm.Get()) m->CreateMenuIcon(cam, img, c.Type);
    };
    inv->creatureLinks.availableCreatureTypes = [egg] {
        EggController* e = egg.Get();
        return e ? e->availableCreatureTypes : std::vector<Creature::CreatureType>{};
    };
    inv->creatureLinks.startHatching = [egg](bool fromHatch) {
        if (EggController* e = egg.Get()) {
            e->StopAllRoutines();
            e->StartHatching(fromHatch);
        }
    };
    inv->creatureLinks.spawner = [egg](Creature::CreatureType t) {
        if (EggController* e = egg.Get()) e->Spawner(t);
    };
    if (EggController* e = creatures.eggs) {
        e->setCreatureButton = [menu](Creature::CreatureType t, bool unlocked) {
            if (InventoryController* m = menu.Get()) m->SetCreatureButton(t, unlocked);
        };
        e->watchCreatureEggVideo = [menu] {
            if (InventoryController* m = menu.Get()) {
                m->videoFromHatchScreen = true;
                m->WatchCreatureEggVideo();
            }
        };
    }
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
        player["mounted"] = facts.mounted.empty() ? JsonValue(nullptr) : JsonValue(facts.mounted);
        player["equipped"] = facts.equipped;
        player["dug"] = cells(facts.dug);
        player["placed"] = cells(facts.placed);
        player["probes"] = cells(facts.probes);
    }
    FillAdvertReport(report);
    FillSettingsReport(host.scene(), report);
    FillCreatureReport(host.scene(), report);
    JsonValue& fires = report["fires"];
    fires["burning"] = static_cast<std::int64_t>(BlockFire::FireList().size());
    fires["started"] = probe->firesStarted;
    fires["burnt_out"] = probe->firesBurntOut;
    // Fences stay listed while their chunk is away; a cell listed twice means reloads pile up.
    std::int64_t linked = 0;
    std::vector<WorldPos> cellsListed;
    for (const auto& f : BlockFence::fenceList()) {
        linked += f->targetFence ? 1 : 0;
        cellsListed.push_back(f->pos);
    }
    std::sort(cellsListed.begin(), cellsListed.end(), [](const WorldPos& a, const WorldPos& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    });
    const auto distinct = std::unique(cellsListed.begin(), cellsListed.end()) - cellsListed.begin();
    JsonValue& fences = report["fences"];
    fences["listed"] = static_cast<std::int64_t>(BlockFence::fenceList().size());
    fences["linked"] = linked;
    fences["listed_twice"] = static_cast<std::int64_t>(BlockFence::fenceList().size()) - distinct;
    FillTutorialReport(host.scene(), report);
    FillChatReport(host.scene(), report);
    FillInventoryReport(host.scene(), report);
    report["chunks_loaded"] = loaded;
    report["disc_chunks_missing"] = discMissing;
    report["loading_hidden_frame"] =
        probe->loadingHiddenFrame >= 0 ? JsonValue(probe->loadingHiddenFrame) : JsonValue(nullptr);
    const std::size_t saves = probe->saveLines.Matching(LogLevel::Error);
    report["saves"] = static_cast<std::int64_t>(saves);
    report["errors"] = static_cast<std::int64_t>(probe->saveLines.CountOf(LogLevel::Error) - probe->DeliberateErrors());
}

}  // namespace emberloft
