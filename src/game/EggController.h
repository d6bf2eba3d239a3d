#pragma once
// The egg screen: a new kind hatches from an egg the player taps, grows to full
// size and is unlocked; the player then goes back to the game and places it from
// the block menu. The screen opens after the "Egg" video (the block menu calls
// StartHatching) and can ask for another video itself (WatchVideo).
//
// Index: fields; the block menu's side; opening; tapping and hatching; growing;
// resetting and leaving; the video button.
#include <functional>
#include <vector>

#include "game/GameManager.h"
#include "platform/scene/ObjectRef.h"
#include "world/Creature.h"

namespace emberloft {

class Animator;
class Button;
class CreatureManager;
class RectTransform;
class SceneObject;
class Text;

class EggController : public GameManager::EggsPart {
public:
    static constexpr const char* tapToHatch = "TAP TO HATCH!";

    ObjectRef<SceneObject> eggShadow;
    ObjectRef<Animator> eggAnimator;
    ObjectRef<CreatureManager> creatureManager;
    /// Parent of the hatched creature on the egg screen.
    ObjectRef<SceneObject> eggHolder;
    /// The hatched creature's object, or null.
    ObjectRef<SceneObject> creatureObject;
    /// Growth of the hatched creature's scale per second.
    float timeToMaxScalePony = 1.5f;
    bool canSpawn = true;
    bool startedHide = false;
    ObjectRef<Text> title;
    // Switched between the game and the egg screen.
    ObjectRef<SceneObject> directionalLight;
    ObjectRef<SceneObject> worldSpaceCanvas;
    ObjectRef<SceneObject> screenSpaceCanvas;
    ObjectRef<SceneObject> eggCanvas;
    ObjectRef<SceneObject> playerControls;
    /// Kinds not yet unlocked, in kind order; each hatch takes one.
    std::vector<Creature::CreatureType> availableCreatureTypes;
    ObjectRef<SceneObject> hatchPonyButton;
    ObjectRef<RectTransform> ponyTitle;
    ObjectRef<Button> eggButton;
    ObjectRef<SceneObject> unlockMoreButton;
    ObjectRef<SceneObject> continueText;
    ObjectRef<SceneObject> darkPanel;
    ObjectRef<SceneObject> continueButton;
    bool firstClick = true;
    bool fromHatchScreen = false;

    // ---- The block menu's side (set by the scene; empty ones are skipped).
    /// Switches the block menu's button of a kind on or off.
    std::function<void(Creature::CreatureType, bool)> setCreatureButton;
    /// Asks for the "Egg" video from this screen (the menu notes that it came from here).
    std::function<void()> watchCreatureEggVideo;

    /// Fills availableCreatureTypes from the unlocks; with none left, NoCreatures(). Runs when started.
    void FindAvailableCreatureTypes();

    void OnUpdate(float deltaTime) override;
    /// Opens the egg screen.
    void StartHatching(bool fromEggCanvas);
    /// The egg (or the grown creature) was tapped.
    void OnButtonClick();
    /// Hatches a kind drawn from the ones left.
    void SpawnCreature();
    /// Hatches the given kind.
    void SpawnCreature(Creature::CreatureType type);
    /// The popup's dragon offer: for ZorurEvuvar the egg hatches one more on its next tap.
    void Spawner(Creature::CreatureType type);
    /// Asks for another "Egg" video; the screen closes 5 s later unless the reward opened it again.
    void WatchVideo();
    void Hide();
    void Reset();
    void ReturnToMenu();
    void NoCreatures();
    void SetActive(bool active);

    /// How many times the egg screen was opened (StartHatching); lets a pending close see a reopen.
    int timesOpened() const { return timesOpened_; }

protected:
    void Start() override;

private:
    Routine ShowContinueTextLater();
    Routine CloseAfterVideoRequest(int openedBefore);
    bool Hatch(Creature::CreatureType type);
    bool found_ = false;
    int timesOpened_ = 0;
    bool showedGrown_ = false;
};

}  // namespace emberloft
