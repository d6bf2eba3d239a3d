#pragma once
// The title and the loading scene, and the pictures behind them (painted in code: a voxel
// skyline under an ember sun). The title is what a player starts at: the play button and
// the settings; the game scene is assembled behind it.
#include <memory>
#include <vector>

#include "platform/host/Host.h"

namespace emberloft {

class DesktopNativeSide;
class Texture;

/// A 320×180 picture: dusk (true) or day sky, hills of grass and earth, the ember sun.
std::shared_ptr<Texture> PaintTitleArt(bool dusk);

inline constexpr const char* kTitleSceneName = "Title";

struct TitleSceneOptions {
    DesktopNativeSide* nativeSide = nullptr;
};
std::vector<SceneStep> TitleSceneSteps(const TitleSceneOptions& options);
std::vector<SceneStep> LoadingSceneSteps();

}  // namespace emberloft
