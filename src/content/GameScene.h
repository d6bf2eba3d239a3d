#pragma once
// Assembles the game scene on a host: what a scene file would hold (objects,
// components, their references and tuning values), written once here.
#include <vector>

#include "platform/host/Host.h"
#include "platform/store/JsonValue.h"

namespace emberloft {

class DesktopNativeSide;
class Host;
class LoadChunks;
class SceneObject;
struct InventoryScreen;
struct CreatureParts;
class Scene;

struct GameSceneOptions {
    bool headless = true;
    /// The desktop native side, when the run has one; with desktopAdverts it gets our own advert layer.
    DesktopNativeSide* nativeSide = nullptr;
    bool desktopAdverts = false;
};

/// Builds the game scene into host.scene().
void BuildGameScene(Host& host, const GameSceneOptions& options);
/// Connects the block menu to the player, the sun and the desktop's mouse capture.
void ConnectInventory(InventoryScreen& inventory, SceneObject* player, SceneObject* sun);
/// Hands the block menu its creature side: placing, icons, the egg screen and its video.
void ConnectCreatureMenu(InventoryScreen& inventory, const CreatureParts& creatures);
/// The same in two steps for a load in the background: the textures, templates and models
/// first, then the objects (into the scene being assembled).
std::vector<SceneStep> GameSceneSteps(const GameSceneOptions& options);
void RegisterGameAssets(bool headless);
void BuildGameObjects(Host& host, Scene& scene, const GameSceneOptions& options);
/// Lets the streamer count while the loading screen shows and hide it when the first walk is built.
void ConnectLoadingScreen(LoadChunks& streamer);
/// Adds the scene's facts to a run report (chunks loaded, player, ...).
void FillGameReport(Host& host, JsonValue& report);

}  // namespace emberloft
