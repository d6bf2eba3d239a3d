#pragma once
// The chat screen as the game scene holds it: the targeted creature's picture (the
// image its RenderTextureCamera draws into) with the chat-screen happiness meter,
// its name and the rename field on the left; the list of bubbles, the message field
// and the send and close buttons on the right.
#include "platform/store/JsonValue.h"

namespace emberloft {

class Chat;
class RawImage;
class Image;
class Scene;
class SceneObject;
class VmAIController;

struct ChatSceneParts {
    SceneObject* player = nullptr;
    /// The game UI hidden while the chat is open (any may be null).
    SceneObject* controlsUi = nullptr;
    SceneObject* ponyInteract = nullptr;
    SceneObject* inventory = nullptr;
    SceneObject* popupVideo = nullptr;
};

struct ChatScreen {
    Chat* chat = nullptr;
    /// Where the targeted creature's picture goes (its render texture).
    RawImage* creatureView = nullptr;
    /// The chat-screen happiness meter (a filled image the creature meter drives).
    Image* happinessMeter = nullptr;
};

/// Template paths of the two bubbles.
inline constexpr const char* kPlayerChatPanel = "Objects/PlayerChatPanel";
inline constexpr const char* kPonyChatPanel = "Objects/PonyChatPanel";

ChatScreen BuildChatScreen(Scene& scene, const ChatSceneParts& parts);
/// The report's "chat": whether it is open and, while it is, the last message and reply.
void FillChatReport(Scene& scene, JsonValue& report);
/// Gives the creature its RenderTextureCamera (once) and aims it: from the viewer's side
/// (the player; null: in front of the creature), framing the creature's models, drawing
/// it and the world behind it into the chat screen's picture. The camera stays off until
/// Chat::ToggleChat switches it on for the open screen.
void GiveChatPicture(const ChatScreen& screen, VmAIController& creature, const SceneObject* viewer = nullptr);

}  // namespace emberloft
