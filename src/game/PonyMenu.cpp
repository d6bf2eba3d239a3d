/*
 * Acts on the game manager's target creature: mounts it, or offers a video that raises its
 * happiness. The "Love" offer spans several calls: LoveButton remembers the creature in loved_ and
 * opens the box, the answer asks for the video, and the advert manager's event brings the result
 * back to VideoWatched.
 */
#include "game/PonyMenu.h"

#include "ads/PluginInterface.h"
#include "ads/VideoAdsManager.h"
#include "game/PlayerController.h"
#include "game/VmAIController.h"
#include "game/VmDragonController.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "ui/VmMessageBox.h"
#include "world/Creature.h"

namespace emberloft {

void PonyMenu::OnAdded() {
    if (VideoAdsManager* videos = PluginInterface::VideoAdsInstance()) {
        // The callback holds a bare this, so OnDestroy has to remove it before the menu is gone.
        videoSubscription_ = videos->OnVideoWatched.Subscribe([this](const std::string& id) { VideoWatched(id); });
        subscribed_ = true;
    }
}

void PonyMenu::OnDestroy() {
    if (!subscribed_) return;
    // The manager is looked up again because it may have gone before the menu.
    if (VideoAdsManager* videos = PluginInterface::VideoAdsInstance()) videos->OnVideoWatched.Unsubscribe(videoSubscription_);
    subscribed_ = false;
}

void PonyMenu::MountPony() {
    GameManager* gm = gameManager.Get();
    VmAIController* target = gm ? gm->GetTargetPony() : nullptr;
    if (!target || !target->creature || !target->creature->CanMount()) return;
    PlayerController* player = gm->GetPlayerController();
    if (!player) return;
    player->MountUp(target);
    if (SceneObject* b = dismountButton.Get()) b->SetActive(true);
    // Set both ways, so mounting another kind of creature hides a fire button left from a dragon.
    if (SceneObject* b = fireButton.Get()) b->SetActive(dynamic_cast<VmDragonController*>(target) != nullptr);
}

void PonyMenu::ToggleChat() {
    if (toggleChat) toggleChat();
    else Log::Warning("PonyMenu: no chat screen to open");
}

void PonyMenu::LoveButton() {
    GameManager* gm = gameManager.Get();
    VmAIController* target = gm ? gm->GetTargetPony() : nullptr;
    if (!target) return;
    // Holds the creature still while the box is open; the answer below clears it.
    target->Chatting = true;
    ObjectRef<VmAIController> asked = target;
    loved_ = target;
    ObjectRef<PonyMenu> self = this;
    VmMessageBox::Show(loveTitle, loveText, VmMsgBoxType::ADVERT, [asked, self](VmMsgBoxResponse response) {
        // The creature asked stops waiting whatever the answer, even if the target moved on.
        if (VmAIController* c = asked.Get()) c->Chatting = false;
        // Any other answer ends here, with no video and no reward.
        if (response != VmMsgBoxResponse::ADVERT) return;
        if (PonyMenu* m = self.Get(); m && m->showVideo) m->showVideo(loveVideo);
    });
}

void PonyMenu::VideoWatched(const std::string& videoId) {
    if (videoId != loveVideo) return;
    GameManager* gm = gameManager.Get();
    VmAIController* target = loved_.Get();
    // If the creature asked no longer exists, the reward goes to the current target instead.
    if (!target) target = gm ? gm->GetTargetPony() : nullptr;
    // Cleared so that one offer is rewarded once; a later reward without a new offer goes to the
    // target of that moment.
    loved_ = nullptr;
    if (target && target->creature) target->creature->Happiness(1.0f);
}

}  // namespace emberloft
