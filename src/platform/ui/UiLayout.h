#pragma once
// Applies the layout components of a tree: size fitters bottom-up (children first,
// so a list sizes to its grown children), then layout groups top-down.
#include "platform/scene/SceneObject.h"

namespace emberloft {

class Scene;

namespace UiLayout {
void Rebuild(SceneObject& root);
/// Every root canvas of the scene, after sizing screen canvases for this screen.
void RebuildAll(Scene& scene, const Vector2& screenSize);
}  // namespace UiLayout

}  // namespace emberloft
