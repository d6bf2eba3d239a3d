#pragma once
// The reward screen: presents the blocks a video unlocked, one after another with a
// pulse each, then offers to continue. A tap skips the presentation or closes the
// screen; closing brings the game's canvases, the light and the music back.
#include <vector>

#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"

namespace emberloft {

class BlockObj;
class Camera;
class InventoryController;
class ScaleBounce;
class SceneObject;

class VideoWatchReward : public Component {
public:
    ObjectRef<SceneObject> rewardScreen, directionalLight, worldSpaceCanvas, screenSpaceCanvas, playerControls;
    /// A grid holding the presented blocks.
    ObjectRef<SceneObject> blockHolder;
    ObjectRef<Camera> renderCamera;
    Template blockButtonTemplate;
    ObjectRef<ScaleBounce> unlockMoreBlocksButton, congratulations, blockText;
    ObjectRef<SceneObject> continueText, continueButton, darkPanel;
    std::vector<ObjectRef<SceneObject>> blockButtons;
    std::vector<ObjectRef<BlockObj>> blockObjs;
    ObjectRef<InventoryController> inventoryController;
    bool firstClick = true, unlockButtonEnabled = true, secondVideo = false, videoFromRewardScreen = false;

    void ShowRewardScreen(const std::vector<BlockObj*>& blocks, bool fromRewardScreen);
    void UnlockMoreBlocks();
    void CloseRewardScreen();
    /// The presentation is running.
    bool Presenting() const { return presenting_ != 0; }

protected:
    void OnSwitchedOn() override;
    void Update() override;

private:
    Routine Presentation();
    Routine CloseTimer();
    void Reset();
    void StopPresentation();
    RoutineId presenting_ = 0;
};

}  // namespace emberloft
