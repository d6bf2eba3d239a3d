#pragma once
// The root of a UI tree. Root canvases (no Canvas above them) are drawn in order of
// drawOrder (lower first; equal orders by creation), each tree depth first, parents
// before children, earlier siblings before later ones; later drawn is on top and is
// hit first. A Canvas under another canvas is only a container.
//
// Screen canvases size their own RectTransform to the screen (pivot and anchors at the
// bottom-left) every frame and whenever the draw list or hit-test is built. A world
// canvas keeps its RectTransform size; its space maps through the object's world
// transform (one canvas unit = one world unit before the object's scale).
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiTypes.h"

namespace emberloft {

class RectTransform;
class Scene;

class Canvas : public Component {
public:
    enum class RenderMode { OnScreen, InWorld };
    enum class ScaleMode { FixedPixels, FollowScreen };

    RenderMode renderMode = RenderMode::OnScreen;
    int drawOrder = 0;
    ScaleMode scaleMode = ScaleMode::FollowScreen;
    /// The layout is authored for this screen size.
    Vector2 designSize{800, 480};
    /// 0: scale with the width, 1: with the height, between: a logarithmic blend.
    float heightWeight = 0.5f;
    /// FixedPixels: canvas units per pixel are 1 / scaleFactor.
    float fixedScale = 1.0f;

    bool isTopCanvas() const;
    /// Pixels per canvas unit on a screen of this size.
    float ScaleFactor(const Vector2& screenSize) const;
    /// Canvas size in canvas units on a screen of this size.
    Vector2 CanvasSize(const Vector2& screenSize) const;
    /// Resizes a screen canvas's RectTransform for this screen size.
    void ApplyScreenSize(const Vector2& screenSize);
    /// Canvas space (origin bottom-left, y up) to screen pixels (origin top-left, y down)
    /// for a screen canvas; a world canvas projects through the main camera.
    Vector2 CanvasToScreen(const Vector2& canvasPoint, const Vector2& screenSize) const;
    /// As CanvasToScreen; false when a world canvas has no camera or the point is behind it.
    bool TryCanvasToScreen(const Vector2& canvasPoint, const Vector2& screenSize, Vector2& out) const;
    /// A screen point in canvas space; for a world canvas the point where the camera ray
    /// through it meets the canvas plane (false when it misses).
    bool ScreenToCanvas(const Vector2& screenPoint, const Vector2& screenSize, Vector2& out) const;
    /// A world canvas's point in the world.
    Vector3 CanvasToWorld(const Vector2& canvasPoint) const;

    /// The screen size the UI uses now (Screen::size(): the host's screen, or 1280 × 720 without one).
    static Vector2 CurrentScreenSize();
    /// The live canvases of a scene in creation order (kept as they come and go, so the
    /// draw list need not search every component of the scene).
    static std::vector<Canvas*> All(const Scene& scene);

protected:
    void OnAdded() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace emberloft
