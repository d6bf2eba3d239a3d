#pragma once
// The guided tutorials over the game scene: a small state machine whose steps each
// show one highlighted control (with its hint graphics) and wait for the player to
// use it. The controls tutorial runs on the first start; the dragon tutorial starts
// from outside (StartTutorial(SelectDragon), through the game manager) when the first
// free dragon is taken from the video popup.
//
// While a sequence runs, the tutorial's own copies of the controls and canvases stand
// in for the normal ones, and two dark panels dim all but the highlighted control.
// Completion is stored under "ControlsTutorialComplete" / "DragonTutorialComplete".
//
// The block menu and the creatures come from their own subsystems through two small
// seams: a MenuPart component on the tutorial's menu object (and one below the normal
// screen canvas) and the placeCreature callback. The listener bodies (MenuOpened,
// MenuBlockPicked, HotBarSlotChosen ...) are public so a menu can also report its own
// events to them.
//
// Index: states; seams; fields; interface; listeners; steps.
#include <functional>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Camera;
class Image;
class SceneObject;
class VmFirstPersonController;
class VmInputController;

class Tutorial : public GameManager::TutorialPart {
public:
    enum class TutorialStates {
        Start = 0,
        None = 1,
        Complete = 2,
        Movement = 3,
        Camera = 4,
        Jump = 5,
        Menu = 6,
        SelectMenuBlock = 7,
        SelectInventoryBlock = 8,
        PlaceBlock = 9,
        RemoveBlock = 10,
        SelectDragon = 11,
        Happiness = 12,
        HappinessBar = 13,
        Ride = 14,
    };
    static const char* StateName(TutorialStates s);

    /// What the tutorial needs of a block menu (the inventory's controller adapts to it).
    class MenuPart : public Component {
    public:
        virtual void ToggleInventory() = 0;
        /// Draws the menu's sorted block `index` onto a button.
        virtual void GetBlockRender(SceneObject* button, int index) = 0;
        /// Draws a creature kind onto a button.
        virtual void GetCreatureRender(SceneObject* button, int creatureType) = 0;
    };

    static constexpr const char* hintTag = "Tutorial Graphics";
    static constexpr const char* controlsFlag = "ControlsTutorialComplete";
    static constexpr const char* dragonFlag = "DragonTutorialComplete";
    /// A camera drag must move an axis by more than this.
    static constexpr float cameraDragThreshold = 4.0f;

    // ---- fields (set by the scene)
    ObjectRef<SceneObject> playerControls, screenSpaceCanvas, worldSpaceCanvas;
    ObjectRef<SceneObject> tutorialPlayerControls, tutorialCanvas;
    ObjectRef<SceneObject> CF2Panel;
    ObjectRef<SceneObject> controlsDarkPanel, inventoryDarkPanel;
    ObjectRef<SceneObject> dPad, cameraPad, jumpButton, placeButton, digButton;
    ObjectRef<SceneObject> quickBar, quickBarButtonOne;
    ObjectRef<SceneObject> inventory;
    ObjectRef<SceneObject> menuSelect, menuBlockSelect, inventoryBlockSelect;
    ObjectRef<SceneObject> completedTutorial;
    ObjectRef<SceneObject> dragonSelection, dragonToggle;
    ObjectRef<SceneObject> loveButton, rideButton, happiness;
    /// The happiness display under loveButton (a filled image).
    ObjectRef<Image> happinessDisplay;
    /// Places a creature of a kind at a position (the creature manager's PlaceCreature).
    std::function<void(int creatureType, const Vector3& position)> placeCreature;
    ObjectRef<SceneObject> player;
    ObjectRef<SceneObject> blockHolder;
    ObjectRef<Camera> mainCamera;
    ObjectRef<VmInputController> inputController;

    TutorialStates tutorialState = TutorialStates::Start;
    float timer = 0.0f;
    bool changeState = false;
    float cameraStartAxisX = 0.0f, cameraStartAxisY = 0.0f;
    bool cameraTouch = false;
    Vector3 playerTransform{0};

    /// Where the place step puts the player. The position stands the body on a surface at
    /// 10.5; the world is generated, so with placeOnGround the height is taken from the
    /// ground found below that point instead (kept as given where none is found).
    Vector3 placeBlockPosition{0, 11.455f, 9};
    bool placeOnGround = true;
    static constexpr float groundClearance = 11.455f - 10.5f;
    Vector3 dragonTutorialPosition{-40, 15, 50};

    // ---- interface
    void StartTutorial(TutorialStates state);
    void StateStart(TutorialStates state);
    void FindNextState(TutorialStates state);
    static TutorialStates NextState(TutorialStates state);
    void StartSelectDragon() override { StartTutorial(TutorialStates::SelectDragon); }
    /// Waits while the touch-controls button is not held (kept for menus that want it).
    static Routine WaitForPress(std::string button);
    /// Waits a frame, then takes "Place" off the touch rig.
    Routine DeleteButton();
    /// Deactivates every object tagged as hint graphics at or below o.
    static void HideHints(SceneObject* o);

    // ---- listeners (each ends by setting changeState)
    void MenuOpened();
    void MenuBlockPicked();
    void HotBarSlotChosen();
    void DragonPicked();
    void LovePressed();
    void RidePressed();

    /// The camera step's drag so far: the look axes summed since the step began (mouse
    /// and touch look are per-frame movements; the pad's position is their sum).
    Vector2 cameraAxes() const { return cameraAxes_; }
    /// The axis configurations this run of the tutorial took off the rig.
    const std::vector<std::string>& removedAxes() const { return removed_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Step(float deltaTime);
    void CameraStep();
    VmFirstPersonController* Walker() const;
    MenuPart* TutorialMenu() const;
    MenuPart* MainMenu() const;
    void RemoveAxis(const char* name);
    void RestoreAxes();
    void ListenForClicks();
    bool AimHits(bool place) const;
    Vector2 cameraAxes_{0};
    std::vector<std::string> removed_;
    bool listening_ = false;
};

}  // namespace emberloft
