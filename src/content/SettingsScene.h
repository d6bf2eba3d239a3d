#pragma once
// The game's settings object: the camera whose far clip follows the quality, the
// build's support and legal addresses, the native side's checked link opener and the
// video facade's events.
namespace emberloft {

class Camera;
class DesktopNativeSide;
class JsonValue;
class Scene;
class SettingsController;

/// Made before chunk streaming, so its first walk already uses the stored quality. With the
/// visible screen: in the game the back key opens it; on the title (inGame false) only the
/// title's button does.
SettingsController* BuildSettings(Scene& scene, Camera* gameCamera, DesktopNativeSide* nativeSide,
                                  bool inGame = true);
/// Mutes the sound while the video facade (made later) shows a video.
void ConnectSettingsVideos(SettingsController& settings);
/// "quality", "sound_on" and "vr" (on, device, field_of_view) of the settings in the scene (nothing when there are none).
void FillSettingsReport(Scene& scene, JsonValue& report);

}  // namespace emberloft
