#pragma once
// The root component of the game scene. It alone orders the gameplay work: the
// host calls it once per frame, per physics step and after each frame, and it
// calls the subsystems' OnUpdate / OnFixedUpdate in a fixed order (see OnUpdate).
// It also keeps the target creature (the nearest one offering itself within 15
// units), autosaves every 60 s and at quit, and schedules one reminder
// notification per run when the game goes to the background or quits.
//
// Index: the parts it drives; fields; host hooks; the frame and physics steps;
// saving; the target creature; notification; dragon tutorial.
#include <array>
#include <functional>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class DayNightCycle;
class GameAudioController;
class LoadChunks;
class PlayerController;
class SceneObject;
class VmAIController;
class World;

class GameManager : public Component {
public:
    // ---- What the manager needs of the parts it drives that the game does not
    // have yet: the creatures, meters, chat, eggs, settings, tutorial and video
    // popup components derive from these. A reference left empty is skipped.
    // Saves report false on failure.
    class CreaturesPart : public Component {
    public:
        virtual void OnUpdate(float deltaTime) = 0;
        virtual void OnFixedUpdate(float fixedDeltaTime) = 0;
        virtual bool SaveCreatures() = 0;
    };
    class HappinessPart : public Component {
    public:
        virtual void SetPony(VmAIController* aiController) = 0;
        virtual void OnUpdate(float deltaTime) = 0;
    };
    class ChatPart : public Component {
    public:
        ObjectRef<VmAIController> TargetPony;
        /// Opens or closes the chat screen (the creature panel's chat button).
        virtual void ToggleChat() {}
    };
    class EggsPart : public Component {
    public:
        virtual void OnUpdate(float deltaTime) = 0;
    };
    class SettingsPart : public Component {
    public:
        virtual bool SaveSettings() = 0;
    };
    class TutorialPart : public Component {
    public:
        /// Starts the guided tutorial at its dragon-selection step.
        virtual void StartSelectDragon() = 0;
    };
    class PopupPart : public Component {
    public:
        /// The popup currently offers a dragon.
        bool showCreature = false;
    };

    // ---- Fields (references are set by the scene).
    ObjectRef<PlayerController> playerController;
    ObjectRef<CreaturesPart> creatureManager;
    ObjectRef<HappinessPart> aiHappiness;
    ObjectRef<HappinessPart> chatAIHappiness;
    ObjectRef<ChatPart> ponyChat;
    ObjectRef<EggsPart> eggController;
    ObjectRef<SettingsPart> settingsController;
    ObjectRef<GameAudioController> audioController;
    ObjectRef<DayNightCycle> dayNightCycle;
    ObjectRef<World> world;
    ObjectRef<LoadChunks> loadChunks;
    ObjectRef<SceneObject> ponyPanel;
    ObjectRef<SceneObject> ponyMount;
    ObjectRef<TutorialPart> tutorial;
    ObjectRef<PopupPart> popupVideo;

    float timeSinceLastSave = 0.0f;
    static constexpr float timeTillSave = 60.0f;
    ObjectRef<VmAIController> targetAIController;
    static constexpr float maxDistanceToPony = 15.0f;
    float currentDistance = maxDistanceToPony;
    bool setNotif = false;
    bool checkForUpdate = true;

    static constexpr const char* notificationTitle = "EMBERLOFT";
    static constexpr std::array<const char*, 7> notificationTexts = {
        "Your dragons wants to go on an adventure!",
        "Your dragons are getting fired up, lets fly!",
        "Lets build something!",
        "Craft anything you can imagine!",
        "Your world is waiting to be created!",
        "Your world is at your fingertips!",
        "Craft your very own world!",
    };

    /// Runs every fire after the frame: BlockFire::OnUpdate (tests may watch it instead).
    std::function<void(float)> updateFires;

    GameManager();

    /// Creation: runs once all scene components exist (the host's first Start).
    void OnStart();
    /// The frame step.
    void OnUpdate(float deltaTime);
    /// The physics step.
    void OnFixedUpdate(float fixedDeltaTime);
    /// After every frame's regular updates.
    void OnAfterFrame(float deltaTime);
    void OnApplicationPause(bool pause);
    void OnApplicationQuit();

    void SaveAll();
    void SetTargetPony(VmAIController* ponyController);
    VmAIController* GetTargetPony() const { return targetAIController.Get(); }
    PlayerController* GetPlayerController() const { return playerController.Get(); }
    void SetNotification();
    void StartDragonTutorial();
    /// The same, judged by the offer as it stood when the player pressed the popup: the
    /// press switches a dragon offer to blocks before it asks, and the tutorial must
    /// still start then. The popup captures showCreature on entry and passes it here.
    void StartDragonTutorial(bool dragonOfferedAtPress);

protected:
    void OnAdded() override;
    void Start() override;
    void Update() override;
    void PhysicsStep() override;
    void AfterUpdate() override;
    void OnDestroy() override;

private:
    Routine TenSecondLog();
    Routine StartTutorialNextFrame();
    Event<>::Id quitSubscription_ = 0;
    Event<bool>::Id pauseSubscription_ = 0;
    bool subscribed_ = false;
};

}  // namespace emberloft
