#pragma once
// The player as the rest of the game sees it: the equipped block and its model in
// the hand, the creature being ridden, the flying time bought with a video, and
// the saved position of each world. The game manager calls OnUpdate once per frame
// and OnFixedUpdate once per physics step; they drive the input step and the
// walking controller.
#include <functional>
#include <memory>
#include <string>

#include "blocks/BlockObj.h"
#include "platform/core/HostContext.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Animator;
class AudioSource;
class Block;
class Camera;
class SceneObject;
class Text;
class VmAIController;
class VmFirstPersonController;
class VmInputController;
class World;

class PlayerController : public Component {
public:
    /// A touch toggle button: the named toggle the controls read (the button of the
    /// same name follows it) and, when the scene has one, the object that shows it.
    struct ToggleButton {
        std::string toggle;
        ObjectRef<SceneObject> view;
        void SetOn(bool on) const;
        bool IsOn() const;
        void Show(bool on) const;
    };

    ObjectRef<VmFirstPersonController> firstPersonController;
    ObjectRef<VmInputController> inputController;
    ObjectRef<Camera> mainCamera;
    ObjectRef<VmAIController> vmPony;
    /// The flight loop, played while riding a flying creature.
    ObjectRef<AudioSource> audio;
    BlockObj::BlockType EquippedBlockType = BlockObj::BlockType::None;
    ObjectRef<Animator> anim;
    int digHash = 0;
    ObjectRef<SceneObject> blockObj;
    ObjectRef<SceneObject> blockHolder;
    /// The one player; reads null once it is destroyed.
    static ObjectRef<PlayerController>& PlayerCont() { return Kept().playerCont; }
    ObjectRef<World> world;
    ObjectRef<BlockObj> currentBlockObj;
    float flyTimeRemaining = 0.0f;
    ObjectRef<Text> flyTimeRemainingText;
    ToggleButton flyButton{"Fly", {}};
    ToggleButton fireButton{"Fire", {}};

    static constexpr float flyTimePerVideo = 600.0f;
    /// Shows the rewarded video of this id. The advert layer sets it and reports a
    /// watched video through VideoWatched; unset, the offer's video button shows nothing.
    std::function<void(const std::string&)> showVideo;

    // Virtual so the main loop can be tested with a recording player.
    virtual void OnUpdate(float deltaTime);
    virtual void OnFixedUpdate(float fixedDeltaTime);

    void SetEquippedBlock(BlockObj* block);
    /// A fresh block to place: the equipped kind, or air when nothing is equipped.
    std::shared_ptr<Block> GetEquippedBlock();
    void MountUp(VmAIController* pony);
    void Dismount();
    void ToggleFlying(bool flying);
    void VideoWatched(const std::string& videoId);
    /// The arm's dig swing.
    void Dig();
    /// Stores the body's position under the current world's keys.
    virtual void Save();
    /// Puts the body at the current world's saved position (0, 100, 10 when none).
    void LoadPosition();
    VmInputController* GetInputController() const { return inputController.Get(); }

    /// The countdown text: whole minutes, ":", seconds without a leading zero, ":00".
    static std::string FlyTimeText(float seconds);

protected:
    void OnAdded() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine GrantFlying();
    /// The message box offering a "Fly" video.
    void OfferFlyingVideo();

    // Kept per host, so a new host starts without it.
    struct PerHost {
        ObjectRef<PlayerController> playerCont;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
