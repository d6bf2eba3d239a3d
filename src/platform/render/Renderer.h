#pragma once
// Draws the scene (meshes, UI) through the host's back end: null headless, GL on desktop.
#include <memory>

namespace emberloft {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual bool IsNull() const = 0;
    virtual void Render(Scene& scene) = 0;
    static std::unique_ptr<Renderer> CreateNull();
};

}  // namespace emberloft
