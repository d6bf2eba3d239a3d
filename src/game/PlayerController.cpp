/*
 * Carries the player's frame and physics steps on to the input step and the walking controller,
 * and keeps the flying time, the ride, the block in hand and the saved position. Buying flight
 * runs through several calls: ToggleFlying without time left opens the offer, its video answer
 * calls showVideo, and VideoWatched later fills flyTimeRemaining and starts GrantFlying. The
 * walking controller's mounted and fly flags are the state shared by flying and riding, so both
 * paths must leave them consistent.
 */
#include "game/PlayerController.h"

#include "game/VmAIController.h"
#include "game/VmFirstPersonController.h"
#include "game/VmInputController.h"
#include "persistence/Serialization.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "ui/VmMessageBox.h"
#include "world/BlockAir.h"
#include "world/World.h"

namespace emberloft {

// ------------------------------------------------------------ toggle buttons

void PlayerController::ToggleButton::SetOn(bool on) const { Input::SetToggle(toggle, on); }
bool PlayerController::ToggleButton::IsOn() const { return Input::GetToggle(toggle); }
void PlayerController::ToggleButton::Show(bool on) const {
    if (SceneObject* v = view.Get()) v->SetActive(on);
}

// ----------------------------------------------------------------- creation

void PlayerController::OnAdded() {
    PlayerCont() = this;
    digHash = Animator::ParamId("Dig");
}

void PlayerController::Start() {
    if (VmInputController* ic = inputController.Get()) {
        ic->mainCam = mainCamera;
        ic->playerController = this;
    }
    vmPony.Reset();
    PlayerCont() = this;
    LoadPosition();
}

void PlayerController::OnDestroy() {
    // Ends a GrantFlying still waiting for its frame, so it cannot resume on a destroyed player.
    StopAllRoutines();
    // The slot is cleared just when it still names this player; one that has registered since
    // keeps its place.
    if (PlayerCont().Get() == this) PlayerCont().Reset();
}

// ------------------------------------------------------------------- frames

void PlayerController::OnUpdate(float deltaTime) {
    // The input step runs ahead of the walking controller. A "Fly" toggle released by the
    // countdown below is therefore read in the next frame.
    if (VmInputController* ic = inputController.Get()) ic->OnUpdate(deltaTime);
    VmFirstPersonController* fpc = firstPersonController.Get();
    if (fpc) fpc->OnUpdate(deltaTime);

    Text* label = flyTimeRemainingText.Get();
    // The time runs down whether or not the player is flying. The label is written before the
    // subtraction, so the first frame after a video shows the full 600 seconds, and it is emptied
    // in the first frame that starts with no time left.
    if (flyTimeRemaining > 0.0f) {
        if (label) label->text = FlyTimeText(flyTimeRemaining);
        flyTimeRemaining -= deltaTime;
        // Switching the toggle off releases "Fly", and the input step then ends flying.
        if (flyTimeRemaining <= 0.0f && fpc && fpc->fly) flyButton.SetOn(false);
    } else if (label) {
        label->text.clear();
    }
}

void PlayerController::OnFixedUpdate(float fixedDeltaTime) {
    if (VmFirstPersonController* fpc = firstPersonController.Get()) fpc->OnFixedUpdate(fixedDeltaTime);
}

std::string PlayerController::FlyTimeText(float seconds) {
    // Fractions are cut off: 125.9 becomes 125 and reads "2:5:00".
    const int whole = static_cast<int>(seconds);
    return std::to_string(whole / 60) + ":" + std::to_string(whole % 60) + ":00";
}

// ------------------------------------------------------------------- flying

void PlayerController::ToggleFlying(bool flying) {
    VmFirstPersonController* fpc = firstPersonController.Get();
    // Ignored while riding: MountUp releases the "Fly" toggle, and acting on that release would
    // end the flight of a flying creature.
    if (!fpc || fpc->mounted) return;
    // Just switching on needs time left; switching off goes through even at zero.
    if (flying && flyTimeRemaining <= 0.0f) {
        OfferFlyingVideo();
        return;
    }
    fpc->fly = flying;
}

void PlayerController::VideoWatched(const std::string& videoId) {
    // Other rewards, such as "Love", are not handled here.
    if (videoId != "Fly") return;
    // Sets the time rather than adding to it: a video finished with 200 seconds left gives 600,
    // not 800.
    flyTimeRemaining = flyTimePerVideo;
    StartRoutine(GrantFlying());
}

Routine PlayerController::GrantFlying() {
    co_await EndOfFrame{};
    // Toggle and flag are set together, so the next input step finds the button already on for a
    // player who is flying.
    flyButton.SetOn(true);
    if (VmFirstPersonController* fpc = firstPersonController.Get()) fpc->fly = true;
}

// ------------------------------------------------------------------- riding

void PlayerController::MountUp(VmAIController* pony) {
    // One ride at a time: a second creature is ignored until Dismount has cleared vmPony.
    if (vmPony || !pony) return;
    VmFirstPersonController* fpc = firstPersonController.Get();
    flyButton.SetOn(false);
    flyButton.Show(false);
    if (fpc) fpc->mounted = true;
    Camera* camera = mainCamera.Get();
    pony->MountUp(camera ? camera->sceneObject() : nullptr);
    // A flying creature sets fly directly, past the time test in ToggleFlying, so riding it needs
    // no bought time.
    if (pony->Flying) {
        if (AudioSource* a = audio.Get()) a->Play();
        if (fpc) fpc->fly = true;
    }
    vmPony = pony;
}

void PlayerController::Dismount() {
    VmAIController* pony = vmPony.Get();
    if (!pony) return;
    // Released here so that "Fire" is not still on when the next ride begins.
    fireButton.SetOn(false);
    flyButton.Show(true);
    if (AudioSource* a = audio.Get()) a->Pause();
    pony->Dismount();
    vmPony.Reset();
    if (VmFirstPersonController* fpc = firstPersonController.Get()) {
        fpc->mounted = false;
        // Flight ends with the ride even if bought time remains; the player has to switch "Fly" on
        // again.
        fpc->fly = false;
    }
}

// ----------------------------------------------------------- equipped block

void PlayerController::SetEquippedBlock(BlockObj* block) {
    currentBlockObj = block;
    if (!block) {
        EquippedBlockType = BlockObj::BlockType::None;
        return;  // the model in the hand stays as it is
    }
    EquippedBlockType = block->type;
    // The old model goes before the new one is made, so a block without a model leaves the hand
    // empty.
    if (SceneObject* old = blockObj.Get()) Destroy(old);
    blockObj.Reset();
    SceneObject* model = block->model ? Instantiate(block->model, blockHolder.Get()) : nullptr;
    if (!model) return;
    // The pose is relative to blockHolder: at its origin, tipped 90 degrees about x.
    model->SetLocalPosition(Vector3(0));
    model->SetLocalRotation(Math::Euler(90, 0, 0));
    blockObj = model;
}

std::shared_ptr<Block> PlayerController::GetEquippedBlock() {
    if (BlockObj* entry = currentBlockObj.Get()) return entry->GetEquippedBlock();
    // Air stands in for nothing equipped, so callers need no null case for an empty hand.
    return std::make_shared<BlockAir>();
}

void PlayerController::Dig() {
    if (Animator* a = anim.Get()) a->SetTrigger(digHash);
}

// ----------------------------------------------------------------- position

void PlayerController::Save() {
    VmFirstPersonController* fpc = firstPersonController.Get();
    if (!fpc) return;
    const Vector3 pos = fpc->sceneObject()->position();
    // Without a world the default name is the key. LoadPosition chooses in the same way, and the
    // two must stay alike or a saved position is not found again.
    if (World* w = world.Get())
        Serialization::SavePlayerPos(pos, *w);
    else
        Serialization::SavePlayerPos(pos, Serialization::defaultWorldName);
}

void PlayerController::LoadPosition() {
    VmFirstPersonController* fpc = firstPersonController.Get();
    if (!fpc) return;
    World* w = world.Get();
    const Vector3 pos = w ? Serialization::GetPlayerPos(*w) : Serialization::GetPlayerPos(Serialization::defaultWorldName);
    fpc->sceneObject()->SetPosition(pos);
}

// ------------------------------------------------- video offer and reward

void PlayerController::OfferFlyingVideo() {
    // The box can outlive the player, so the answer goes through a reference that reads null after
    // destruction. The ten minutes named in the text must match flyTimePerVideo.
    ObjectRef<PlayerController> self(this);
    VmMessageBox::Show("飞行", "观看视频获得10分钟飞行能力?", VmMsgBoxType::ADVERT, [self](VmMsgBoxResponse r) {
        PlayerController* pc = self.Get();
        if (!pc) return;
        // The press left the toggle on although flying never began, so a refusal switches it back.
        if (r == VmMsgBoxResponse::NO) {
            pc->flyButton.SetOn(false);
        } else if (r == VmMsgBoxResponse::ADVERT) {
            // Asking for the video grants nothing yet; the time comes through VideoWatched.
            if (pc->showVideo) pc->showVideo("Fly");
        }
    });
}

}  // namespace emberloft
