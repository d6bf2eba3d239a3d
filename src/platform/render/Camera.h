#pragma once
// A camera looks along its object's +z. The main camera (tag "MainCamera", or the
// first enabled camera) draws the scene; a camera with a target texture draws into
// it (once, on request, for icons).
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"

namespace emberloft {

enum class CameraClear { SkyFill, ColorFill, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 150.0f;
    bool orthographic = false;
    float orthoHalfHeight = 5.0f;
    Color backgroundColor{0.62f, 0.78f, 0.95f, 1};
    CameraClear clearWith = CameraClear::ColorFill;
    LayerMask drawnLayers = Layers::AllLayers;
    float depth = 0;
    /// When set, the camera draws into this texture instead of the screen.
    std::shared_ptr<Texture> renderTarget;

    /// The main camera of the current scene, or nullptr.
    static Camera* main();
    /// The scene's live cameras in creation order. The cameras keep this short list
    /// themselves: finding them among every component of a streamed world is a scan of
    /// thousands, too dear for something asked every frame.
    static std::vector<Camera*> InScene(const Scene& scene);

    /// Pixel size of what the camera draws to (its texture, or the host's screen).
    Vector2 pixelSize() const;
    float aspect() const;
    /// A world ray through a screen point in pixels (origin top-left, y down).
    Ray RayThroughScreenPoint(const Vector2& screenPoint) const;
    /// A world ray through a viewport point ((0,0) bottom-left, (1,1) top-right).
    Ray RayThroughViewportPoint(const Vector2& viewportPoint) const;
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    /// Projects a world point to the screen in pixels (origin top-left); z is the view depth.
    Vector3 ScreenPointOf(const Vector3& world) const;

protected:
    void OnAdded() override;
};

}  // namespace emberloft
