#pragma once
// Builds the block menu as the game scene holds it: the entries (one BlockObj per
// placeable kind, each with a cube model of its block for the icon), the icon camera,
// the menu (tabs with the four block panels, the dragons and News, each a scrolling
// grid), the hot bar, the reward screen and the corner popup.
//
// Object paths (for scripts' Click): "Inventory/Panel/Tabs/<Basic|Special|Flower|House|
// Dragons|News>", a block button "Inventory/Panel/Pages/<Category>/Viewport/Content/<Kind>",
// a creature button "Inventory/Panel/Pages/Dragons/Viewport/Content/<Kind>",
// "Inventory/Panel/Close", the hot-bar slots "Hotbar/Slots/Slot<1..4>", the menu button
// "Hotbar/Interaction/Blocks", the reward screen "Reward Screen/Screen" (a tap anywhere),
// the popup "Popup Video/Button".
#include <memory>

#include "platform/scene/Resources.h"

namespace emberloft {

class Camera;
class JsonValue;
class InventoryController;
class PopupVideo;
class Scene;
class SceneObject;
class Texture;
class VideoWatchReward;

struct InventoryScreenOptions {
    /// The block atlas the icon models are drawn with (null: untextured).
    std::shared_ptr<Texture> atlas;
    /// The tutorial's copy: no facades, no back key.
    bool isTutorial = false;
    /// The corner popup offering free blocks and dragons.
    bool popup = true;
};

struct InventoryScreen {
    InventoryController* controller = nullptr;
    VideoWatchReward* reward = nullptr;
    PopupVideo* popup = nullptr;
    SceneObject* menu = nullptr;    // "Inventory": the menu's canvas
    SceneObject* hotbar = nullptr;  // "Hotbar": the slots and the menu button
    /// The block icon camera: it draws every icon into its cell of one sheet (MenuIconSheet).
    Camera* renderCam = nullptr;
    Camera* ponyRenderCam = nullptr;
};

/// The house-advert slot on the menu's News page ("Inventory/Panel/Pages/News/Advert").
inline constexpr const char* kMenuAdvertSlot = "menu";

/// Block icon models sit on these layers, which only the block icon camera draws.
inline constexpr int kFirstIconLayer = 24;
inline constexpr int kIconLayers = 8;

/// The template path of a kind's icon model ("Objects/MenuBlock/<Kind>").
std::string MenuBlockModelPath(int blockType);
/// Registers the icon models of every entry (once per host; later calls refresh the atlas).
void RegisterMenuBlockModels(std::shared_ptr<Texture> atlas);
/// The menu's button template (an InventoryVideoIcon with the film badge and the "new"
/// badge, an icon, a label), authored at a third of its size; creature buttons lift the icon.
void BuildInventoryButton(SceneObject& root, bool creature);
/// Builds everything into the scene. The controller is created on its first frame (or
/// at once with InventoryController::Create).
InventoryScreen BuildInventoryScreen(Scene& scene, const InventoryScreenOptions& options);
/// The report's "inventory": the hot bar's four kinds ("" for an empty slot), the selected
/// slot, whether the menu is open, the unlocked kinds, the stored videos watched per
/// category and the block videos granted this run per category. Nothing without a menu.
void FillInventoryReport(const Scene& scene, JsonValue& report);

}  // namespace emberloft
