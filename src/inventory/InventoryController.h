#pragma once
// The block menu, the hot bar and the video flows that unlock blocks and dragons.
//
//  - creation (Start): the per-category video counters are initialised, the menu is built
//    (SetupInventory: buttons per kind under their tab's panel, creature buttons, whose
//    pictures are drawn when the menu first opens, the hot bar filled for slots 3, 2, 1,
//    0), then the advert facades are made and their video
//    events subscribed (not on the tutorial's copy);
//  - each frame: the timers, the News reminder, the "Inventory" control, the back key;
//  - videos: PlayVideo chooses the category and asks for a "Voxel" video; VideoWatched
//    applies a granted one. The category a video counts for is carried with its request,
//    so a reward that arrives seconds later still counts where it was asked for.
//
// The creature side (placing a creature, its icon, the egg screen) is reached through
// CreatureLinks, which the scene connects; empty links log and do nothing.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/BlockObj.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"
#include "world/Creature.h"

namespace emberloft {

class BlockUIItem;
class Camera;
class RawImage;
class SceneObject;
class Toggle;
class VideoWatchReward;

/// What the menu needs of the creature side, connected by the scene.
struct CreatureLinks {
    /// Places a creature of the kind where the player stands.
    std::function<void(Creature::CreatureType, SceneObject* playerTransform)> placeCreature;
    /// Renders a creature's menu icon through the camera into the image.
    std::function<void(const Creature&, Camera*, RawImage*)> createMenuIcon;
    /// The creature kinds the egg screen can still give.
    std::function<std::vector<Creature::CreatureType>()> availableCreatureTypes;
    /// Stops the egg screen's routines and starts hatching (true: asked from the hatch screen).
    std::function<void(bool videoFromHatchScreen)> startHatching;
    /// Gives the kind at once, as the egg screen's spawner does.
    std::function<void(Creature::CreatureType)> spawner;
};

class InventoryController : public Component {
public:
    using BlockCategory = BlockObj::BlockCategory;
    using BlockType = BlockObj::BlockType;
    using CreatureType = Creature::CreatureType;

    std::vector<ObjectRef<BlockObj>> blockObjs;
    std::vector<ObjectRef<BlockObj>> blockObjsList;
    std::vector<ObjectRef<BlockUIItem>> selectionButtons;
    int selectedPos = 0;
    /// One block button / one creature button: an image, a button, a text label and an
    /// InventoryVideoIcon.
    Template blockButtonTemplate;
    Template creatureButtonTemplate;
    ObjectRef<SceneObject> basicBlockButtonHolder, specialBlockButtonHolder, flowerBlockButtonHolder,
        houseBlockButtonHolder, ponyBlockButtonHolder;
    std::map<BlockType, ObjectRef<SceneObject>> blockButtons;
    std::map<CreatureType, ObjectRef<SceneObject>> ponyButtons;
    ObjectRef<SceneObject> InventoryPanel;
    ObjectRef<SceneObject> playerInteraction;
    ObjectRef<Camera> renderCam, ponyRenderCam;
    CreatureLinks creatureLinks;
    ObjectRef<VideoWatchReward> videoWatchReward;
    ObjectRef<SceneObject> playerTransform;
    ObjectRef<SceneObject> eggMenu, screenSpaceCanvas, worldSpaceCanvas, playerControls, directionalLight;
    ObjectRef<SceneObject> exclamationMark;
    ObjectRef<Toggle> newsToggle;
    bool isTutorial = false;
    BlockCategory nextVideoCategory = BlockCategory::None;
    BlockCategory blockCategory = BlockCategory::None;
    float timeSinceInterstital = 0, timeSinceRate = 0, timeSinceNews = 0;
    bool rated = false;
    bool videoFromRewardScreen = false, videoFromHatchScreen = false;
    /// Never invoked; the popup clears it.
    std::function<void()> YesResponseAction;

    // Our own seams.
    /// VR mode is on (the back key is then left alone).
    std::function<bool()> vrModeOn;
    /// The camera that renders an entry's icon (empty: renderCam). Icons that share a
    /// camera take one frame each; the screen spreads them over several.
    std::function<Camera*(const BlockObj&)> iconCamera;
    /// Told after every open (true) and close (false) of the menu.
    std::function<void(bool open)> onToggled;

    /// Every kind with a category is unlocked (kinds of no category never are).
    bool allBlocksUnlocked() const { return allBlocksUnlocked_; }
    void SetAllBlocksUnlocked(bool on) { allBlocksUnlocked_ = on; }
    bool allDragonsUnlocked() const { return allDragonsUnlocked_; }
    void SetAllDragonsUnlocked(bool on) { allDragonsUnlocked_ = on; }

    /// Creation (also run by Start when not called before): counters, menu, facades.
    void Create();
    bool created() const { return created_; }
    void SetupInventory();
    void SortBlockObjs();
    void ToggleInventory();
    bool IsOpen() const;
    void SetSelectionButton(BlockObj* blockObj, RawImage* raw, int pos);
    void SelectBlockPress(int pos);
    void CreatureIconPress(CreatureType type);
    void PlaceCreature(CreatureType type);
    void SetCreatureButton(CreatureType type, bool unlocked);
    /// Draws the creature buttons' pictures still waiting for the menu's first opening
    /// (opening draws them; the camera takes one a frame).
    void DrawCreaturePictures();
    /// Creature kinds whose button has no picture drawn or asked for yet.
    const std::vector<CreatureType>& creaturePicturesWaiting() const { return picturesToDraw_; }
    void GetBlockRender(SceneObject* butt, int blockID);
    void GetCreatureRender(CreatureType type, SceneObject* sideIcon, SceneObject* butt);
    int NumberBlocksInCategory(BlockCategory category) const;

    // ---- videos
    void PlayVideo(std::string_view category);
    void PlayRewardScreenVideo(std::string_view category);
    bool FindBlock(BlockCategory category);
    static BlockCategory FindNextCategory(BlockCategory category);
    void VideoWatched(const std::string& videoId);
    void NoVideosAvailable(const std::string& videoId);
    void WatchCreatureEggVideo();
    void PlayHatchScreenVideo();
    void ShowCreatureEgg();

    /// The category the pending block video counts for (none when no video is pending).
    std::optional<BlockCategory> pendingVideoCategory() const { return pendingVideoCategory_; }
    /// The block the popup would offer next (see GetBlockRender with -1), or null.
    BlockObj* NextOfferedBlock() const;
    /// Block videos granted this run, per category (for run reports).
    int videosGranted[4] = {0, 0, 0, 0};
    /// The kinds the last block video unlocked.
    std::vector<BlockType> lastUnlocked;

    static std::optional<BlockCategory> ParseCategory(std::string_view name);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartBlockVideo(BlockCategory countsFor);
    void ApplyBlockVideo(BlockCategory category, bool fromRewardScreen);
    void RecomputeAllBlocksUnlocked();
    SceneObject* HolderFor(BlockCategory category) const;
    Camera* CameraFor(const BlockObj& block) const;

    bool created_ = false;
    std::vector<CreatureType> picturesToDraw_;
    bool allBlocksUnlocked_ = false, allDragonsUnlocked_ = false;
    std::optional<BlockCategory> pendingVideoCategory_;
    // Where the pending videos were asked from (the flags themselves last one frame).
    bool pendingFromRewardScreen_ = false;
    std::optional<bool> pendingEggFromHatchScreen_;
    int watchedSubscription_ = -1, noVideoSubscription_ = -1;
    ObjectRef<Component> videoFacade_;
};

}  // namespace emberloft
