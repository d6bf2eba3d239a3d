#pragma once
// Draws the scene (meshes, UI) through the host's back end: null headless, GL on desktop.
// Drawing only reads the scene: whatever a frame decides (layout, one-off draws) is
// settled by the frame around the render step.
#include <memory>
#include <vector>

#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Scene;
class Camera;
class Texture;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual bool IsNull() const = 0;
    virtual void Render(const Scene& scene) = 0;

    /// Asks for one draw of a camera into its target texture at this frame's render step,
    /// whether the camera is active or not (a menu icon: its model goes after the frame).
    /// Without a target texture nothing is asked.
    void RequestDraw(Camera& camera);
    bool HasDrawRequest(const Camera& camera) const;
    /// After the render step: the requested textures read as drawn (unless their camera
    /// went first), the requests are done.
    /// A null renderer serves them here too, leaving the stand-in texture as it is.
    void CompleteDrawRequests();

    static std::unique_ptr<Renderer> CreateNull();

protected:
    struct DrawRequest {
        ObjectRef<Camera> camera;
        std::shared_ptr<Texture> target;
    };
    const std::vector<DrawRequest>& drawRequests() const { return requests_; }

private:
    std::vector<DrawRequest> requests_;
};

}  // namespace emberloft
