#pragma once
// Draws the scene (meshes, UI) through the host's back end: null headless, GL on desktop.
#include <memory>

namespace emberloft {

class Scene;
class Camera;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual bool IsNull() const = 0;
    virtual void Render(Scene& scene) = 0;
    /// Draws one camera now (into its target texture, or the screen), outside the
    /// frame's render step: a menu icon is rendered and its model destroyed at once.
    virtual void RenderCamera(Scene& /*scene*/, Camera& /*camera*/) {}
    static std::unique_ptr<Renderer> CreateNull();
};

}  // namespace emberloft
