#pragma once
// What the UI draws this frame, in draw order (back to front): one item per visible
// graphic. The desktop host draws these through Dear ImGui; UiInput hit-tests them in
// reverse (front to back), so drawing and hitting always agree.
//
// A graphic is listed when its object is active in the hierarchy, the graphic is
// enabled, it is under an enabled root canvas and not entirely clipped away.
#include <vector>

#include "platform/ui/UiTypes.h"

namespace emberloft {

class Scene;
class Graphic;
class Canvas;
class Selectable;

struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // its root canvas
    /// Corners on the screen in pixels (origin top-left, y down).
    UiQuad quad;
    /// Clip rectangle on the screen in pixels (the whole screen when not clipped).
    UiRect clip;
    /// Final colour: the graphic's colour × its selectable's tint, alpha × fadeAlpha.
    Color color;
    /// Pixels per canvas unit (font sizes, corner radii and outlines scale with it).
    float scale = 1.0f;
    /// Rotation of the widget on screen in degrees (clockwise, as y points down).
    float rotationDegrees = 0.0f;
};

namespace UiDrawList {
/// Lays out (UiLayout::RebuildAll) and lists every graphic of the scene.
std::vector<UiDrawItem> Build(Scene& scene, const Vector2& screenSize);
/// The selectable whose tintTarget is g (searched from g's object upward), or nullptr.
Selectable* SelectableTinting(const Graphic& g);
}  // namespace UiDrawList

}  // namespace emberloft
