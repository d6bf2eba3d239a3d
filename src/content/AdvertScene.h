#pragma once
// The game scene's prompts and advert parts: the message box, the advert layer's
// object with its dialogs, the video facade, and (when asked) the desktop's own
// advert layer attached to the desktop native side.

namespace emberloft {

class DesktopNativeSide;
class JsonValue;
class PlayerController;
class Scene;

struct AdvertSceneOptions {
    /// The desktop native side to attach the desktop advert layer to; none: no layer.
    DesktopNativeSide* nativeSide = nullptr;
    bool desktopLayer = false;
};

void BuildAdvertParts(Scene& scene, const AdvertSceneOptions& options);
/// The message box showing (type and title) and the videos asked for and granted.
void FillAdvertReport(JsonValue& report);
/// The player's video offers go to the video facade, and its granted videos back to the player.
void ConnectPlayerVideos(PlayerController& player);

}  // namespace emberloft
