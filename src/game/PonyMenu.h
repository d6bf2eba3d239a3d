#pragma once
// The creature panel's buttons: mount the target creature, open the chat, and the
// offer of the "Love" video, which makes the target fully happy.
#include <functional>
#include <string>

#include "game/GameManager.h"
#include "platform/core/Event.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;

class PonyMenu : public Component {
public:
    static constexpr const char* loveVideo = "Love";
    static constexpr const char* loveTitle = "龙的幸福度";
    static constexpr const char* loveText = "观看视频可以升满龙的幸福度?";

    ObjectRef<GameManager> gameManager;
    /// The chat screen (its target is set by the main loop).
    ObjectRef<GameManager::ChatPart> chat;
    /// Opens or closes the chat screen; set by whoever builds the chat.
    std::function<void()> toggleChat;
    /// Asks the rewarded-video facade for a video; set with the advert parts (empty: no videos).
    std::function<void(const std::string&)> showVideo;
    ObjectRef<SceneObject> dismountButton;
    ObjectRef<SceneObject> fireButton;

    void MountPony();
    void ToggleChat();
    void LoveButton();
    void VideoWatched(const std::string& videoId);

protected:
    void OnAdded() override;
    void OnDestroy() override;

private:
    Event<const std::string&>::Id videoSubscription_ = 0;
    bool subscribed_ = false;
    /// The creature the last "Love" offer was for: a reward arriving after the target
    /// moved on (or within the answer, before a target is chosen again) still reaches it.
    ObjectRef<VmAIController> loved_;
};

}  // namespace emberloft
