#pragma once
// A scene showing every registered model and built-in effect side by side, each playing
// its clips in turn, so the game's art can be looked at (emberloft --gallery).
#include <string>
#include <vector>

namespace emberloft {

class Host;
class SceneObject;

struct GalleryItem {
    std::string path;
    SceneObject* object = nullptr;
};

/// Builds the gallery into the host's scene and returns what it placed, in order.
std::vector<GalleryItem> BuildGalleryScene(Host& host);

}  // namespace emberloft
