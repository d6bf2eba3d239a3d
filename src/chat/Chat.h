#pragma once
// The chat screen: the player types to the targeted creature and it answers from
// PonyReplies a second later; every message makes it a little happier. The same
// screen renames the creature, checked against the banned words.
//
// The game manager sets TargetPony each frame while a creature is targeted; the
// creature panel's chat button calls ToggleChat. The message field's submit is bound
// to ChatReceived and the name field's end of editing to ChangeCreatureName when the
// component starts.
//
// Typed text goes only into the reply search, the creature's name and the bubbles'
// labels, which draw it as it is.
#include <string>
#include <string_view>
#include <vector>

#include "chat/PonyReplies.h"
#include "game/GameManager.h"
#include "platform/core/Routine.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"

namespace emberloft {

class InputField;
class Scroller;
class Text;

class Chat : public GameManager::ChatPart {
public:
    Template PlayerChatPanelTemplate;
    Template PonyChatPanelTemplate;
    ObjectRef<SceneObject> chatHolder;
    ObjectRef<Scroller> scroll;
    ObjectRef<SceneObject> chatScreen;
    ObjectRef<SceneObject> ControlsUI;
    ObjectRef<SceneObject> PonyInteract;
    ObjectRef<SceneObject> Inventory;
    ObjectRef<Text> PonyName;
    // TargetPony comes from GameManager::ChatPart.
    ObjectRef<InputField> inputField;
    ObjectRef<SceneObject> popupVideo;
    ObjectRef<InputField> creatureInputField;
    ObjectRef<SceneObject> player;
    std::vector<std::string> badWords;
    /// The text resource of the banned words (a path under the assets folder).
    std::string badWordsFile = "chat/badwords.txt";

    static constexpr float happinessPerMessage = 0.05f;
    static constexpr float replyDelay = 1.0f;
    static constexpr const char* playerTitle = "USER";

    /// Where the fallback replies draw from (the game's seeded random source).
    PonyReplies::Draw draw = PonyReplies::GameRandom();

    void ChatReceived(std::string text);
    void ToggleChat() override;
    void ChangeCreatureName();
    void ResetCreatureText();
    bool ProfanityCheck(std::string_view message) const;

    bool isOpen() const;
    /// The creature talked to: while the screen is open, the one it was opened for (the
    /// game manager goes on offering nearer creatures as TargetPony); else TargetPony.
    VmAIController* Partner() const;
    /// The last message sent and the last reply shown (for run reports).
    const std::string& lastMessage() const { return lastMessage_; }
    const std::string& lastReply() const { return lastReply_; }
    /// ASCII letters in capitals, everything else as it is (a Chinese name stays).
    static std::string ToUpper(std::string_view text);

protected:
    void Start() override;

private:
    Routine PonyReply(std::string text);
    Routine Scroll();
    void AddBubble(const Template& bubble, std::string_view title, std::string_view text);
    std::string lastMessage_, lastReply_;
    ObjectRef<VmAIController> talkingTo_;
};

}  // namespace emberloft
